// Compiles eQuery.h on its own: it must include everything it needs.
#include "eQuery.h"
#include "eQuery.h"  // and survive a second inclusion
