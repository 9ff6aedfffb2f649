// Compiles eField.h on its own: it must include everything it needs.
#include "eField.h"
#include "eField.h"  // and survive a second inclusion
