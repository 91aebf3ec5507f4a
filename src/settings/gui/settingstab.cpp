#include "settings/gui/settingstab.h"
#include "core/softwareupdate.h"
#include "core/twips.h"
#include "reports/pageskeleton.h"
#include "settings/gui/allergenpolicypanel.h"
#include "settings/gui/foodratespanel.h"
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSettings>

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
    m_download = new QLabel(QStringLiteral("<u>Ściągnij</u>"), versionPage);
    m_download->setObjectName(QStringLiteral("downloadLabel"));
    m_download->setCursor(Qt::PointingHandCursor);
    m_download->installEventFilter(this);
    // Where the program looks for a newer version: a setting of this installation.
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(new QLabel(QStringLiteral("Serwer aktualizacji:"), versionPage));
    auto *server = new QLineEdit(versionPage);
    server->setObjectName(QStringLiteral("updateServer"));
    server->setPlaceholderText(QStringLiteral("https://..."));
    server->setMinimumWidth(Twips::toPixels(4500));
    server->setText(QSettings().value(SoftwareUpdate::serverSettingKey).toString());
    connect(server, &QLineEdit::editingFinished, server, [server] {
        QSettings().setValue(SoftwareUpdate::serverSettingKey, server->text().trimmed());
    });
    serverRow->addWidget(server);
    // The texts at the top of every printed page: this installation's own, not the database's.
    auto *institution = new QGroupBox(QStringLiteral("Dane placówki"), versionPage);
    institution->setObjectName(QStringLiteral("institutionFrame"));
    auto *institutionForm = new QFormLayout(institution);
    const PageSkeleton::Texts texts = PageSkeleton::load(QDate::currentDate());
    auto *institutionLine = new QLineEdit(texts.institution, institution);
    institutionLine->setObjectName(QStringLiteral("institutionLine"));
    institutionLine->setMaxLength(80);
    institutionLine->setMinimumWidth(Twips::toPixels(5000));
    auto *editionText = new QLineEdit(texts.edition, institution);
    editionText->setObjectName(QStringLiteral("editionText"));
    editionText->setMaxLength(40);
    institutionForm->addRow(QStringLiteral("Nazwa placówki (lewy górny róg wydruków):"),
                            institutionLine);
    institutionForm->addRow(QStringLiteral("Oznaczenie wydania (przed datą):"), editionText);
    const auto saveTexts = [institutionLine, editionText] {
        PageSkeleton::save(institutionLine->text().trimmed(), editionText->text().trimmed());
    };
    connect(institutionLine, &QLineEdit::editingFinished, this, saveTexts);
    connect(editionText, &QLineEdit::editingFinished, this, saveTexts);
    layout->addStretch(1);
    layout->addWidget(m_versionLine, 0, Qt::AlignHCenter);
    layout->addWidget(m_download, 0, Qt::AlignHCenter);
    layout->addSpacing(Twips::toPixels(300));
    layout->addLayout(serverRow);
    layout->setAlignment(serverRow, Qt::AlignHCenter);
    layout->addSpacing(Twips::toPixels(300));
    layout->addWidget(institution, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    m_inner->addTab(versionPage, QStringLiteral("Wersja"));
    // The kitchen's later choices follow the pages it always had.
    m_inner->addTab(new AllergenPolicyPanel(database, prompter, m_inner),
                    QStringLiteral("Alergeny"));
    m_foodRates = new FoodRatesPanel(database, settings, prompter, m_inner);
    m_inner->addTab(m_foodRates, QStringLiteral("Stawki"));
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

bool SettingsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_download && event->type() == QEvent::MouseButtonRelease) {
        emit downloadRequested(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsTab::showVersion()
{
    m_inner->setCurrentIndex(3);
}
