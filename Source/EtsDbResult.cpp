// TEtsDbResult has no operations; this file keeps the one-pair-per-class
// layout of the library.
#include "EtsDbResult.h"
