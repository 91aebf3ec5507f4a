#include "reports/gui/programprinter.h"

#include "core/printservice.h"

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

QString unavailable()
{
    if (!installed().isEmpty())
        return QString();
    return PrintService::answers() ? noPrinterMessage : serviceDownMessage;
}

bool isInstalled(const QString &name)
{
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

} // namespace ProgramPrinter
