#pragma once

#include "settings/suppliers.h"
