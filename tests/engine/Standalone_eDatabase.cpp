// Compiles eDatabase.h on its own: it must include everything it needs.
#include "eDatabase.h"
#include "eDatabase.h"  // and survive a second inclusion
