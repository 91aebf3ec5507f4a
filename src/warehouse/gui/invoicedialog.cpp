#include "warehouse/gui/invoicedialog.h"

#include "core/dates.h"
#include "core/gui/dialogkeys.h"
#include "core/gui/gridview.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/recordtablemodel.h"
#include "warehouse/gui/pickinglists.h"
#include "warehouse/productcatalogue.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InvoiceDialog::InvoiceDialog(Database &database, Prompter &prompter,
                             InvoiceImport::Prepared prepared, QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_prepared(std::move(prepared))
{
    setObjectName(QStringLiteral("DostawaZFaktury"));
    setWindowTitle(QStringLiteral("Dostawa z faktury"));
    const EInvoice::Invoice &invoice = m_prepared.invoice;

    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    bool listsRead = PickingLists::fillSuppliers(m_supplier, database, true);
    PickingLists::choose(m_supplier, m_prepared.supplierId);

    auto *head = new QFormLayout;
    head->addRow(
        QStringLiteral("Sprzedawca:"),
        new QLabel(invoice.sellerName + QStringLiteral("   NIP ") + invoice.sellerNip, this));
    head->addRow(QStringLiteral("Dostawca:"), m_supplier);
    head->addRow(QStringLiteral("Faktura:"),
                 new QLabel(invoice.number + QStringLiteral("   z dnia ") +
                                Dates::toText(invoice.issued) + QStringLiteral("   data dostawy ") +
                                Dates::toText(invoice.deliveryDate()) +
                                QStringLiteral("   razem brutto ") +
                                Numbers::format(Numbers::fromGroszy(m_prepared.totalGroszy()),
                                                Numbers::Format::Grouped2) +
                                QStringLiteral(" zł"),
                            this));

    m_model = new RecordTableModel<InvoiceImport::Line>(InvoiceImport::lineLayout(), this);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("invoiceLinesGrid"));
    m_grid->setTableModel(m_model);

    m_product = new QComboBox(this);
    m_product->setObjectName(QStringLiteral("productField"));
    m_product->setEditable(true);
    m_product->setInsertPolicy(QComboBox::NoInsert);
    m_product->setMinimumContentsLength(40);
    m_product->lineEdit()->setMaxLength(50);
    const std::optional<QStringList> names = ProductCatalogue::productNames(database);
    const std::optional<QStringList> units = ProductCatalogue::units(database);
    listsRead = listsRead && names && units;
    m_product->addItems(names.value_or(QStringList()));
    // Any part of the name finds the product, as the cook remembers it.
    m_product->completer()->setFilterMode(Qt::MatchContains);
    m_product->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_product->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unitField"));
    m_unit->setEditable(true);
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    m_unit->addItems(units.value_or(QStringList()));
    m_unit->lineEdit()->setMaxLength(10);
    m_unit->setCompleter(nullptr);
    m_factor = new QLineEdit(this);
    m_factor->setObjectName(QStringLiteral("unitFactorField"));
    m_factor->setAlignment(Qt::AlignRight);
    m_factor->setFixedWidth(90);
    m_factorHint = new QLabel(this);
    auto *set = new QPushButton(QStringLiteral("&Ustaw"), this);
    set->setObjectName(QStringLiteral("setProductButton"));

    auto *choice = new QGroupBox(QStringLiteral("Produkt dla zaznaczonej pozycji"), this);
    auto *choiceForm = new QFormLayout(choice);
    choiceForm->addRow(QStringLiteral("Produkt (istniejący lub nowy):"), m_product);
    choiceForm->addRow(QStringLiteral("Jednostka produktu:"), m_unit);
    auto *factorRow = new QHBoxLayout;
    factorRow->addWidget(m_factor);
    factorRow->addWidget(m_factorHint);
    factorRow->addStretch(1);
    factorRow->addWidget(set);
    choiceForm->addRow(QStringLiteral("Przelicznik:"), factorRow);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("invoiceState"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *take =
        buttons->addButton(QStringLiteral("&Wprowadź do magazynu"), QDialogButtonBox::ActionRole);
    take->setObjectName(QStringLiteral("takeInButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addWidget(choice);
    layout->addWidget(m_state);
    layout->addWidget(buttons);
    // Taking the invoice in writes every line at once: never on a stray Return (an accepting
    // button of a button box would be made the default when shown, hence its action role).
    DialogKeys::withoutDefaultButton(*this);

    connect(take, &QPushButton::clicked, this, &InvoiceDialog::takeIn);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(set, &QPushButton::clicked, this, &InvoiceDialog::setProduct);
    connect(m_supplier, &QComboBox::activated, this, &InvoiceDialog::supplierChosen);
    connect(m_product, &QComboBox::currentTextChanged, this, &InvoiceDialog::productTyped);
    connect(m_unit, &QComboBox::currentTextChanged, this, [this] { productTyped(QString()); });

    int firstUnmatched = 0;
    for (int i = m_prepared.lines.size() - 1; i >= 0; --i) {
        if (!m_prepared.lines.at(i).target.isSet())
            firstUnmatched = i;
    }
    showLines(firstUnmatched);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &InvoiceDialog::rowChosen);
    rowChosen();
    resize(std::max(900, m_grid->naturalWidth() + 40), 620);
    if (!listsRead)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać list wyboru"), database));
}

void InvoiceDialog::showLines(int row)
{
    m_model->setRecords(m_prepared.lines);
    m_grid->selectRow(row);
    const QStringList unmatched = m_prepared.unmatched();
    m_state->setText(
        unmatched.isEmpty()
            ? QStringLiteral("Wszystkie pozycje mają produkt.")
            : QStringLiteral("Bez dopasowania: %1 (na czerwono).").arg(unmatched.size()) +
                  (m_prepared.takenBefore ? QStringLiteral("  Ta faktura była już wprowadzona!")
                                          : QString()));
}

void InvoiceDialog::rowChosen()
{
    const int row = m_grid->currentRowIndex();
    if (row < 0 || row >= m_prepared.lines.size())
        return;
    const InvoiceImport::Line &line = m_prepared.lines.at(row);
    // A line without a product suggests a new one under the seller's own name and unit.
    const bool set = line.target.isSet();
    m_product->setEditText(set ? line.target.name : line.invoiceLine.name.left(50).trimmed());
    m_unit->setEditText(set ? line.target.unit : line.invoiceLine.unit.left(10));
    m_factor->setText(InvoiceValues::fixedText(line.target.factor));
    productTyped(QString());
}

void InvoiceDialog::productTyped(const QString &)
{
    const int row = m_grid->currentRowIndex();
    // A product in the store comes with its own unit.
    const std::optional<ProductCatalogue::Product> product =
        ProductCatalogue::productNamed(m_database, m_product->currentText());
    if (product && m_unit->currentText() != product->unit)
        m_unit->setEditText(product->unit);
    m_unit->setEnabled(!product);
    if (row >= 0 && row < m_prepared.lines.size())
        m_factorHint->setText(QStringLiteral("1 [") + m_prepared.lines.at(row).invoiceLine.unit +
                              QStringLiteral("] faktury = przelicznik x [") +
                              m_unit->currentText() + QStringLiteral("] produktu"));
}

void InvoiceDialog::setProduct()
{
    const int row = m_grid->currentRowIndex();
    if (row < 0 || row >= m_prepared.lines.size())
        return;
    InvoiceImport::Target target;
    const std::optional<ProductCatalogue::Product> product =
        ProductCatalogue::productNamed(m_database, m_product->currentText());
    if (product) {
        target = InvoiceImport::Target{product->id, product->name, product->unit};
    } else {
        target.name = m_product->currentText().trimmed();
        target.unit = m_unit->currentText().trimmed();
        if (target.name.isEmpty()) {
            showRefusal({QStringLiteral("Nie wprowadzono NAZWY TOWARU - Popraw !"),
                         QStringLiteral("productField")},
                        this, m_prompter);
            return;
        }
        if (target.unit.isEmpty()) {
            showRefusal({QStringLiteral("Nie wprowadzono JEDNOSTKI - Popraw !"),
                         QStringLiteral("unitField")},
                        this, m_prompter);
            return;
        }
    }
    if (const std::optional<Refusal> refusal =
            InvoiceImport::chooseProduct(m_prepared, row, target, m_factor->text())) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    // On to the next line still without a product.
    int next = row;
    for (int i = 1; i <= m_prepared.lines.size(); ++i) {
        const int candidate = (row + i) % int(m_prepared.lines.size());
        if (!m_prepared.lines.at(candidate).target.isSet()) {
            next = candidate;
            break;
        }
    }
    showLines(next);
    rowChosen();
}

void InvoiceDialog::supplierChosen()
{
    const std::optional<int> supplier = PickingLists::chosenKey(m_supplier);
    if (!supplier) {
        m_prepared.supplierId.reset();
        m_prepared.takenBefore = false;
    } else if (const std::optional<Refusal> refusal =
                   InvoiceImport::chooseSupplier(m_database, m_prepared, *supplier)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    showLines(m_grid->currentRowIndex());
}

void InvoiceDialog::takeIn()
{
    const bool again = m_prepared.takenBefore &&
                       m_prompter.ask(InvoiceImport::takenBeforeQuestion, MessageKind::Question);
    if (m_prepared.takenBefore && !again)
        return;
    const std::variant<Refusal, InvoiceImport::Taken> taken =
        InvoiceImport::takeIn(m_database, m_prepared, again);
    if (const Refusal *refusal = std::get_if<Refusal>(&taken)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    m_taken = std::get<InvoiceImport::Taken>(taken).productIds;
    accept();
}
