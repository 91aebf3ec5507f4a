#include "warehouse/gui/deliverydialog.h"

#include "core/dates.h"
#include "core/gui/hintbar.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "settings/foodallergens.h"
#include "warehouse/delivery.h"
#include "warehouse/einvoice.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/gui/allergenboxes.h"
#include "warehouse/gui/dialogrows.h"
#include "warehouse/gui/invoicedialog.h"
#include "warehouse/gui/pickinglists.h"
#include "warehouse/productcatalogue.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using DialogRows::numberField;
using DialogRows::row;

const QString noDiscount = QStringLiteral("0,0");

// A list as wide as so many characters, not as its longest entry: measuring every name of a
// large store (6 000 products) took most of the time the dialog needed to open.
void sizeByCharacters(QComboBox *combo, int characters)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
}

QComboBox *editableList(const QString &name, const QStringList &items, int maxLength,
                        QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    sizeByCharacters(combo, std::min(maxLength, 30));
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

} // namespace

DeliveryDialog::DeliveryDialog(Database &database, Prompter &prompter, const QDate &today,
                               HintBar *hints, QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Dostawa"));
    setWindowTitle(QStringLiteral("Dostawa na magazyn"));

    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    sizeByCharacters(m_supplier, 30);
    bool listsRead = PickingLists::fillSuppliers(m_supplier, database, true);
    m_document = new QLineEdit(this);
    m_document->setObjectName(Delivery::documentField);
    m_document->setMaxLength(20);
    const DialogRows::DateRow date =
        DialogRows::dateRow(this, Delivery::dateField, Dates::toText(today), 100);
    m_date = date.field;
    m_calendar = date.calendar;
    const std::optional<QStringList> names = ProductCatalogue::productNames(database);
    const std::optional<QStringList> units = ProductCatalogue::units(database);
    listsRead = listsRead && names && units;
    m_name = editableList(Delivery::nameField, names.value_or(QStringList()), 50, this);
    m_name->setMinimumWidth(320);
    m_unit = editableList(Delivery::unitField, units.value_or(QStringList()), 10, this);
    // No inline completion: "k" must not turn into "kg" and set the factor behind the cook's back.
    m_unit->setCompleter(nullptr);
    // The product's issuing step, as the product editor offers it.
    m_round = new QComboBox(this);
    m_round->setObjectName(QStringLiteral("roundField"));
    m_round->addItems(SharedRoutines::roundingModeTexts());
    m_quantity = numberField(this, Delivery::quantityField, FieldBounds::deliveryQuantity);
    m_price = numberField(this, Delivery::priceField, FieldBounds::deliveryPrice);
    m_value = numberField(this, Delivery::valueField, FieldBounds::deliveryValue);
    m_discount = new QLineEdit(noDiscount, this);
    m_discount->setObjectName(Delivery::discountField);
    m_discount->setAlignment(Qt::AlignRight);
    m_discount->setFixedWidth(60);
    m_pattern = new QComboBox(this);
    m_pattern->setObjectName(QStringLiteral("patternField"));
    sizeByCharacters(m_pattern, 36);
    listsRead = PickingLists::fillPatterns(m_pattern, database) && listsRead;
    m_factor = numberField(this, Delivery::factorField, FieldBounds::factor);
    m_factorHint = new QLabel(this);
    m_factorHint->setObjectName(QStringLiteral("factorHint"));
    if (hints)
        hints->add(m_factor,
                   QStringLiteral(" Wprowadź wartość przelicznika X (X*100=jednostka produktu)."));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Dostawca:"), m_supplier);
    form->addRow(QStringLiteral("Dokument zakupu:"),
                 row({m_document, new QLabel(QStringLiteral("(faktura, rachunek, WZ)"), this)}));
    form->addRow(QStringLiteral("Data:"), row({m_date, m_calendar}));
    form->addRow(QStringLiteral("Nazwa produktu:"), m_name);
    form->addRow(QStringLiteral("Jednostka:"), m_unit);
    form->addRow(QStringLiteral("Wydawaj z magazynu:"), row({m_round}));
    form->addRow(QStringLiteral("Ilość:"), row({m_quantity}));
    form->addRow(
        QStringLiteral("Cena jednostkowa:"),
        row({m_price,
             new QLabel(QStringLiteral("trzeba podać Cenę jednostkową lub Wartość"), this)}));
    form->addRow(QStringLiteral("lub Wartość:"), row({m_value}));
    form->addRow(QStringLiteral("rabat:"),
                 row({m_discount,
                      new QLabel(QStringLiteral("%  (obniża cenę lub wartość pozycji)"), this)}));

    auto *patternFrame = new QGroupBox(QStringLiteral("Wzorzec wartości odżywczej"), this);
    auto *patternForm = new QFormLayout(patternFrame);
    patternForm->addRow(QStringLiteral("Nazwa produktu:"), m_pattern);
    patternForm->addRow(QStringLiteral("Przelicznik:"), row({m_factor, m_factorHint}));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add = buttons->addButton(QStringLiteral("&Dopisz"), QDialogButtonBox::ActionRole);
    add->setObjectName(QStringLiteral("addButton"));
    add->setDefault(true);
    QPushButton *finish =
        buttons->addButton(QStringLiteral("&Zakończ"), QDialogButtonBox::RejectRole);
    finish->setObjectName(QStringLiteral("finishButton"));
    finish->setAutoDefault(false);
    QPushButton *invoice =
        buttons->addButton(QStringLiteral("Z &faktury..."), QDialogButtonBox::ActionRole);
    invoice->setObjectName(QStringLiteral("invoiceButton"));
    invoice->setAutoDefault(false);

    m_allergens = new AllergenBoxes(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(patternFrame);
    layout->addWidget(m_allergens);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &DeliveryDialog::record);
    connect(finish, &QPushButton::clicked, this, &QDialog::reject);
    connect(invoice, &QPushButton::clicked, this, &DeliveryDialog::chooseInvoice);
    connect(m_unit, &QComboBox::currentTextChanged, this, &DeliveryDialog::unitChanged);
    connect(m_name, &QComboBox::textActivated, this, &DeliveryDialog::nameChosen);
    connect(m_name->lineEdit(), &QLineEdit::editingFinished, this, &DeliveryDialog::nameLeft);
    // A step the cook picks belongs to the name typed.
    connect(m_round, &QComboBox::activated, this, [this] { m_roundFrom = m_name->currentText(); });
    connect(m_pattern, &QComboBox::currentIndexChanged, this,
            &DeliveryDialog::offerPatternAllergens);
    unitChanged(QString());
    // The dialog still opens: a line can be typed in full even without the lists to pick from.
    if (!listsRead)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać list wyboru"), database));
}

void DeliveryDialog::unitChanged(const QString &unit)
{
    m_factorHint->setText(ProductCatalogue::factorHint(unit));
    if (ProductCatalogue::unitMeansTen(unit, true))
        m_factor->setText(QStringLiteral("10"));
}

void DeliveryDialog::nameChosen(const QString &name)
{
    const std::optional<ProductCatalogue::Product> product =
        ProductCatalogue::productNamed(m_database, name);
    if (!product)
        return;
    // The product's own pattern and factor, not what the previous line left in the fields.
    m_unit->setEditText(product->unit);
    PickingLists::choose(m_pattern, product->patternId);
    m_factor->setText(product->factor ? Numbers::plainText(*product->factor) : QString());
    if (product->supplierId)
        PickingLists::choose(m_supplier, product->supplierId);
    m_patternFrom = name;
    // A step already picked for this name stays.
    if (name != m_roundFrom)
        showRound(*product);
    showAllergensOf(product);
}

void DeliveryDialog::showAllergensOf(const std::optional<ProductCatalogue::Product> &product)
{
    // A product in the store shows its allergens; the product editor changes them. A new one
    // takes what the cook ticks here, starting unchecked.
    const bool isNew = !product.has_value();
    if (isNew == m_allergens->isEnabled())
        return;
    m_allergens->setEnabled(isNew);
    m_allergens->setTitle(isNew ? QStringLiteral("Alergeny")
                                : QStringLiteral("Alergeny (zmienia je okno Popraw)"));
    m_allergens->setDeclared(
        isNew
            ? ProductAllergens::Declared{}
            : ProductAllergens::of(m_database, product->id).value_or(ProductAllergens::Declared{}));
    if (isNew)
        offerPatternAllergens();
    else
        m_allergens->offer(std::nullopt);
}

void DeliveryDialog::offerPatternAllergens()
{
    if (!m_allergens->isEnabled())
        return;
    const std::optional<int> food = PickingLists::chosenKey(m_pattern);
    m_allergens->offer(food ? FoodAllergens::forFood(m_database, *food) : std::nullopt);
}

void DeliveryDialog::showRound(const ProductCatalogue::Product &product)
{
    m_round->setCurrentIndex(std::clamp(product.round, 0, Delivery::maxRound));
    m_roundFrom = product.name;
}

void DeliveryDialog::nameLeft()
{
    const QString name = m_name->currentText();
    // Typing an existing name exactly counts as choosing it.
    if (m_name->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 &&
        m_unit->currentText().isEmpty()) {
        nameChosen(name);
        return;
    }
    // A name that is not the product whose pattern and factor are shown starts without them:
    // eggs must not get the flour's pattern.
    if (!m_patternFrom.isEmpty() && name != m_patternFrom)
        clearPattern();
    // The step shown is the product's own (whatever was typed first) or one picked for this
    // name; a new name starts at whole units.
    if (name == m_roundFrom)
        return;
    const std::optional<ProductCatalogue::Product> product =
        m_name->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0
            ? ProductCatalogue::productNamed(m_database, name)
            : std::nullopt;
    if (product) {
        showRound(*product);
    } else {
        m_round->setCurrentIndex(0);
        m_roundFrom.clear();
    }
    showAllergensOf(product);
}

void DeliveryDialog::clearPattern()
{
    PickingLists::choose(m_pattern, std::nullopt);
    m_factor->clear();
    m_patternFrom.clear();
}

void DeliveryDialog::record()
{
    nameLeft();
    Delivery::Input input;
    input.supplierId = PickingLists::chosenKey(m_supplier);
    input.document = m_document->text();
    input.date = m_date->text();
    input.name = m_name->currentText();
    input.unit = m_unit->currentText();
    input.quantity = m_quantity->text();
    input.price = m_price->text();
    input.value = m_value->text();
    input.discount = m_discount->text();
    input.patternId = PickingLists::chosenKey(m_pattern);
    input.factor = m_factor->text();
    input.round = m_round->currentIndex();
    input.allergens =
        m_allergens->isEnabled() ? m_allergens->declared() : ProductAllergens::Declared{};

    const std::variant<Refusal, Delivery::Recorded> outcome = Delivery::record(m_database, input);
    if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    const Delivery::Recorded &line = std::get<Delivery::Recorded>(outcome);
    m_document->setText(line.document);
    m_date->setText(line.date);
    if (line.newProduct)
        m_name->addItem(input.name);
    m_recorded = true;
    emit lineRecorded(line.productId);

    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    m_unit->setCurrentIndex(-1);
    m_unit->setEditText(QString());
    // The discount, the pattern and the step belonged to the line just recorded.
    m_discount->setText(noDiscount);
    clearPattern();
    m_round->setCurrentIndex(0);
    m_roundFrom.clear();
    m_allergens->setEnabled(true);
    m_allergens->setTitle(QStringLiteral("Alergeny"));
    m_allergens->setDeclared({});
    m_allergens->offer(std::nullopt);
    m_name->setFocus();
}

void DeliveryDialog::chooseInvoice()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Faktura ustrukturyzowana (FA)"), QString(),
        QStringLiteral("Faktury XML (*.xml *.XML);;Wszystkie pliki (*)"));
    if (!path.isEmpty())
        takeInvoice(path);
}

bool DeliveryDialog::takeInvoice(const QString &path)
{
    const std::variant<QString, EInvoice::Invoice> read = EInvoice::readFile(path);
    if (const QString *refusal = std::get_if<QString>(&read)) {
        m_prompter.notify(*refusal);
        return false;
    }
    std::variant<Refusal, InvoiceImport::Prepared> prepared =
        InvoiceImport::prepare(m_database, std::get<EInvoice::Invoice>(read));
    if (const Refusal *refusal = std::get_if<Refusal>(&prepared)) {
        m_prompter.notify(refusal->message);
        return false;
    }
    InvoiceDialog dialog(m_database, m_prompter,
                         std::move(std::get<InvoiceImport::Prepared>(prepared)), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_recorded = true;
    // New products join the name list for the lines typed after.
    const std::optional<QStringList> names = ProductCatalogue::productNames(m_database);
    if (names) {
        const QString typed = m_name->currentText();
        m_name->clear();
        m_name->addItems(*names);
        m_name->setCurrentIndex(-1);
        m_name->setEditText(typed);
    }
    for (const int product : dialog.takenProducts())
        emit lineRecorded(product);
    return true;
}
