#include "warehouse/gui/numberfields.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace NumberFields {

int widthFor(const QLineEdit *field, const FieldBounds::Bound &bound)
{
    const QFontMetrics metrics = field->fontMetrics();
    const QMargins margins = field->textMargins();
    // Besides the text: the line edit's own margin of 2 on each side, and room for the cursor.
    const int contents = metrics.horizontalAdvance(FieldBounds::widestText(bound)) +
                         metrics.horizontalAdvance(QLatin1Char('9')) + 2 * 2 + margins.left() +
                         margins.right();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    option.state |= QStyle::State_Sunken;
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, metrics.height()), field)
        .width();
}

void fitBound(QLineEdit *field, const FieldBounds::Bound &bound)
{
    field->setMinimumWidth(widthFor(field, bound));
}

} // namespace NumberFields
