// Compiles eTable.h on its own: it must include everything it needs.
#include "eTable.h"
#include "eTable.h"  // and survive a second inclusion
