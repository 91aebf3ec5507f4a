#include "reports/gui/reportsheet.h"

#include "reports/paintercanvas.h"
#include "reports/report.h"

#include <QGuiApplication>
#include <QPainter>

namespace {
constexpr double shadowTwips = 60;
const QColor shadowColour(128, 128, 128);
} // namespace

ReportSheet::ReportSheet(const Report &report, const QPageSize &pageSize, QWidget *parent)
    : QWidget(parent), m_report(&report), m_pageSize(pageSize)
{
    setObjectName(QStringLiteral("sheet"));
}

QSizeF ReportSheet::sheetPixels() const
{
    const double perTwip = PainterCanvas::pixelsPerTwip(logicalDpiX()) * m_scale;
    const QSize twips = m_pageSize.sizePoints() * 20;
    return QSizeF(twips.width() * perTwip, twips.height() * perTwip);
}

void ReportSheet::show(int pageIndex, float scale)
{
    m_pageIndex = pageIndex;
    m_scale = scale;
    const double shadow = PainterCanvas::pixelsPerTwip(logicalDpiX()) * m_scale * shadowTwips;
    const QSizeF sheet = sheetPixels();
    setFixedSize(qCeil(sheet.width() + shadow) + 1, qCeil(sheet.height() + shadow) + 1);
    update();
}

void ReportSheet::paintEvent(QPaintEvent *)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter(this);
    const double shadow = PainterCanvas::pixelsPerTwip(logicalDpiX()) * m_scale * shadowTwips;
    const QRectF sheet(QPointF(0, 0), sheetPixels());
    painter.fillRect(sheet.translated(shadow, shadow), shadowColour);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.setClipRect(sheet);
    PainterCanvas canvas(painter, m_scale);
    m_report->drawPage(m_pageIndex, canvas);
    QGuiApplication::restoreOverrideCursor();
}
