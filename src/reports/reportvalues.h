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

// Prints the figure in the pattern at (x, y); nothing for an empty one.
void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, ReportText::Align align = ReportText::Align::Right);

} // namespace ReportValues
