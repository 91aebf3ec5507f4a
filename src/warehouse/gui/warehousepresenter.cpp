#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/gui/stocktakingwindow.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/gui/gridview.h"
#include "core/gui/readonlyfield.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "reports/gui/stockpreviews.h"
#include "reports/stockcardreport.h"
#include "settings/settingsrecord.h"
#include "warehouse/deliverycorrection.h"
#include "warehouse/deliveryregister.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/deliverylinecorrectiondialog.h"
#include "warehouse/gui/deliveryregisterwindow.h"
#include "warehouse/gui/producteditordialog.h"
#include "warehouse/gui/stockcorrectiondialog.h"
#include "warehouse/gui/warehousetab.h"
#include "warehouse/gui/wzvatdialog.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

WarehousePresenter::WarehousePresenter(Database &database, Prompter &prompter,
                                       SettingsRecord &settings, WarehouseTab *tab, HintBar *hints,
                                       QObject *parent)
    : QObject(parent), m_database(database), m_prompter(prompter), m_settings(settings), m_tab(tab),
      m_hints(hints)
{
    m_note = new QLabel(tab->stockCard());
    m_note->setObjectName(QStringLiteral("correctionNote"));
    m_note->setAutoFillBackground(true);
    ReadOnlyField::paint(m_note);
    m_note->setFrameShape(QFrame::Box);
    m_note->setMargin(3);
    m_note->hide();

    GridView *list = tab->stockList();
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    rowChanged(current.row());
            });
    connect(tab->searchField(), &QLineEdit::textChanged, this, &WarehousePresenter::search);
    connect(tab->stockCard(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { cardClicked(index.row()); });
    connect(tab->stockCard(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_note->text().isEmpty())
            return;
        m_note->adjustSize();
        m_note->move(m_tab->stockCard()->mapFromGlobal(QCursor::pos()));
        m_note->show();
        m_note->raise();
    });
    connect(tab->button(QStringLiteral("deliveryButton")), &QPushButton::clicked, this,
            &WarehousePresenter::receiveDelivery);
    connect(tab->button(QStringLiteral("editProductButton")), &QPushButton::clicked, this,
            &WarehousePresenter::editProduct);
    connect(tab->button(QStringLiteral("deleteProductButton")), &QPushButton::clicked, this,
            &WarehousePresenter::deleteProduct);
    connect(tab->button(QStringLiteral("correctionButton")), &QPushButton::clicked, this,
            &WarehousePresenter::correctStock);
    connect(tab->button(QStringLiteral("registerButton")), &QPushButton::clicked, this,
            &WarehousePresenter::showDeliveryRegister);
    connect(tab->button(QStringLiteral("editDeliveryButton")), &QPushButton::clicked, this,
            &WarehousePresenter::correctDeliveryLine);
    connect(tab->button(QStringLiteral("wzToVatButton")), &QPushButton::clicked, this,
            &WarehousePresenter::renameDeliveryNote);
    connect(tab->button(QStringLiteral("stocktakingButton")), &QPushButton::clicked, this,
            &WarehousePresenter::takeStock);
    QMenu *reports = tab->button(QStringLiteral("printStockButton"))->menu();
    connect(reports->findChild<QAction *>(QStringLiteral("stockReportAction")), &QAction::triggered,
            this, &WarehousePresenter::printStock);
    connect(reports->findChild<QAction *>(QStringLiteral("cardReportAction")), &QAction::triggered,
            this, &WarehousePresenter::printCard);
}

std::optional<int> WarehousePresenter::currentProduct() const
{
    const int row = m_tab->stockList()->currentRowIndex();
    if (row < 0 || row >= m_tab->stockModel()->rowCount())
        return std::nullopt;
    return m_tab->stockModel()->keyAt(row);
}

bool WarehousePresenter::showStockList()
{
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(m_database);
    if (!list) {
        // An empty grid and a total of 0,00 would pass for an empty store.
        m_tab->stockModel()->setRecords({});
        m_tab->valueField()->clear();
        m_prompter.notify(
            failureMessage(QStringLiteral("odczytać stanów magazynowych"), m_database));
        return false;
    }
    m_tab->stockModel()->setRecords(list->items);
    m_tab->valueField()->setText(Numbers::format(list->totalValue, Numbers::Format::Grouped2));
    return true;
}

void WarehousePresenter::refill()
{
    if (!showStockList() || m_tab->stockModel()->rowCount() == 0) {
        m_tab->cardModel()->setRecords({});
        m_tab->applyModes();
        return;
    }
    // Selecting the row after the reset shows its card (the current row always changes).
    m_tab->stockList()->selectRow(std::min(m_rememberedRow, m_tab->stockModel()->rowCount() - 1));
}

void WarehousePresenter::rowChanged(int row)
{
    m_rememberedRow = row;
    showCard();
}

void WarehousePresenter::showCard()
{
    m_note->hide();
    m_note->clear();
    const std::optional<int> product = currentProduct();
    std::optional<QList<StockLedger::CardLine>> card =
        product ? StockLedger::stockCard(m_database, *product) : QList<StockLedger::CardLine>();
    m_tab->cardModel()->setRecords(card.value_or(QList<StockLedger::CardLine>()));
    m_tab->applyModes();
    if (!card)
        m_prompter.notify(
            failureMessage(QStringLiteral("odczytać kartoteki produktu"), m_database));
    if (m_tab->cardModel()->rowCount() > 0) {
        m_tab->stockCard()->selectRow(0);
        cardClicked(0);
    }
}

void WarehousePresenter::search(const QString &text)
{
    const int row = ProductCatalogue::findFirstContaining(m_tab->stockModel()->records(), text);
    if (row < 0)
        return;
    m_tab->stockList()->selectRow(row);
    m_tab->searchField()->setFocus();
    m_tab->searchField()->setCursorPosition(static_cast<int>(text.size()));
}

void WarehousePresenter::cardClicked(int row)
{
    m_note->hide();
    m_note->setText(row >= 0 && row < m_tab->cardModel()->rowCount()
                        ? StockLedger::remarksOf(m_database, m_tab->cardModel()->record(row).id)
                        : QString());
}

void WarehousePresenter::selectProduct(int productId)
{
    const int row = m_tab->stockModel()->rowOfKey(productId);
    if (row >= 0)
        m_tab->stockList()->selectRow(row);
}

void WarehousePresenter::receiveDelivery()
{
    DeliveryDialog dialog(m_database, m_prompter, QDate::currentDate(), m_hints, m_tab->window());
    connect(&dialog, &DeliveryDialog::lineRecorded, this, [this](int productId) {
        showStockList();
        selectProduct(productId);
        // Behind the dialog the card shows the newest movements by creation, under its own headers.
        const std::optional<QList<StockLedger::CardLine>> card =
            StockLedger::recentCard(m_database, productId);
        m_tab->cardModel()->setLayout(StockLedger::recentCardLayout());
        m_tab->cardModel()->setRecords(card.value_or(QList<StockLedger::CardLine>()));
        m_tab->applyModes();
        if (!card)
            m_prompter.notify(
                failureMessage(QStringLiteral("odczytać kartoteki produktu"), m_database));
    });
    dialog.exec();
    m_tab->cardModel()->setLayout(StockLedger::cardLayout());
    if (dialog.anyLineRecorded()) {
        emit stockChanged();
        emit productsChanged();
    }
    refill();
}

void WarehousePresenter::editProduct()
{
    const std::optional<int> product = currentProduct();
    if (!product)
        return;
    ProductEditorDialog dialog(m_database, m_prompter, *product, m_tab->window());
    if (dialog.exec() == QDialog::Accepted) {
        refill();
        emit productsChanged();
    }
}

void WarehousePresenter::deleteProduct()
{
    const std::optional<int> product = currentProduct();
    if (!product)
        return;
    if (const std::optional<QString> refusal =
            ProductCatalogue::deletionRefusal(m_database, *product, m_settings.planning())) {
        m_prompter.notify(*refusal, MessageKind::Default, Alignment::Center);
        return;
    }
    if (!m_prompter.ask(ProductCatalogue::deleteQuestion, MessageKind::Default, Alignment::Center,
                        QStringLiteral("UWAGA !!!")))
        return;
    if (!ProductCatalogue::remove(m_database, *product))
        m_prompter.notify(failureMessage(QStringLiteral("usunąć produktu"), m_database),
                          MessageKind::Default, Alignment::Center);
    else
        emit productsChanged();
    refill();
}

void WarehousePresenter::takeStock()
{
    StocktakingWindow window(m_database, m_prompter, QDate::currentDate(), m_tab->window());
    window.exec();
    if (window.posted()) {
        emit stockChanged();
        refill();
    }
}

void WarehousePresenter::correctStock()
{
    const std::optional<int> product = currentProduct();
    if (!product)
        return;
    const std::optional<ProductCatalogue::Product> details =
        ProductCatalogue::product(m_database, *product);
    StockCorrectionDialog dialog(m_database, m_prompter, *product,
                                 details ? details->name : QString(), QDate::currentDate(),
                                 m_tab->window());
    if (dialog.exec() == QDialog::Accepted)
        refill();
}

std::optional<StockLedger::CardLine> WarehousePresenter::selectedMovement() const
{
    const int row = m_tab->stockCard()->currentRowIndex();
    if (row < 0 || row >= m_tab->cardModel()->rowCount())
        return std::nullopt;
    return m_tab->cardModel()->record(row);
}

void WarehousePresenter::showDeliveryRegister()
{
    // The register opens on the month, supplier and document of the selected movement.
    const std::optional<StockLedger::CardLine> movement = selectedMovement();
    QDate day = movement ? Dates::fromText(movement->date) : QDate();
    if (!day.isValid())
        day = QDate::currentDate();
    DeliveryRegisterWindow window(
        m_database, m_prompter, day,
        movement ? DeliveryRegister::supplierOf(m_database, movement->id) : std::nullopt,
        movement ? movement->document : QString(), m_hints, m_tab->window());
    window.exec();
}

void WarehousePresenter::correctDeliveryLine()
{
    const std::optional<int> product = currentProduct();
    if (!product || m_tab->cardModel()->rowCount() == 0)
        return;
    m_tab->stockCard()->selectRow(0);
    cardClicked(0);
    const std::variant<std::monostate, Refusal, DeliveryCorrection::DeliveryLine> newest =
        DeliveryCorrection::newestDelivery(m_database, *product);
    if (const auto *refusal = std::get_if<Refusal>(&newest)) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        return;
    }
    const auto *line = std::get_if<DeliveryCorrection::DeliveryLine>(&newest);
    if (!line)
        return;
    DeliveryLineCorrectionDialog dialog(m_database, m_prompter, *line, m_tab->window());
    if (dialog.exec() == QDialog::Accepted)
        refill();
}

void WarehousePresenter::renameDeliveryNote()
{
    const std::optional<StockLedger::CardLine> movement = selectedMovement();
    const QString note = movement ? movement->document : QString();
    if (const std::optional<Refusal> refusal = DeliveryCorrection::renameRefusal(note)) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        return;
    }
    WzVatDialog dialog(m_database, m_prompter, note, m_tab->window());
    if (dialog.exec() == QDialog::Accepted)
        showCard();
}

void WarehousePresenter::printStock()
{
    StockPreviews::showStockStatus(m_database, m_prompter, m_tab);
    refill();
}

void WarehousePresenter::printCard()
{
    const std::optional<int> product = currentProduct();
    if (!product) {
        m_prompter.notify(StockCardReport::emptyMessage, MessageKind::Default, Alignment::Left);
        return;
    }
    StockPreviews::showStockCard(m_database, m_prompter, *product, m_tab->stockModel()->records(),
                                 m_tab);
}
