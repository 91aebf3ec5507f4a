#pragma once

#include <QPageSize>
#include <QWidget>

class Report;

// The preview's sheet: one page of the report on white, with a thin border and a grey shadow
// 60 twips to the right and below, at the preview's zoom.
class ReportSheet : public QWidget
{
    Q_OBJECT

public:
    ReportSheet(const Report &report, const QPageSize &pageSize, QWidget *parent = nullptr);

    void show(int pageIndex, float scale);
    // Another report in the same sheet (a changed selection of rows); shown at the next show().
    void setReport(const Report &report) { m_report = &report; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF sheetPixels() const;

    const Report *m_report;
    QPageSize m_pageSize;
    int m_pageIndex = 0;
    float m_scale = 1.0f;
};
