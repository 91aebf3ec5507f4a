#pragma once

#include "core/numbers.h"
#include "reports/reporttext.h"

#include <QVariant>

#include <optional>

class Canvas;

// Reading the stored figures of a menu and printing them: an empty (Null) figure is not
// printed at all, the rest of the page goes on.
namespace ReportValues {

std::optional<int> storedWhole(const QVariant &value);

// Prints the text at (x, y); a text wider than `room` is printed in a size small enough to fit,
// so that a large figure or a long name never runs into the next column. The font returns to
// `pointSize` afterwards.
void printFitted(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                 double room, double pointSize, bool bold = false);

// Prints the figure in the pattern at (x, y), fitted to `room`; nothing for an empty one.
void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, double room, double pointSize,
                 ReportText::Align align = ReportText::Align::Right);

} // namespace ReportValues
