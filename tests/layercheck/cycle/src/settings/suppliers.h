#pragma once

#include "warehouse/productcatalogue.h"
