#include "menus/gui/menuissuedialog.h"

#include "core/gui/dialogkeys.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/readonlyfield.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "menus/gui/coststrip.h"
#include "menus/gui/figurefield.h"
#include "menus/gui/ratestrip.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QStringList nutritionCaptions{QStringLiteral("Energia:                 [kcal]"),
                                    QStringLiteral("Białko:               [g]"),
                                    QStringLiteral("Tłuszcze:               [g]"),
                                    QStringLiteral("Węglowodany:                 [g]")};

// A product the store cannot cover: a yellow warning triangle.
QPixmap shortageMarker()
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 1));
    painter.setBrush(QColor(0xff, 0xc8, 0x00));
    painter.drawPolygon(QPolygonF{QPointF(7, 1), QPointF(13, 13), QPointF(1, 13)});
    painter.setPen(QPen(Qt::black, 1.6));
    painter.drawLine(QPointF(7, 5), QPointF(7, 9));
    painter.drawPoint(QPointF(7, 11.2));
    return pixmap;
}

// The warning stands at the right of the name cell, not before the running number.
class IssueLinesModel : public RecordTableModel<MenuIssue::Line>
{
public:
    using RecordTableModel::RecordTableModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole)
            return index.isValid() && index.column() == 1 && rowMarked(index.row())
                       ? QVariant(m_marker)
                       : QVariant();
        return RecordTableModel::data(index, role);
    }

private:
    QPixmap m_marker = shortageMarker();
};

class RightPicture : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

} // namespace

MenuIssueDialog::MenuIssueDialog(MenuIssue &issue, Prompter &prompter,
                                 const std::array<std::optional<QString>, 3> &mealNames,
                                 HintBar *hints, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_issue(issue),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("WydajZMag"));
    setWindowTitle(QStringLiteral("Wydaj z magazynu"));
    const MenuRegister::Menu &menu = issue.menu();

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Karmilon na dzień:"), this));
    QLineEdit *date = FigureField::create(QStringLiteral("dateField"), 100, this);
    date->setAlignment(Qt::AlignLeft);
    date->setText(menu.date);
    dateRow->addWidget(date);
    dateRow->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addLayout(dateRow);
    for (int m = 0; m < 3; ++m) {
        if (!mealNames[m])
            continue;
        auto *frame = new QGroupBox(*mealNames[m], this);
        frame->setObjectName(QStringLiteral("mealFrame%1").arg(m + 1));
        auto *dishes = new QPlainTextEdit(menu.dishes[m], frame);
        dishes->setObjectName(QStringLiteral("dishes%1").arg(m + 1));
        dishes->setReadOnly(true);
        ReadOnlyField::paint(dishes);
        dishes->setFixedHeight(40);
        auto *counts = new QHBoxLayout;
        counts->addWidget(new QLabel(QStringLiteral("Liczba posiłków dla dzieci:"), frame));
        QLineEdit *children =
            FigureField::create(QStringLiteral("children%1").arg(m + 1), 50, frame);
        children->setText(QString::number(menu.children[m]));
        counts->addWidget(children);
        counts->addSpacing(12);
        counts->addWidget(new QLabel(QStringLiteral("personelu:"), frame));
        QLineEdit *staff = FigureField::create(QStringLiteral("staff%1").arg(m + 1), 50, frame);
        staff->setText(QString::number(menu.staff[m]));
        counts->addWidget(staff);
        counts->addStretch(1);
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(dishes);
        frameLayout->addLayout(counts);
        left->addWidget(frame);
    }
    // Each caption holds a gap for its value: the name, the value, then the unit.
    auto *nutrition = new QGroupBox(this);
    nutrition->setObjectName(QStringLiteral("nutritionFrame"));
    auto *nutritionGrid = new QGridLayout(nutrition);
    for (int k = 0; k < 4; ++k) {
        const QString caption = nutritionCaptions.at(k);
        const qsizetype gap = caption.indexOf(QLatin1Char(' '));
        QLineEdit *value =
            FigureField::create(QStringLiteral("nutritionValue%1").arg(k), 90, nutrition);
        value->setText(Numbers::format(menu.nutrition[k], Numbers::Format::Grouped1));
        nutritionGrid->addWidget(new QLabel(caption.left(gap), nutrition), k, 0);
        nutritionGrid->addWidget(value, k, 1);
        nutritionGrid->addWidget(new QLabel(caption.mid(gap).trimmed(), nutrition), k, 2);
    }
    nutritionGrid->setColumnStretch(3, 1);
    left->addWidget(nutrition);
    left->addStretch(1);

    // Right: the cost strip, the lines and their value.
    m_costStrip = new CostStrip(mealNames, CostStrip::Look::Issue, this);

    m_model = new IssueLinesModel(MenuIssue::layout(), this);
    m_lines = new GridView(this);
    m_lines->setObjectName(QStringLiteral("issueLines"));
    m_lines->setTableModel(m_model);
    m_lines->setItemDelegateForColumn(1, new RightPicture(m_lines));
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += m_lines->columnWidth(c);
    m_lines->setFixedWidth(width + m_lines->verticalScrollBar()->sizeHint().width() + 4);
    m_prices = new QListWidget(this);
    m_prices->setObjectName(QStringLiteral("priceList"));
    m_prices->hide();

    m_total = FigureField::create(QStringLiteral("totalValue"), 100, this);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("Wartość:"), this));
    totalRow->addWidget(m_total);

    m_confirm = new QPushButton(QStringLiteral("&Wydaj"), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    auto *cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(m_costStrip);
    m_rate = new RateStrip(issue.database(), this);
    rightColumn->addWidget(m_rate);
    rightColumn->addWidget(m_lines, 1);
    rightColumn->addLayout(totalRow);
    rightColumn->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(rightColumn, 1);
    resize(sizeHint().width(), Twips::toPixels(7800));

    connect(m_confirm, &QPushButton::clicked, this, &MenuIssueDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lines, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { lineChosen(index.row()); });
    connect(m_prices, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { priceChosen(m_prices->row(item)); });
    connect(m_prices, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { priceChosen(m_prices->row(item)); });
    if (hints)
        hints->add(m_lines,
                   QStringLiteral(" Lista niezbędnych produktów (ikona w polu nazwy oznacza zbyt "
                                  "małe stany magazynowe by wydać zaplanowany posiłek)."));
    // Return in the grid or the price list must not confirm the issue: only a click or
    // Alt+W does.
    DialogKeys::withoutDefaultButton(*this);
    refresh();
}

void MenuIssueDialog::refresh()
{
    const int row = std::max(0, m_lines->currentRowIndex());
    const std::variant<Refusal, MenuIssue::View> read = m_issue.view();
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showRefusal(*refusal, this, m_prompter);
        m_model->setRecords({});
        m_confirm->setEnabled(false);
        return;
    }
    const MenuIssue::View &view = std::get<MenuIssue::View>(read);
    m_model->setRecords(view.lines);
    m_lines->selectRow(row);
    // While a product is short the figures would be of a menu that cannot be issued.
    const std::optional<NutritionCost::IssueFigures> figures = view.shownFigures();
    if (!figures) {
        m_costStrip->clear();
    } else {
        std::array<QString, 3> mealCosts;
        for (int m = 0; m < 3; ++m)
            mealCosts[m] = Numbers::format(figures->portionCost[m], Numbers::Format::Plain2);
        m_costStrip->showCosts(mealCosts,
                               Numbers::format(figures->portion, Numbers::Format::Plain2));
    }
    m_total->setText(figures ? Numbers::format(figures->total, Numbers::Format::Grouped2)
                             : QString());
    m_rate->showDay(figures ? m_issue.menu().date : QString(), view.figures.portionCost);
    m_confirm->setEnabled(!view.shortage);
}

void MenuIssueDialog::lineChosen(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const MenuIssue::Line &line = m_model->record(row);
    if (line.productShortfall) {
        m_prompter.notify(MenuIssue::shortageMessage(line), MessageKind::Information,
                          Alignment::Center);
        return;
    }
    const std::variant<Refusal, QList<float>> offered = m_issue.prices(line);
    if (const auto *refusal = std::get_if<Refusal>(&offered)) {
        m_prompter.notify(refusal->message, MessageKind::Information, Alignment::Center);
        return;
    }
    m_offered = std::get<QList<float>>(offered);
    m_pricedRow = row;
    m_prices->clear();
    for (const float price : std::as_const(m_offered)) {
        auto *item = new QListWidgetItem(Numbers::format(price, Numbers::Format::Grouped5));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_prices->addItem(item);
    }
    const qsizetype current = m_offered.indexOf(Numbers::roundTo(line.price, 5));
    m_prices->setCurrentRow(static_cast<int>(std::max<qsizetype>(current, 0)));
    // Over the row's price cell, as many rows as it takes, ending where the price column ends:
    // a list wider than the column grows to the left, over the name, and never covers the
    // quantity beside the price.
    const QRect cell = m_lines->visualRect(m_model->index(row, 3));
    const QPoint topLeft = m_lines->viewport()->mapTo(this, cell.topLeft());
    const int rowHeight = std::max(cell.height(), m_prices->sizeHintForRow(0));
    const int width =
        std::max(cell.width(), m_prices->sizeHintForColumn(0) + 2 * m_prices->frameWidth() + 4);
    const QPoint gridLeft = m_lines->viewport()->mapTo(this, QPoint(0, 0));
    const int left = std::max(gridLeft.x(), topLeft.x() + cell.width() - width);
    m_prices->setGeometry(left, topLeft.y(), width,
                          rowHeight * static_cast<int>(m_offered.size()) + 4);
    m_prices->show();
    m_prices->raise();
    m_prices->setFocus();
    m_lines->setEnabled(false);
}

void MenuIssueDialog::priceChosen(int index)
{
    if (m_pricedRow < 0 || index < 0 || index >= m_offered.size())
        return;
    const MenuIssue::Line line = m_model->record(m_pricedRow);
    m_prices->hide();
    m_lines->setEnabled(true);
    m_pricedRow = -1;
    if (const std::optional<Refusal> refusal = m_issue.changePrice(line, m_offered.at(index)))
        showRefusal(*refusal, this, m_prompter);
    refresh();
    m_lines->setFocus();
}

void MenuIssueDialog::confirm()
{
    if (const std::optional<Refusal> refusal = m_issue.confirm()) {
        if (!refusal->message.isEmpty())
            showRefusal(*refusal, this, m_prompter);
        // A failed confirmation has rolled the issue back: nothing is left to show.
        if (!m_issue.isOpen())
            reject();
        return;
    }
    accept();
}
