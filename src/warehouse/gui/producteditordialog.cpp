#include "warehouse/gui/producteditordialog.h"

#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "settings/foodallergens.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/gui/allergenboxes.h"
#include "warehouse/gui/dialogrows.h"
#include "warehouse/gui/numberfields.h"
#include "warehouse/gui/pickinglists.h"
#include "warehouse/productcatalogue.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProductEditorDialog::ProductEditorDialog(Database &database, Prompter &prompter, int productId,
                                         QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_productId(productId)
{
    setObjectName(QStringLiteral("PoprawM"));
    setWindowTitle(QStringLiteral("Popraw"));

    m_name = new QComboBox(this);
    m_name->setObjectName(ProductCatalogue::nameField);
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    const std::optional<QStringList> names = ProductCatalogue::productNames(database);
    const std::optional<QStringList> units = ProductCatalogue::units(database);
    bool listsRead = names && units;
    m_name->addItems(names.value_or(QStringList()));
    m_name->lineEdit()->setMaxLength(50);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(ProductCatalogue::unitField);
    m_unit->setEditable(true);
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    m_unit->addItems(units.value_or(QStringList()));
    m_unit->lineEdit()->setMaxLength(10);
    // No inline completion: "k" must not turn into "kg" and set the factor behind the cook's back.
    m_unit->setCompleter(nullptr);

    m_pattern = new QComboBox(this);
    m_pattern->setObjectName(QStringLiteral("patternField"));
    listsRead = PickingLists::fillPatterns(m_pattern, database) && listsRead;
    m_factor = new QLineEdit(this);
    m_factor->setObjectName(ProductCatalogue::factorField);
    m_factor->setAlignment(Qt::AlignRight);
    NumberFields::fitBound(m_factor, FieldBounds::factor);
    m_factorHint = new QLabel(this);
    m_factorHint->setObjectName(QStringLiteral("factorHint"));
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    listsRead = PickingLists::fillSuppliers(m_supplier, database, false) && listsRead;
    m_round = new QComboBox(this);
    m_round->setObjectName(QStringLiteral("roundField"));
    m_round->addItems(SharedRoutines::roundingModeTexts());

    auto *patternFrame = new QGroupBox(QStringLiteral("Wzorzec wartości odżywczej"), this);
    auto *patternForm = new QFormLayout(patternFrame);
    patternForm->addRow(QStringLiteral("Nazwa produktu:"), m_pattern);
    auto *factorRow = new QHBoxLayout;
    factorRow->addWidget(m_factor);
    factorRow->addWidget(m_factorHint, 1);
    patternForm->addRow(QStringLiteral("Przelicznik:"), factorRow);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa produktu:"), m_name);
    form->addRow(QStringLiteral("Jednostka:"), m_unit);
    auto *lower = new QFormLayout;
    lower->addRow(QStringLiteral("Dostawca:"), m_supplier);
    lower->addRow(QStringLiteral("Wydawaj z magazynu:"), m_round);

    const DialogRows::SaveCancel buttons = DialogRows::saveCancel(this);
    QPushButton *saveButton = buttons.save;
    connect(saveButton, &QPushButton::clicked, this, &ProductEditorDialog::save);

    m_allergens = new AllergenBoxes(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(patternFrame);
    layout->addLayout(lower);
    layout->addWidget(m_allergens);
    layout->addWidget(buttons.box);
    resize(560, sizeHint().height());

    // Preset from the product.
    if (const std::optional<ProductCatalogue::Product> product =
            ProductCatalogue::product(database, productId)) {
        m_name->setEditText(product->name);
        m_unit->setEditText(product->unit);
        PickingLists::choose(m_pattern, product->patternId);
        if (product->factor)
            m_factor->setText(Numbers::plainText(*product->factor));
        PickingLists::choose(m_supplier, product->supplierId);
        m_round->setCurrentIndex(std::clamp(product->round, 0, 7));
    }
    const std::optional<ProductAllergens::Declared> allergens =
        ProductAllergens::of(database, productId);
    listsRead = allergens.has_value() && listsRead;
    m_allergens->setDeclared(allergens.value_or(ProductAllergens::Declared{}));
    // A product not yet checked is offered its pattern's allergens at once.
    if (allergens && !allergens->checked)
        offerPatternAllergens();
    connect(m_pattern, &QComboBox::currentIndexChanged, this,
            &ProductEditorDialog::offerPatternAllergens);
    // The stored factor stays as it is until the unit is changed.
    m_factorHint->setText(ProductCatalogue::factorHint(m_unit->currentText()));
    connect(m_unit, &QComboBox::currentTextChanged, this, &ProductEditorDialog::unitChanged);
    // Picking another product's name from the list changes nothing else: that product's unit
    // copied in unseen would be saved with this product's stock. The name itself is refused.
    // Saving without the pattern and supplier lists would clear the product's own.
    if (!listsRead) {
        saveButton->setEnabled(false);
        m_prompter.notify(failureMessage(QStringLiteral("odczytać list wyboru"), database));
    }
}

void ProductEditorDialog::unitChanged(const QString &unit)
{
    m_factorHint->setText(ProductCatalogue::factorHint(unit));
    if (ProductCatalogue::unitMeansTen(unit, false))
        m_factor->setText(QStringLiteral("10"));
}

void ProductEditorDialog::offerPatternAllergens()
{
    const std::optional<int> food = PickingLists::chosenKey(m_pattern);
    m_allergens->offer(food ? FoodAllergens::forFood(m_database, *food) : std::nullopt);
}

void ProductEditorDialog::save()
{
    const ProductCatalogue::Edit edit{m_name->currentText(),
                                      m_unit->currentText(),
                                      PickingLists::chosenKey(m_pattern),
                                      m_factor->text(),
                                      PickingLists::chosenKey(m_supplier),
                                      m_round->currentIndex(),
                                      m_allergens->declared(),
                                      std::nullopt}; // the food groups are not edited here yet
    if (const std::optional<Refusal> refusal =
            ProductCatalogue::save(m_database, m_productId, edit)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
