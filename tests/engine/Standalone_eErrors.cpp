// Compiles eErrors.h on its own: it must include everything it needs.
#include "eErrors.h"
#include "eErrors.h"  // and survive a second inclusion
