#include "core/tabletext.h"

#include "core/texttablemodel.h"

QString tableText(const TextTableModel &model)
{
    QString text;
    const int columns = model.columnCount();
    for (int column = 0; column < columns; ++column)
        text += model.columns().at(column).header + QLatin1Char('\t');
    text += QStringLiteral("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column)
            text += model.data(model.index(row, column)).toString() + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    return text;
}
