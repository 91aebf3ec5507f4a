#pragma once

#include <QString>

class TableModel;

// A grid as text for the clipboard: the header row and every row, each cell
// followed by TAB and each row ended by CR LF.
QString tableText(const TableModel &model);
