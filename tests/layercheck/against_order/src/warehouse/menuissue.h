#pragma once

// Issuing a menu written in the warehouse, which stands below the menus.
#include "menus/menuregister.h"
