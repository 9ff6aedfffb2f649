// Compiles eFieldDefs.h on its own: it must include everything it needs.
#include "eFieldDefs.h"
#include "eFieldDefs.h"  // and survive a second inclusion
