#include "reports/reporttext.h"

#include "reports/canvas.h"

namespace ReportText {

void print(Canvas &canvas, double x, double y, const QString &text, Align align)
{
    double left = x;
    if (align == Align::Centre)
        left = x - canvas.textWidth(text) / 2;
    else if (align == Align::Right)
        left = x - canvas.textWidth(text);
    canvas.text(left, y, text);
}

double printParagraph(Canvas &canvas, double x, double y, const QString &text, double width,
                      double lineStep)
{
    QString prepared = text;
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("^"));
    prepared.remove(QLatin1Char('\r'));
    prepared.remove(QLatin1Char('\n'));

    const auto fits = [&](const QString &line) { return canvas.textWidth(line) <= width; };
    bool printed = false;
    const auto printLine = [&](const QString &line) {
        print(canvas, x, y, line);
        y += lineStep;
        printed = true;
    };
    for (const QString &paragraph : prepared.split(QLatin1Char('^'), Qt::SkipEmptyParts)) {
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                printLine(line);
            // Only a word wider than the column on its own is split, as much of it on each line
            // as fits (at least one letter, so that the text always moves on).
            while (!fits(word)) {
                qsizetype length = 1;
                while (length < word.size() && fits(word.left(length + 1)))
                    ++length;
                printLine(word.left(length));
                word = word.mid(length);
            }
            line = word;
        }
        if (!line.isEmpty())
            printLine(line);
    }
    // An empty text still takes its line, as the callers lay the page out after it.
    return printed ? y : y + lineStep;
}

} // namespace ReportText
