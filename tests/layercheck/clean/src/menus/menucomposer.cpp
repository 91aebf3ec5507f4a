#include "menus/menucomposer.h"
#include "settings/suppliers.h"
#include "warehouse/stockissue.h"
