#include "reports/pageskeleton.h"

#include "core/dates.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "version.h"

#include <QSettings>

namespace PageSkeleton {

namespace {

const QString group = QStringLiteral("Raporty");
const QString institutionKey = QStringLiteral("Placowka");
const QString editionKey = QStringLiteral("Wydanie");

} // namespace

Texts load(const QDate &today)
{
    QSettings settings;
    settings.beginGroup(group);
    return {settings.value(institutionKey).toString(), settings.value(editionKey).toString(),
            QStringLiteral("Karmilon ") + QString::fromLatin1(Version::text), today};
}

void save(const QString &institution, const QString &edition)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(institutionKey, institution);
    settings.setValue(editionKey, edition);
}

void begin(Canvas &canvas, const QString &title, const Texts &texts)
{
    using ReportText::Align;
    canvas.setFont(10, false);
    canvas.setLineWidth(2);
    canvas.rectangle(0, 0, 10000, 700);
    canvas.setFont(12, true);
    ReportText::print(canvas, 5000, 300, title, Align::Centre);
    heading(canvas, texts);
}

void heading(Canvas &canvas, const Texts &texts)
{
    using ReportText::Align;
    canvas.setFont(10, false);
    ReportText::print(canvas, 50, 50, texts.institution, Align::Left);
    ReportText::print(canvas, 9950, 50,
                      texts.edition + QLatin1Char(' ') + Dates::toText(texts.today), Align::Right);
}

void end(Canvas &canvas, const Texts &texts, int pageNumber, int pageCount)
{
    using ReportText::Align;
    canvas.setFont(6, false);
    ReportText::print(canvas, 0, 14550, texts.footLine, Align::Left);
    if (pageCount > 0) {
        canvas.setFont(8, false);
        ReportText::print(canvas, 10000, 14550,
                          QStringLiteral("%1/%2").arg(pageNumber).arg(pageCount), Align::Right);
    }
}

} // namespace PageSkeleton
