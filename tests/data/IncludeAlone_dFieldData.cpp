// dFieldData.h compiles on its own: nothing may be included before it.
#include "dFieldData.h"
