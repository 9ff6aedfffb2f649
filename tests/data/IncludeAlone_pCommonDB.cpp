// pCommonDB.h compiles on its own: nothing may be included before it.
#include "pCommonDB.h"
