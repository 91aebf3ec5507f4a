#pragma once

#include "settings/gui/referencelistpanel.h"

// The "Dostawcy" sub-tab: suppliers with their telephones and e-mail.
class SuppliersPanel : public ReferenceListPanel
{
    Q_OBJECT

public:
    SuppliersPanel(Database &database, Prompter &prompter, QWidget *parent = nullptr);

protected:
    QList<TextTableModel::Row> loadRows() override;
    std::optional<QStringList> textsOf(int key) override;
    std::optional<Refusal> store(const QStringList &texts, std::optional<int> editedKey) override;
    bool removeRow(int key) override;
    QString deleteQuestion() const override;
    void saved() override;
};
