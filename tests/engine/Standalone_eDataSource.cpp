// Compiles eDataSource.h on its own: it must include everything it needs.
#include "eDataSource.h"
#include "eDataSource.h"  // and survive a second inclusion
