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
    static const QString newLine = QStringLiteral("^");
    QString remaining = text;
    remaining.replace(QStringLiteral("\r\n"), newLine);
    remaining.remove(QLatin1Char('\r'));
    remaining.remove(QLatin1Char('\n'));

    QString line;
    QString word;
    qsizetype position = 0;
    while (!remaining.isEmpty()) {
        ++position;
        const QString c = remaining.mid(position - 1, 1);
        const double used = canvas.textWidth(line + word);
        if (used >= width || c == newLine || c == QLatin1String(" ")) {
            if (used < width && c == QLatin1String(" ")) {
                line += word + c;
                word.clear();
            } else if (!line.isEmpty() || !word.isEmpty()) {
                print(canvas, x, y, (line + word).trimmed());
                remaining = remaining.mid(position - 1);
                line.clear();
                word.clear();
                position = 0;
                y += lineStep;
            }
        } else {
            word += c;
        }
        if (c.isEmpty())
            break;
    }
    if (canvas.textWidth(line + word) < width) {
        print(canvas, x, y, (line + word).trimmed());
    } else {
        print(canvas, x, y, line.trimmed());
        y += lineStep;
        print(canvas, x, y, word.trimmed());
    }
    return y + lineStep;
}

} // namespace ReportText
