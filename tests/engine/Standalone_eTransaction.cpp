// Compiles eTransaction.h on its own: it must include everything it needs.
#include "eTransaction.h"
#include "eTransaction.h"  // and survive a second inclusion
