#include "warehouse/gui/deliverylinecorrectiondialog.h"

#include "core/gui/datefield.h"
#include "core/gui/datepicker.h"
#include "core/gui/refusalview.h"
#include "core/prompter.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/gui/numberfields.h"
#include "warehouse/gui/pickinglists.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *numberField(const QString &name, const QString &text, const FieldBounds::Bound &bound,
                       QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(std::max(110, NumberFields::widthFor(field, bound)));
    return field;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

DeliveryLineCorrectionDialog::DeliveryLineCorrectionDialog(
    Database &database, Prompter &prompter, const DeliveryCorrection::DeliveryLine &line,
    QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_line(line)
{
    setObjectName(QStringLiteral("PoprawCI"));
    setWindowTitle(QStringLiteral("Popraw element dostawy"));

    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    m_supplier->setMinimumWidth(300);
    const bool read = PickingLists::fillSuppliers(m_supplier, database, true);
    PickingLists::choose(m_supplier, line.supplierId);
    if (!line.supplierId)
        m_supplier->setCurrentIndex(0);
    m_document = new QLineEdit(line.document, this);
    m_document->setObjectName(DeliveryCorrection::documentField);
    m_document->setMaxLength(20);
    m_date = new QLineEdit(line.date, this);
    m_date->setObjectName(DeliveryCorrection::dateField);
    DateField::limit(m_date);
    m_date->setFixedWidth(100);
    m_calendar = DateField::calendarButton(this);
    const DeliveryCorrection::Presets presets = DeliveryCorrection::presets(line);
    m_quantity = numberField(DeliveryCorrection::quantityField, presets.quantity,
                             FieldBounds::deliveryQuantity, this);
    m_price = numberField(DeliveryCorrection::priceField, presets.price, FieldBounds::deliveryPrice,
                          this);
    m_value = numberField(DeliveryCorrection::valueField, presets.value, FieldBounds::deliveryValue,
                          this);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("consistencyPanel"));
    static_cast<QFrame *>(m_panel)->setFrameShape(QFrame::StyledPanel);
    m_conflict = new QLabel(QStringLiteral("KONFLIKT CENA - WARTOŚĆ"), m_panel);
    m_conflict->setObjectName(QStringLiteral("conflictCaption"));
    QFont bold = m_conflict->font();
    bold.setBold(true);
    m_conflict->setFont(bold);
    m_fromValue = new QLabel(m_panel);
    m_fromValue->setObjectName(QStringLiteral("priceFromValue"));
    m_fromPrice = new QLabel(m_panel);
    m_fromPrice->setObjectName(QStringLiteral("valueFromPrice"));
    auto *panelLayout = new QFormLayout(m_panel);
    panelLayout->addRow(m_conflict);
    panelLayout->addRow(QStringLiteral("Cena = Wartość / Ilość ="), m_fromValue);
    panelLayout->addRow(QStringLiteral("Wartość = Cena * Ilość ="), m_fromPrice);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Dostawca:"), m_supplier);
    form->addRow(QStringLiteral("Dokument zakupu:"), m_document);
    form->addRow(QStringLiteral("Data:"), row({m_date, m_calendar}));
    form->addRow(QStringLiteral("Ilość:"), row({m_quantity}));
    form->addRow(
        QStringLiteral("Cena jednostkowa:"),
        row({m_price,
             new QLabel(QStringLiteral("trzeba podać Cenę jednostkową lub Wartość"), this)}));
    form->addRow(QStringLiteral("Wartość:"), row({m_value}));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton =
        buttons->addButton(QStringLiteral("&Zapisz"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(saveButton, &QPushButton::clicked, this, &DeliveryLineCorrectionDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &QToolButton::clicked, this,
            [this] { DatePicker::pickInto(m_date, m_calendar); });
    connect(m_price, &QLineEdit::textChanged, this, &DeliveryLineCorrectionDialog::showConsistency);
    connect(m_value, &QLineEdit::textChanged, this, &DeliveryLineCorrectionDialog::showConsistency);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_panel);
    layout->addWidget(buttons);
    showConsistency();
    if (!read)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać listy dostawców"), database));
}

void DeliveryLineCorrectionDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showConsistency();
}

void DeliveryLineCorrectionDialog::showConsistency()
{
    const std::optional<DeliveryCorrection::Consistency> shown =
        DeliveryCorrection::consistency(m_quantity->text(), m_price->text(), m_value->text());
    // While one of the figures is no number the panel keeps what it showed last.
    if (!shown)
        return;
    m_fromValue->setText(shown->price);
    m_fromPrice->setText(shown->value);
    m_conflict->setVisible(shown->conflict);
    const QColor colour =
        shown->conflict ? conflictColour : QApplication::palette().color(QPalette::Button);
    paintBackground(this, colour);
    paintBackground(m_panel, colour);
}

void DeliveryLineCorrectionDialog::save()
{
    DeliveryCorrection::Input input;
    input.supplierId = PickingLists::chosenKey(m_supplier);
    input.document = m_document->text();
    input.date = m_date->text();
    input.quantity = m_quantity->text();
    input.price = m_price->text();
    input.value = m_value->text();
    if (const std::optional<Refusal> refusal =
            DeliveryCorrection::save(m_database, m_line, input)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
