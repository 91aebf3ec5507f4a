#pragma once

#include "core/recordtablemodel.h"
#include "settings/gui/referencelistpanel.h"
#include "settings/nutritiontable.h"

// The "Dietetyczność" sub-tab: foods with their nutrition per 100 g or 100 ml.
class NutritionPanel : public ReferenceListPanel
{
    Q_OBJECT

public:
    NutritionPanel(Database &database, Prompter &prompter, const QStringList &importFolders,
                   QWidget *parent = nullptr);

    static inline const QString heading =
        QStringLiteral("Wartości odżywcze produktów spożywczych (na 100 ml lub 100 g)");
    static inline const QString disclaimer = QStringLiteral(
        "Autorzy programu nie ponoszą odpowiedzialności za umieszczone w tabeli wartości "
        "odżywcze produktów oraz kalkulowane na ich podstawie wartości odżywcze "
        "przygotowywanych posiłków.");

protected:
    // Imports the nutrition file first when the table is empty.
    bool reload() override;
    QString readWhat() const override;
    QStringList textsOf(int row) const override;
    std::optional<Refusal> store(const QStringList &texts, std::optional<int> editedKey) override;
    bool removeRow(int key) override;
    QString deleteQuestion() const override;

private:
    QStringList m_importFolders;
    RecordTableModel<NutritionTable::Food> *m_model = nullptr;
};
