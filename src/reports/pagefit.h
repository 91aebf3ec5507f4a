#pragma once

#include <QPointF>
#include <QSizeF>

// Where an A4 page goes on the paper a printer gives. Reports are drawn for A4; on smaller paper
// (Letter) at natural size the foot line would fall off the edge, so the page is scaled down to
// fit and centred. On A4 or larger paper it stays at natural size in the corner.
namespace PageFit {

struct Placement
{
    double scale = 1;
    QPointF offset; // in twips at natural size, from the paper's corner
};

// `paper`: the paper's whole size in points, portrait.
Placement onPaper(const QSizeF &paper);

} // namespace PageFit
