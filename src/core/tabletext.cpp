#include "core/tabletext.h"

#include "core/tablemodel.h"

QString tableText(const TableModel &model)
{
    QString text;
    const int columns = model.columnCount();
    for (int column = 0; column < columns; ++column)
        text += model.columnHeader(column) + QLatin1Char('\t');
    text += QStringLiteral("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column)
            text += model.cellText(row, column) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    return text;
}
