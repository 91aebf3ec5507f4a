#include "warehouse/gui/deliverylinecorrectiondialog.h"

#include "core/gui/refusalview.h"
#include "core/prompter.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/gui/dialogrows.h"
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

using DialogRows::row;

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
    const DialogRows::DateRow date =
        DialogRows::dateRow(this, DeliveryCorrection::dateField, line.date, 100);
    m_date = date.field;
    m_calendar = date.calendar;
    const DeliveryCorrection::Presets presets = DeliveryCorrection::presets(line);
    m_quantity = DialogRows::numberField(this, DeliveryCorrection::quantityField,
                                         FieldBounds::deliveryQuantity, presets.quantity);
    m_price = DialogRows::numberField(this, DeliveryCorrection::priceField,
                                      FieldBounds::deliveryPrice, presets.price);
    m_value = DialogRows::numberField(this, DeliveryCorrection::valueField,
                                      FieldBounds::deliveryValue, presets.value);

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

    const DialogRows::SaveCancel buttons = DialogRows::saveCancel(this);
    connect(buttons.save, &QPushButton::clicked, this, &DeliveryLineCorrectionDialog::save);
    connect(m_price, &QLineEdit::textChanged, this, &DeliveryLineCorrectionDialog::showConsistency);
    connect(m_value, &QLineEdit::textChanged, this, &DeliveryLineCorrectionDialog::showConsistency);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_panel);
    layout->addWidget(buttons.box);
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
