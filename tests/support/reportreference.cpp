#include "reportreference.h"

#include "reports/recordingcanvas.h"
#include "reports/report.h"

#include <QFile>

#include <algorithm>

namespace ReportReference {

QStringList recorded(const Report &report, int minimumPages)
{
    QStringList lines;
    for (int page = 0; page < std::max(minimumPages, report.pageCount()); ++page) {
        RecordingCanvas canvas;
        report.drawPage(page, canvas);
        lines << QStringLiteral("== strona %1 ==").arg(page + 1) << canvas.lines();
    }
    return lines;
}

QStringList pageTexts(const Report &report, int page)
{
    RecordingCanvas canvas;
    report.drawPage(page, canvas);
    return canvas.texts();
}

QStringList pageLines(const Report &report, int page)
{
    RecordingCanvas canvas;
    report.drawPage(page, canvas);
    return canvas.lines();
}

QString mismatch(const QStringList &lines, const QString &path)
{
    const QString actual = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile file(path);
    if (qEnvironmentVariableIntValue("KARMILON_UPDATE_REFERENCES") == 1) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(actual.toUtf8()) < 0)
            return QStringLiteral("cannot write ") + path;
        return QString();
    }
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no reference file %1 (KARMILON_UPDATE_REFERENCES=1 writes it)")
            .arg(path);
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    if (expected == got)
        return QString();
    qsizetype first = 0;
    while (first < expected.size() && first < got.size() && expected.at(first) == got.at(first))
        ++first;
    QString diff;
    for (qsizetype i = first; i < std::min(first + 5, expected.size()); ++i)
        diff += QStringLiteral("- ") + expected.at(i) + QLatin1Char('\n');
    for (qsizetype i = first; i < std::min(first + 5, got.size()); ++i)
        diff += QStringLiteral("+ ") + got.at(i) + QLatin1Char('\n');
    return QStringLiteral("%1 parts from the drawing at line %2:\n%3")
        .arg(path)
        .arg(first + 1)
        .arg(diff);
}

} // namespace ReportReference
