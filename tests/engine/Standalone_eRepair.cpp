// Compiles eRepair.h on its own: it must include everything it needs.
#include "eRepair.h"
#include "eRepair.h"  // and survive a second inclusion
