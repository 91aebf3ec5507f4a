// The windows of one subsystem opening those of another.
#include "warehouse/gui/menuissuedialog.h"
