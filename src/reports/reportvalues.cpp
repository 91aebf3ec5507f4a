#include "reports/reportvalues.h"

namespace ReportValues {

std::optional<int> storedWhole(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, ReportText::Align align)
{
    if (value)
        ReportText::print(canvas, x, y, Numbers::format(*value, pattern), align);
}

} // namespace ReportValues
