// Compiles eStructure.h on its own: it must include everything it needs.
#include "eStructure.h"
#include "eStructure.h"  // and survive a second inclusion
