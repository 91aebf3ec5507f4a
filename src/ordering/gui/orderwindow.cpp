#include "ordering/gui/orderwindow.h"

#include "core/gui/dialogkeys.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "ordering/gui/quantitydialog.h"
#include "reports/gui/orderpreview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

OrderWindow::OrderWindow(Database &database, Prompter &prompter, bool planning, HintBar *hints,
                         QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_hints(hints)
{
    setObjectName(QStringLiteral("Zamawianie"));
    setWindowTitle(QStringLiteral("Zamów"));

    m_supplier = new QComboBox(this);
    m_supplier->setObjectName(QStringLiteral("supplierFilter"));
    m_supplier->setMinimumWidth(300);

    m_productModel = new RecordTableModel<OrderList::Product>(OrderList::productLayout(), this);
    m_productGrid = new GridView(this);
    m_productGrid->setObjectName(QStringLiteral("productList"));
    m_productGrid->setTableModel(m_productModel, 600);
    m_rowModel = new RecordTableModel<OrderList::Row>(OrderList::rowLayout(), this);
    m_rowGrid = new GridView(this);
    m_rowGrid->setObjectName(QStringLiteral("orderList"));
    m_rowGrid->setTableModel(m_rowModel, 600);
    m_rowGrid->setEmptyHint(QStringLiteral(
        "Zamówienie jest puste. Wybierz produkt z listy po lewej i dodaj go przyciskiem >>."));
    for (GridView *grid : {m_productGrid, m_rowGrid})
        grid->setMinimumSize(390, 420);

    m_productSearch = new QLineEdit(this);
    m_productSearch->setObjectName(QStringLiteral("productSearch"));
    m_rowSearch = new QLineEdit(this);
    m_rowSearch->setObjectName(QStringLiteral("orderSearch"));
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removeRowButton"));
    m_remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    m_remove->setAutoRaise(true);

    m_add = button(QStringLiteral(">>"), QStringLiteral("addButton"), this);
    m_add->setFixedWidth(40);
    m_missing = button(QStringLiteral("&Dodaj brakujące produkty z zaplanowanych karmilonów"),
                       QStringLiteral("addMissingButton"), this);
    m_removeOrdered = button(QStringLiteral("&Usuń wszystkie zamówione produkty"),
                             QStringLiteral("removeOrderedButton"), this);
    m_print = button(QStringLiteral("&Drukuj"), QStringLiteral("printButton"), this);
    m_close = button(QStringLiteral("&Zakończ"), QStringLiteral("closeButton"), this);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filtruj wg dostawcy:"), this));
    filterRow->addWidget(m_supplier);
    filterRow->addStretch(1);

    auto *lists = new QGridLayout;
    lists->addWidget(title(QStringLiteral("Magazyn"), this), 0, 0);
    lists->addWidget(title(QStringLiteral("Zamówienie"), this), 0, 2);
    lists->addWidget(m_productGrid, 1, 0);
    lists->addWidget(m_add, 1, 1, Qt::AlignVCenter);
    lists->addWidget(m_rowGrid, 1, 2);
    lists->addWidget(m_productSearch, 2, 0);
    auto *rowSearch = new QHBoxLayout;
    rowSearch->addWidget(m_rowSearch, 1);
    rowSearch->addWidget(m_remove);
    lists->addLayout(rowSearch, 2, 2);

    auto *actions = new QHBoxLayout;
    actions->addWidget(m_missing);
    actions->addWidget(m_removeOrdered);
    actions->addStretch(1);
    actions->addWidget(m_print);
    actions->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addLayout(lists, 1);
    layout->addLayout(actions);

    if (hints) {
        hints->add(m_productGrid, QStringLiteral(" Lista magazynowa - aktualne stany."));
        hints->add(m_add, QStringLiteral(" Dodaj do zamówienia pozycję z magazynu."));
        hints->add(m_rowGrid, QStringLiteral(" Lista zamawianych produktów."));
        hints->add(m_missing,
                   QStringLiteral(" Kliknij by dodać do listy zamawianych produktów, brakujące "
                                  "produkty zaplanowanych karmilonów."));
        hints->add(m_productSearch, QStringLiteral(" Wpisz by szukać w magazynie produktow."));
        hints->add(m_rowSearch, QStringLiteral(" Wpisz by szukać w zamówieniach."));
        hints->add(m_remove, QStringLiteral(" Kliknij by usunąć wskazany produkt z listy "
                                            "zawawianych produktów."));
        hints->add(m_removeOrdered,
                   QStringLiteral(" Kliknij by usunąć z listy zamawianych produktów, produkty już "
                                  "zamówione."));
        hints->add(m_print, QStringLiteral(" Kliknij by wydrukować zamówienie(a)."));
    }

    // No entry is chosen on opening: the whole list shows.
    const std::optional<QList<OrderList::FilterEntry>> entries = OrderList::filterEntries(database);
    m_entries = entries.value_or(OrderList::fixedFilterEntries());
    for (const OrderList::FilterEntry &entry : m_entries)
        m_supplier->addItem(entry.text);
    m_supplier->setCurrentIndex(-1);
    m_missing->setVisible(planning);

    connect(m_supplier, &QComboBox::currentIndexChanged, this, &OrderWindow::filterChosen);
    connect(m_add, &QPushButton::clicked, this, &OrderWindow::addProduct);
    connect(m_productGrid, &QAbstractItemView::doubleClicked, this, &OrderWindow::addProduct);
    connect(m_rowGrid, &QAbstractItemView::doubleClicked, this, &OrderWindow::changeRow);
    connect(m_remove, &QToolButton::clicked, this, &OrderWindow::removeRow);
    connect(m_removeOrdered, &QPushButton::clicked, this, &OrderWindow::removeOrdered);
    connect(m_missing, &QPushButton::clicked, this, &OrderWindow::addMissing);
    connect(m_print, &QPushButton::clicked, this, &OrderWindow::print);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_productSearch, &QLineEdit::textChanged, this, &OrderWindow::search);
    connect(m_rowSearch, &QLineEdit::textChanged, this, &OrderWindow::search);
    connect(m_rowGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_rememberedRow = current.row();
            });

    showProducts();
    showRows();
    if (!entries)
        m_prompter.notify(failureMessage(QStringLiteral("odczytać listy dostawców"), database));
    setFixedSize(sizeHint());
    DialogKeys::withoutDefaultButton(*this);
}

OrderList::FilterEntry OrderWindow::chosenEntry() const
{
    const int index = m_supplier->currentIndex();
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : m_entries.first();
}

void OrderWindow::filterChosen()
{
    showProducts();
    showRows();
}

void OrderWindow::showProducts(std::optional<int> current)
{
    const std::optional<QList<OrderList::Product>> products =
        OrderList::products(m_database, chosenEntry().filter);
    // A list that could not be read must not pass for a store without products.
    m_productModel->setRecords(products.value_or(QList<OrderList::Product>()));
    // Every column whole, the figures widened to the largest: the window grows with them.
    m_productGrid->setMinimumWidth(std::max(390, m_productGrid->naturalWidth()));
    if (!products) {
        m_prompter.notify(failureMessage(QStringLiteral("odczytać produktów"), m_database));
        return;
    }
    int row = 0;
    for (int i = 0; current && i < products->size(); ++i) {
        if (products->at(i).id == *current)
            row = i;
    }
    m_productGrid->selectRow(row);
}

void OrderWindow::showRows()
{
    const int remembered = m_rememberedRow;
    const std::optional<QList<OrderList::Row>> rows =
        OrderList::rows(m_database, chosenEntry().filter);
    m_rowModel->setRecords(rows.value_or(QList<OrderList::Row>()));
    // Every column whole, the figures widened to the largest: the window grows with them.
    m_rowGrid->setMinimumWidth(std::max(390, m_rowGrid->naturalWidth()));
    if (!rows) {
        m_prompter.notify(failureMessage(QStringLiteral("odczytać zamówienia"), m_database));
        return;
    }
    m_rememberedRow = remembered;
    m_rowGrid->selectRow(std::min(remembered, m_rowModel->rowCount() - 1));
}

void OrderWindow::addProduct()
{
    const int row = m_productGrid->currentRowIndex();
    if (row < 0 || row >= m_productModel->rowCount())
        return;
    const OrderList::Product product = m_productModel->record(row);
    QuantityDialog dialog(
        QString(), product.unit,
        [this, &product](const QString &typed) {
            return OrderList::addByHand(m_database, product.id, typed);
        },
        m_prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        showRows();
}

void OrderWindow::changeRow()
{
    const int row = m_rowGrid->currentRowIndex();
    if (row < 0 || row >= m_rowModel->rowCount())
        return;
    const OrderList::Row order = m_rowModel->record(row);
    // Every digit the row holds, at least two decimals, so that it reads back unchanged.
    QuantityDialog dialog(
        Numbers::entryText(order.quantity), order.unit,
        [this, &order](const QString &typed) {
            return OrderList::changeQuantity(m_database, order.id, typed);
        },
        m_prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        showRows();
}

void OrderWindow::removeRow()
{
    const int row = m_rowGrid->currentRowIndex();
    if (row < 0 || row >= m_rowModel->rowCount())
        return;
    if (const std::optional<Refusal> refusal =
            OrderList::removeRow(m_database, m_rowModel->record(row).id)) {
        notifyRefusal(refusal);
        return;
    }
    showRows();
}

void OrderWindow::removeOrdered()
{
    notifyRefusal(OrderList::removeOrdered(m_database));
    showRows();
}

void OrderWindow::addMissing()
{
    const int row = m_productGrid->currentRowIndex();
    const std::optional<int> current = row >= 0 && row < m_productModel->rowCount()
                                           ? std::optional<int>(m_productModel->keyAt(row))
                                           : std::nullopt;
    const std::optional<Refusal> refusal = OrderList::addMissing(m_database, chosenEntry().filter);
    showProducts(current);
    showRows();
    if (refusal) {
        notifyRefusal(refusal);
        return;
    }
    // Until the window opens again: the lines it counted are marked, a second press adds nothing.
    m_missing->setEnabled(false);
}

void OrderWindow::search(const QString &text)
{
    auto *box = qobject_cast<QLineEdit *>(sender());
    const int product = OrderList::firstContaining(m_productModel->records(), text);
    if (product >= 0)
        m_productGrid->selectRow(product);
    const int order = OrderList::firstContaining(m_rowModel->records(), text);
    if (order >= 0)
        m_rowGrid->selectRow(order);
    if (box) {
        box->setFocus();
        box->setCursorPosition(int(box->text().size()));
    }
}

void OrderWindow::print()
{
    OrderPreview::show(m_database, m_prompter, chosenEntry(), m_entries, m_hints, this);
    // Printing marks the rows ordered.
    showRows();
}

void OrderWindow::notifyRefusal(const std::optional<Refusal> &refusal)
{
    if (refusal)
        m_prompter.notify(refusal->message, MessageKind::Error, Alignment::Center,
                          QStringLiteral("UWAGA !!!"));
}
