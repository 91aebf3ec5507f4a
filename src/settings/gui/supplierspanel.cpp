#include "settings/gui/supplierspanel.h"

#include "core/gui/gridview.h"
#include "settings/suppliernips.h"
#include "settings/suppliers.h"

#include <QLineEdit>

SuppliersPanel::SuppliersPanel(Database &database, Prompter &prompter, QWidget *parent)
    : ReferenceListPanel(database, prompter, parent),
      m_model(new RecordTableModel<Suppliers::Supplier>(Suppliers::layout(), this))
{
    setObjectName(QStringLiteral("suppliersPanel"));
    addField(Suppliers::nameField, Suppliers::nameLength, 1);
    addField(QStringLiteral("phoneField"), Suppliers::phoneLength, 2);
    addField(QStringLiteral("faxField"), Suppliers::phoneLength, 3);
    addField(QStringLiteral("mobileField"), Suppliers::phoneLength, 4);
    // An e-mail address may take the whole column; 15 characters cut most of them short.
    addField(QStringLiteral("mailField"), Suppliers::nameLength, 5);
    // Typed with blanks, dashes or the "PL" prefix as an invoice prints it.
    addField(SupplierNips::nipField, 16, 6);
    build(m_model);
    grid()->setEmptyHint(QStringLiteral(
        "Brak dostawców. Wpisz dane dostawcy w pola pod listą i zapisz je przyciskiem z prawej."));
}

bool SuppliersPanel::reload()
{
    std::optional<QList<Suppliers::Supplier>> suppliers = Suppliers::list(m_database);
    if (!suppliers)
        return false;
    m_model->setRecords(std::move(*suppliers));
    return true;
}

QString SuppliersPanel::readWhat() const
{
    return Suppliers::readWhat;
}

QStringList SuppliersPanel::textsOf(int row) const
{
    const Suppliers::Entry entry = Suppliers::entryOf(m_model->record(row));
    return QStringList{entry.name, entry.phone, entry.fax, entry.mobile, entry.mail, entry.nip};
}

std::optional<Refusal> SuppliersPanel::store(const QStringList &texts, std::optional<int> editedKey)
{
    return Suppliers::save(m_database,
                           {texts.value(0), texts.value(1), texts.value(2), texts.value(3),
                            texts.value(4), texts.value(5)},
                           editedKey);
}

bool SuppliersPanel::removeRow(int key)
{
    return Suppliers::remove(m_database, key);
}

QString SuppliersPanel::deleteQuestion() const
{
    return Suppliers::deleteQuestion;
}

void SuppliersPanel::saved()
{
    fields().first()->setFocus();
}
