#pragma once

#include "settings/gui/referencelistpanel.h"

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
    QList<TextTableModel::Row> loadRows() override;
    std::optional<QStringList> textsOf(int key) override;
    std::optional<Refusal> store(const QStringList &texts, std::optional<int> editedKey) override;
    bool removeRow(int key) override;
    QString deleteQuestion() const override;

private:
    QStringList m_importFolders;
};
