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
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // A job for "the default printer" needs some printer to be there.
    return name.isEmpty() ? !names.isEmpty() : names.contains(name);
}

} // namespace ProgramPrinter
