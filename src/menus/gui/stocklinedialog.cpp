#include "menus/gui/stocklinedialog.h"

#include "core/gui/gridview.h"
#include "core/gui/readonlyfield.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/sharedroutines.h"
#include "core/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StockLineDialog::StockLineDialog(Prompter &prompter,
                                 const std::array<std::optional<QString>, 3> &mealNames,
                                 bool perMeal, const QString &unit, int round,
                                 const QList<MenuComposer::StockPrice> &prices, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_round(round), m_perMeal(perMeal)
{
    setObjectName(QStringLiteral("DodajDoKB"));
    setWindowTitle(QStringLiteral("Dodaj pozycję do karmilonu"));

    m_model =
        new RecordTableModel<MenuComposer::StockPrice>(MenuComposer::stockPriceLayout(), this);
    m_model->setRecords(prices);
    m_prices = new GridView(this);
    m_prices->setObjectName(QStringLiteral("priceList"));
    m_prices->setTableModel(m_model, 300);
    m_prices->setFixedWidth(Twips::toPixels(5355));
    m_prices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as its rows, so that every price shows at once.
    const int rows = std::max(1, m_model->rowCount());
    m_prices->setFixedHeight(m_prices->horizontalHeader()->height() +
                             rows * (m_prices->verticalHeader()->defaultSectionSize() + 1) + 4);

    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(MenuComposer::quantityField);
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setFixedWidth(100);
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->setReadOnly(true);
    m_price->setFocusPolicy(Qt::NoFocus);
    m_price->setAlignment(Qt::AlignRight);
    m_price->setFixedWidth(100);
    ReadOnlyField::paint(m_price);
    m_meal = new QComboBox(this);
    m_meal->setObjectName(MenuComposer::mealField);
    for (int meal = 0; meal < 3; ++meal) {
        if (mealNames[meal])
            m_meal->addItem(*mealNames[meal], meal);
    }
    m_meal->setCurrentIndex(m_meal->count() == 1 ? 0 : -1);

    auto *fields = new QGridLayout;
    auto *quantityRow = new QHBoxLayout;
    quantityRow->addWidget(m_quantity);
    quantityRow->addWidget(new QLabel(unit, this));
    quantityRow->addStretch(1);
    fields->addWidget(new QLabel(QStringLiteral("Ile pobrać:"), this), 0, 0);
    fields->addLayout(quantityRow, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Cena:"), this), 1, 0);
    fields->addWidget(m_price, 1, 1, Qt::AlignLeft);
    auto *mealLabel = new QLabel(QStringLiteral("Przeznaczenie (posiłek):"), this);
    fields->addWidget(mealLabel, 2, 0);
    fields->addWidget(m_meal, 2, 1);
    mealLabel->setVisible(perMeal);
    m_meal->setVisible(perMeal);

    auto *add = new QPushButton(QStringLiteral("&Dodaj"), this);
    add->setObjectName(QStringLiteral("addButton"));
    auto *cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addStretch(1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_prices, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
    setFixedSize(std::max(Twips::toPixels(10035), layout->sizeHint().width()),
                 std::max(Twips::toPixels(1875), m_prices->height() + Twips::toPixels(415)));

    connect(add, &QPushButton::clicked, this, &StockLineDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_prices->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    choosePrice(current.row());
            });
    // Leaving the quantity shows it as it will be taken: by the product's rounding step.
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<float> typed = Numbers::parse(m_quantity->text()))
            m_quantity->setText(Numbers::plainText(SharedRoutines::roundQuantity(*typed, m_round)));
    });
    if (m_model->rowCount() > 0)
        m_prices->selectRow(0);
    m_quantity->setFocus();
}

void StockLineDialog::choosePrice(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_price->setText(Numbers::format(m_model->record(row).price, Numbers::Format::Grouped5));
    m_quantity->setFocus();
}

float StockLineDialog::quantity() const
{
    return Numbers::parse(m_quantity->text()).value_or(0);
}

int StockLineDialog::meal() const
{
    return m_perMeal ? m_meal->currentData().toInt() : 0;
}

float StockLineDialog::price() const
{
    const int row = m_prices->currentRowIndex();
    return row >= 0 && row < m_model->rowCount() ? m_model->record(row).price : 0.0f;
}

void StockLineDialog::confirm()
{
    // Nothing in stock at any price: there is nothing to add.
    const int row = m_prices->currentRowIndex();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    if (const std::optional<Refusal> refusal =
            MenuComposer::issuedLineRefusal(m_quantity->text(), m_perMeal, m_meal->currentText(),
                                            m_round, m_model->record(row).available)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
