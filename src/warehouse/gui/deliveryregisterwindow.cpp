#include "warehouse/gui/deliveryregisterwindow.h"

#include "core/dates.h"
#include "core/gui/datefield.h"
#include "core/gui/datepicker.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/readonlyfield.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "reports/gui/deliverypreview.h"
#include "warehouse/gui/pickinglists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *readOnly(const QString &name, const QString &text, QWidget *parent)
{
    QLineEdit *field = ReadOnlyField::lineEdit(parent, name);
    field->setText(text);
    return field;
}

} // namespace

DeliveryRegisterWindow::DeliveryRegisterWindow(Database &database, Prompter &prompter,
                                               const QDate &cardDate, std::optional<int> supplierId,
                                               const QString &document, HintBar *hints,
                                               QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_hints(hints)
{
    setObjectName(QStringLiteral("RejestrDostaw"));
    setWindowTitle(QStringLiteral("Rejestr dostaw"));

    const DeliveryRegister::Period period = DeliveryRegister::monthOf(cardDate);
    m_from = readOnly(QStringLiteral("fromField"), Dates::toText(period.from), this);
    m_to = readOnly(QStringLiteral("toField"), Dates::toText(period.to), this);
    m_from->setFixedWidth(100);
    m_to->setFixedWidth(100);
    m_fromCalendar = DateField::calendarButton(this, QStringLiteral("fromCalendarButton"));
    m_toCalendar = DateField::calendarButton(this, QStringLiteral("toCalendarButton"));
    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    m_supplier->setMinimumWidth(300);
    m_document = new QComboBox(this);
    m_document->setObjectName(QStringLiteral("documentField"));
    m_document->setMinimumWidth(200);
    m_dateLabel = new QLabel(QStringLiteral("Dostawa z dnia:"), this);
    m_date = readOnly(QStringLiteral("deliveryDateField"), QString(), this);
    m_date->setFixedWidth(100);

    m_model = new RecordTableModel<DeliveryRegister::Line>(DeliveryRegister::layout(), this);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("deliveryList"));
    m_grid->setTableModel(m_model, 300);
    m_total = readOnly(QStringLiteral("totalField"), QString(), this);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setFixedWidth(120);

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("W okresie od:"), this), 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(m_fromCalendar);
    dates->addWidget(new QLabel(QStringLiteral("do:"), this));
    dates->addWidget(m_to);
    dates->addWidget(m_toCalendar);
    dates->addStretch(1);
    filters->addLayout(dates, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Dostawca:"), this), 1, 0);
    filters->addWidget(m_supplier, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Dokument zakupu:"), this), 2, 0);
    auto *documentRow = new QHBoxLayout;
    documentRow->addWidget(m_document);
    documentRow->addWidget(m_dateLabel);
    documentRow->addWidget(m_date);
    documentRow->addStretch(1);
    filters->addLayout(documentRow, 2, 1);

    m_print = new QPushButton(QStringLiteral("&Drukuj"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_print->setAutoDefault(false);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(m_print);
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("Wartość dostaw(y):"), this));
    totalRow->addWidget(m_total);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totalRow);
    resize(560, 480);

    if (hints) {
        hints->add(m_grid, QStringLiteral(" Lista dostaw spełniających ustawione warunki "
                                          "filtrujące (daty, dostawca, dokument)."));
        hints->add(m_print, QStringLiteral(" Kliknij by wydrukować listę dostaw(y)."));
    }

    // Supplier names are shown and found as they are stored; the lists are filled before they
    // are followed, so that the rows are read once.
    const bool read = PickingLists::fillSuppliers(m_supplier, database, true);
    connect(m_fromCalendar, &QToolButton::clicked, this,
            [this] { pickDate(m_from, m_fromCalendar); });
    connect(m_toCalendar, &QToolButton::clicked, this, [this] { pickDate(m_to, m_toCalendar); });
    connect(m_supplier, &QComboBox::currentIndexChanged, this,
            &DeliveryRegisterWindow::supplierChosen);
    connect(m_print, &QPushButton::clicked, this, &DeliveryRegisterWindow::print);
    connect(m_document, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            redisplay();
    });

    PickingLists::choose(m_supplier, supplierId);
    supplierChosen();
    const int documentRowIndex = m_document->findText(document, Qt::MatchExactly);
    if (!document.isEmpty() && documentRowIndex > 0)
        m_document->setCurrentIndex(documentRowIndex);
    if (!read)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać listy dostawców"), database));
    m_supplier->setFocus();
}

void DeliveryRegisterWindow::pickDate(QLineEdit *field, QToolButton *button)
{
    if (DatePicker::pickInto(field, button))
        redisplay();
}

void DeliveryRegisterWindow::supplierChosen()
{
    if (m_filling)
        return;
    const std::optional<QStringList> documents =
        DeliveryRegister::documents(m_database, PickingLists::chosenKey(m_supplier));
    m_filling = true;
    m_document->clear();
    m_document->addItem(QStringLiteral(" "));
    m_document->addItems(documents.value_or(QStringList()));
    m_document->setCurrentIndex(0);
    m_filling = false;
    if (!documents)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać listy dokumentów"), m_database));
    redisplay();
}

DeliveryRegister::Filter DeliveryRegisterWindow::filter() const
{
    DeliveryRegister::Filter filter;
    filter.from = Dates::fromText(m_from->text());
    filter.to = Dates::fromText(m_to->text());
    filter.supplierId = PickingLists::chosenKey(m_supplier);
    if (m_document->currentIndex() > 0)
        filter.document = m_document->currentText();
    return filter;
}

void DeliveryRegisterWindow::print()
{
    DeliveryDocumentsReport::Selection selection{filter(), QString()};
    if (selection.filter.supplierId)
        selection.supplierName = m_supplier->currentText();
    QStringList documents;
    for (int entry = 1; entry < m_document->count(); ++entry)
        documents << m_document->itemText(entry);
    DeliveryPreview::show(m_database, m_prompter, selection, documents, m_hints, this);
}

void DeliveryRegisterWindow::redisplay()
{
    const DeliveryRegister::Filter filter = this->filter();
    const std::optional<QList<DeliveryRegister::Line>> lines =
        DeliveryRegister::lines(m_database, filter);
    // A list that could not be read must not pass for a period without deliveries.
    m_model->setRecords(lines.value_or(QList<DeliveryRegister::Line>()));
    // Every column whole beside the scroll bar a busy month brings: the window widens with them.
    m_grid->setMinimumWidth(m_grid->naturalWidth());
    m_total->setText(
        lines ? Numbers::format(DeliveryRegister::total(*lines), Numbers::Format::Grouped2)
              : QString());
    const bool oneDocument = !filter.document.isEmpty();
    m_dateLabel->setVisible(oneDocument);
    m_date->setVisible(oneDocument);
    m_date->setText(oneDocument && lines && !lines->isEmpty() ? lines->first().date : QString());
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    if (!lines)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać rejestru dostaw"), m_database));
}
