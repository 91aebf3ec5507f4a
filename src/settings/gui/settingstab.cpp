#include "settings/gui/settingstab.h"

#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/tabparts.h"
#include "settings/gui/nutritionpanel.h"
#include "settings/gui/settingspanel.h"
#include "settings/gui/supplierspanel.h"
#include "settings/nutritiontable.h"
#include "settings/suppliers.h"
#include "version.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsTab::SettingsTab(Database &database, SettingsRecord &settings, Prompter &prompter,
                         const QStringList &importFolders, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsTab"));
    m_inner = new QTabWidget(this);
    m_inner->setObjectName(QStringLiteral("innerTabs"));
    m_nutrition = new NutritionPanel(database, prompter, importFolders, m_inner);
    m_suppliers = new SuppliersPanel(database, prompter, m_inner);
    m_settings = new SettingsPanel(settings, prompter, m_inner);
    m_inner->addTab(m_nutrition, QStringLiteral("Dietetyczność"));
    m_inner->addTab(m_suppliers, QStringLiteral("Dostawcy"));
    m_inner->addTab(m_settings, QStringLiteral("Ustawienia"));

    auto *versionPage = new QWidget(m_inner);
    versionPage->setObjectName(QStringLiteral("versionPage"));
    auto *layout = new QVBoxLayout(versionPage);
    m_versionLine = new QLabel(versionText(), versionPage);
    m_versionLine->setObjectName(QStringLiteral("versionLine"));
    QFont bold = m_versionLine->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_versionLine->setFont(bold);
    QPalette red = m_versionLine->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_versionLine->setPalette(red);
    auto *download = new QLabel(QStringLiteral("Ściągnij"), versionPage);
    download->setObjectName(QStringLiteral("downloadLabel"));
    layout->addStretch(1);
    layout->addWidget(m_versionLine, 0, Qt::AlignHCenter);
    layout->addWidget(download, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    m_inner->addTab(versionPage, QStringLiteral("Wersja"));
}

QString SettingsTab::versionText()
{
    return QStringLiteral("Karmilon wersja programu: %1.%2.%3")
        .arg(Version::major)
        .arg(Version::minor)
        .arg(Version::revision);
}

void SettingsTab::addHints(HintBar &hints)
{
    hints.add(m_nutrition->grid(), QStringLiteral(" Edytowalna lista wartości odżywczych produktów "
                                                  "spożywczych. Kliknij dwa razy by edytować"));
    const QStringList foodHints{
        QStringLiteral(" Wprowadź nazwę produktu."),
        QStringLiteral(" Wprowadź energetyczność prodyktu [kcal]/100 [ml lub g]."),
        QStringLiteral(" Wprowadź zawartość białka w produkcie [g]/100 [ml lub g]."),
        QStringLiteral(" Wprowadź zawartość tłuszczu w produkcie [g]/100 [ml lub g]."),
        QStringLiteral(" Wprowadź zawartość węglowodanów w produkcie [g]/100 [ml lub g].")};
    for (int i = 0; i < foodHints.size(); ++i)
        hints.add(m_nutrition->fields().at(i), foodHints.at(i));
    hints.add(m_nutrition->saveButton(), QStringLiteral(" Kliknij by dodać produkt do listy."));
    hints.add(m_nutrition->deleteButton(),
              QStringLiteral(" Kliknij by usunąć wskazany produkt z listy."));

    hints.add(m_suppliers->grid(),
              QStringLiteral(" Lista dostawców. Kliknij dwa razy by edytować"));
    hints.add(m_suppliers->fields().first(), QStringLiteral(" Wprowadź nazę dostawcy."));
    hints.add(m_suppliers->saveButton(), QStringLiteral(" Kliknij by dodać dostawcę do listy."));
    hints.add(m_suppliers->deleteButton(), QStringLiteral(" Kliknij by usunąć dostawcę z listy."));

    hints.add(m_settings->nameField(1), QStringLiteral(" Wprowadź nazwę pierwszego posiłku."));
    hints.add(m_settings->nameField(2), QStringLiteral(" Wprowadź nazwę drugiego posiłku."));
    hints.add(m_settings->nameField(3), QStringLiteral(" Wprowadź nazwę trzeciego posiłku."));
    hints.add(
        m_settings->planningBox(),
        QStringLiteral(" Zaznacz by aktwnie pracować z karmilonami (planowanie posiłków łącznie "
                       "z zamawianiem produktów pod planowane posiłki)."));
    hints.add(m_settings->perMealBox(),
              QStringLiteral(" Zaznacz by w trakcie komponowania posiłków móc "
                             "przydzielać produkty do określonych posiłków."));
}

void SettingsTab::layOut(const MainWindowLayout::Geometry &geometry, QPoint offset)
{
    TabParts::place(m_inner, geometry.innerTabs, offset);
}

void SettingsTab::showVersion()
{
    m_inner->setCurrentIndex(3);
}
