#include "app/userguide.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace UserGuide {

QString sectionFor(const QStringList &objectNames)
{
    // A window's or tab page's objectName and the id of its section on the page.
    static const QHash<QString, QString> sections{
        {QStringLiteral("menusTab"), QStringLiteral("karmilon")},
        {QStringLiteral("warehouseTab"), QStringLiteral("magazyn")},
        {QStringLiteral("settingsTab"), QStringLiteral("ustawienia")},
        {QStringLiteral("suppliersPanel"), QStringLiteral("ustawienia-dostawcy")},
        {QStringLiteral("allergenPolicyPanel"), QStringLiteral("ustawienia-alergeny")},
        {QStringLiteral("foodRatesPanel"), QStringLiteral("ustawienia-stawki")},
        {QStringLiteral("Dostawa"), QStringLiteral("dostawa")},
        {QStringLiteral("PoprawM"), QStringLiteral("produkt")},
        {QStringLiteral("NowyKarmilon"), QStringLiteral("komponowanie")},
        {QStringLiteral("NowyKarmilonB"), QStringLiteral("komponowanie")},
        {QStringLiteral("WzorKarmilon"), QStringLiteral("wzorce")},
        {QStringLiteral("WydajZMag"), QStringLiteral("wydanie")},
        {QStringLiteral("Zamawianie"), QStringLiteral("zamawianie")},
        {QStringLiteral("RejestrDostaw"), QStringLiteral("rejestr-dostaw")},
        {QStringLiteral("KorektaM"), QStringLiteral("korekta")},
        {QStringLiteral("SpisZNatury"), QStringLiteral("spis-z-natury")},
        {QStringLiteral("DostawaZFaktury"), QStringLiteral("dostawa-z-faktury")},
        {QStringLiteral("DrukKarmilonDzien"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukKarmilonTydzien"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukKarmilonZM"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukRozliczenieStawki"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukMagazyn"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukKartoteka"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukDostawa"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukZamowienie"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukSpis"), QStringLiteral("podglad-wydruku")},
        {QStringLiteral("DrukRoznice"), QStringLiteral("podglad-wydruku")},
    };
    for (const QString &name : objectNames) {
        const auto found = sections.constFind(name);
        if (found != sections.constEnd())
            return *found;
    }
    return {};
}

QUrl pageUrl(const QStringList &programFolders, const QString &section)
{
    for (const QString &folder : programFolders) {
        const QFileInfo page(QDir(folder).filePath(pagePath));
        if (!page.isFile())
            continue;
        QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
        if (!section.isEmpty())
            url.setFragment(section);
        return url;
    }
    return {};
}

} // namespace UserGuide
