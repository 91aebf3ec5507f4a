#include "reports/gui/programprinter.h"

#include <QPrinterInfo>
#include <QSettings>

namespace ProgramPrinter {

namespace {
QString &current()
{
    static QString name;
    return name;
}
} // namespace

QStringList installed()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString chosen()
{
    return current();
}

void choose(const QString &name)
{
    current() = name;
    QSettings settings(QStringLiteral("KUCH_DRK"), QStringLiteral("KUCH_DRK"));
    settings.setValue(QStringLiteral("Drukarki/Domyslna"), name);
}

} // namespace ProgramPrinter
