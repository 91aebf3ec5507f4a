#include "menus/gui/menustab.h"
#include "core/gui/gridview.h"
#include "reports/gui/previewwindow.h"
#include "warehouse/stockledger.h"
#include <QWidget>
