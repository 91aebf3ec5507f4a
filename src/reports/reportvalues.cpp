#include "reports/reportvalues.h"

#include "reports/canvas.h"
#include "reports/reportfont.h"

#include <algorithm>
#include <cmath>

namespace ReportValues {

namespace {

constexpr double smallestSize = 4;

} // namespace

std::optional<int> storedWhole(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

void printFitted(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                 double room, double pointSize, bool bold)
{
    if (canvas.textWidth(text) <= room) {
        ReportText::print(canvas, x, y, text, align);
        return;
    }
    // Widths grow with the size, so one step nearly always lands; the loop catches rounding.
    const double width = canvas.textWidth(text);
    double size = std::max(smallestSize, std::floor(pointSize * room / width * 2) / 2);
    canvas.setFont(size, bold);
    while (size > smallestSize && canvas.textWidth(text) > room) {
        size -= 0.5;
        canvas.setFont(size, bold);
    }
    // On the same base line as its neighbours in the full size.
    const double lower = ReportFont::ascentInTwips(ReportFont::inTwips(pointSize, bold)) -
                         ReportFont::ascentInTwips(ReportFont::inTwips(size, bold));
    ReportText::print(canvas, x, y + lower, text, align);
    canvas.setFont(pointSize, bold);
}

void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, double room, double pointSize, ReportText::Align align)
{
    if (value)
        printFitted(canvas, x, y, Numbers::format(*value, pattern), align, room, pointSize);
}

} // namespace ReportValues
