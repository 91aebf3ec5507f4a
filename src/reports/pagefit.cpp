#include "reports/pagefit.h"

#include <QPageSize>

#include <algorithm>

namespace PageFit {

Placement onPaper(const QSizeF &paper)
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const double scale = std::min({1.0, paper.width() / a4.width(), paper.height() / a4.height()});
    // Drivers round the paper's size to whole points: within half a point it is A4.
    const double tolerance = 0.5;
    if (paper.width() + tolerance >= a4.width() && paper.height() + tolerance >= a4.height())
        return Placement{};
    Placement placement;
    placement.scale = scale;
    constexpr double twipsPerPoint = 20;
    placement.offset = QPointF((paper.width() - a4.width() * scale) / 2 * twipsPerPoint,
                               (paper.height() - a4.height() * scale) / 2 * twipsPerPoint);
    return placement;
}

} // namespace PageFit
