#pragma once

#include "core/recordtablemodel.h"
#include "settings/gui/referencelistpanel.h"
#include "settings/suppliers.h"

// The "Dostawcy" sub-tab: suppliers with their telephones and e-mail.
class SuppliersPanel : public ReferenceListPanel
{
    Q_OBJECT

public:
    SuppliersPanel(Database &database, Prompter &prompter, QWidget *parent = nullptr);

protected:
    bool reload() override;
    QString readWhat() const override;
    QStringList textsOf(int row) const override;
    std::optional<Refusal> store(const QStringList &texts, std::optional<int> editedKey) override;
    bool removeRow(int key) override;
    QString deleteQuestion() const override;
    void saved() override;

private:
    RecordTableModel<Suppliers::Supplier> *m_model = nullptr;
};
