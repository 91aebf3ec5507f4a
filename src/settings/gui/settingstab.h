#pragma once

#include "core/mainwindowlayout.h"

#include <QWidget>

class Database;
class FoodRatesPanel;
class HintBar;
class NutritionPanel;
class Prompter;
class QLabel;
class QTabWidget;
class SettingsPanel;
class SettingsRecord;
class SuppliersPanel;

// The settings tab ("Ustawienia"): an inner tab set with the nutrition table,
// the suppliers, the settings, the program version, the avoided allergens and the food rates.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    SettingsTab(Database &database, SettingsRecord &settings, Prompter &prompter,
                const QStringList &importFolders, QWidget *parent = nullptr);

    void addHints(HintBar &hints);
    void layOut(const MainWindowLayout::Geometry &geometry, QPoint offset);
    void showVersion();

    QTabWidget *innerTabs() const { return m_inner; }
    NutritionPanel *nutrition() const { return m_nutrition; }
    SuppliersPanel *suppliers() const { return m_suppliers; }
    SettingsPanel *settings() const { return m_settings; }
    FoodRatesPanel *foodRates() const { return m_foodRates; }
    QLabel *versionLine() const { return m_versionLine; }
    QLabel *downloadLabel() const { return m_download; }

    static inline const QString serverHint =
        QStringLiteral(" Adres serwera aktualizacji programu.");

signals:
    // A click on "Ściągnij": the main window offers its update menu there.
    void downloadRequested(QPoint globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    static QString versionText();

private:
    QTabWidget *m_inner = nullptr;
    NutritionPanel *m_nutrition = nullptr;
    SuppliersPanel *m_suppliers = nullptr;
    SettingsPanel *m_settings = nullptr;
    FoodRatesPanel *m_foodRates = nullptr;
    QLabel *m_versionLine = nullptr;
    QLabel *m_download = nullptr;
};
