#include "menus/gui/menucomposerwindow.h"

#include "core/database.h"
#include "core/gui/datefield.h"
#include "core/gui/datepicker.h"
#include "core/gui/dialogkeys.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/pictures.h"
#include "core/gui/readonlyfield.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/recordtablemodel.h"
#include "core/twips.h"
#include "menus/gui/coststrip.h"
#include "menus/gui/dayrow.h"
#include "menus/gui/linegrid.h"
#include "menus/gui/mealallergenlabel.h"
#include "menus/gui/mealnutritiontable.h"
#include "menus/gui/menulinedialog.h"
#include "menus/gui/ratestrip.h"
#include "menus/gui/stocklinedialog.h"
#include "menus/mealtemplates.h"
#include "menus/menuallergens.h"
#include "settings/settingsrecord.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

MenuComposerWindow::MenuComposerWindow(Database &database, Prompter &prompter,
                                       const SettingsRecord &settings, const QString &date,
                                       HintBar *hints, QWidget *parent)
    : MenuComposerWindow(database, prompter, settings, date, MenuComposer::Mode::Planning, hints,
                         parent)
{
}

MenuComposerWindow::~MenuComposerWindow() = default;

MenuComposerWindow::MenuComposerWindow(Database &database, Prompter &prompter,
                                       const SettingsRecord &settings, const QString &date,
                                       MenuComposer::Mode mode, HintBar *hints, QWidget *parent)
    : QDialog(parent), m_database(database),
      m_prompter(prompter), m_names{settings.mealName(1), settings.mealName(2),
                                    settings.mealName(3)},
      m_composer(database, m_names, mode,
                 mode == MenuComposer::Mode::Planning || settings.perMeal()),
      m_perMeal(mode == MenuComposer::Mode::Issuing && settings.perMeal())
{
    setObjectName(issuing() ? QStringLiteral("NowyKarmilonB") : QStringLiteral("NowyKarmilon"));
    setWindowTitle(QStringLiteral("Karmilon na dzień "));
    setFixedSize(Twips::toPixels(13935) + 120, Twips::toPixels(7515) + 120);

    // Top left: the day.
    const DayRow day(this, MenuComposer::dateField);
    m_date = day.date;
    m_calendar = day.calendar;
    QHBoxLayout *dateRow = day.layout;

    // Left: the two tabs.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("composerTabs"));
    m_tabs->setFixedWidth(Twips::toPixels(6300));
    auto *description = new QWidget(m_tabs);
    auto *warehouse = new QWidget(m_tabs);
    buildDescription(description);
    buildWarehouse(warehouse);
    m_tabs->addTab(description, QStringLiteral("       Opis       "));
    m_tabs->addTab(warehouse, QStringLiteral("   Edytuj karmilon   "));

    // Right: costs, lines and the total.
    m_rightPane = new QWidget(this);
    m_costStrip = new CostStrip(m_names, CostStrip::Look::Composer, m_rightPane);
    // Issuing without meals has one day: only "Porcja:" stays.
    if (issuing() && !m_perMeal)
        m_costStrip->hideMealCosts();
    m_linesModel = new LinesModel(MenuComposer::lineLayout(mode), this);
    m_lineGrid = new LineGrid(QStringLiteral("menuLines"), m_linesModel,
                              issuing() ? QStringLiteral("Całkowity koszt produktów:")
                                        : QStringLiteral("Całkowity, szacunkowy koszt produktów:"),
                              m_rightPane);
    m_lines = m_lineGrid->grid();
    auto *right = new QVBoxLayout(m_rightPane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_costStrip);
    m_rate = new RateStrip(m_database, m_rightPane);
    right->addWidget(m_rate);
    right->addWidget(m_lineGrid, 1);

    // Bottom left: nutrition. Issuing without meals has only the day's figures.
    m_nutrition = new MealNutritionTable(
        m_names, {.dayOnly = issuing() && !m_perMeal, .wideNames = issuing(), .takesFocus = true},
        this);

    m_closedLabel = new QLabel(MenuComposer::closedDayText, this);
    m_closedLabel->setObjectName(QStringLiteral("closedDayLabel"));
    QFont big = m_closedLabel->font();
    big.setPointSize(24);
    m_closedLabel->setFont(big);
    m_closedLabel->setWordWrap(true);
    QPalette red = m_closedLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_closedLabel->setPalette(red);
    m_closedLabel->hide();

    auto *saveButton = new QPushButton(QStringLiteral("&Zapisz"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    auto *finish =
        new QPushButton(issuing() ? QStringLiteral("&Anuluj") : QStringLiteral("Z&akończ"), this);
    finish->setObjectName(issuing() ? QStringLiteral("cancelButton")
                                    : QStringLiteral("finishButton"));
    connect(saveButton, &QPushButton::clicked, this, &MenuComposerWindow::save);
    connect(finish, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(finish);

    auto *grid = new QGridLayout(this);
    grid->addLayout(dateRow, 0, 0);
    grid->addWidget(m_tabs, 1, 0);
    grid->addWidget(m_rightPane, 0, 1, 2, 1);
    grid->addWidget(m_closedLabel, 1, 1);
    grid->addWidget(m_nutrition, 2, 0);
    grid->addLayout(buttons, 2, 1, Qt::AlignBottom);
    grid->setColumnStretch(1, 1);

    connect(m_calendar, &QToolButton::clicked, this, [this] {
        if (DatePicker::pickInto(m_date, m_calendar))
            chooseDate(m_date->text());
    });
    // An issued line cannot be changed, only removed.
    if (!issuing())
        connect(m_lines, &QAbstractItemView::doubleClicked, this,
                &MenuComposerWindow::changeSelectedLine);
    if (hints)
        addHints(*hints);
    if (issuing())
        loadTemplates();
    refreshWarehouse();
    m_tabs->setCurrentIndex(0);
    m_date->setText(date);
    chooseDate(date);
    DialogKeys::withoutDefaultButton(*this);
}

void MenuComposerWindow::buildDescription(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    for (int m = 0; m < 3; ++m) {
        m_frames[m] = new QGroupBox(m_names[m].value_or(QString()), page);
        m_frames[m]->setObjectName(QStringLiteral("mealFrame%1").arg(m + 1));
        m_dishes[m] = new QPlainTextEdit(m_frames[m]);
        m_dishes[m]->setObjectName(MenuComposer::dishesField(m));
        m_dishes[m]->setTabChangesFocus(true);
        m_dishes[m]->setFixedHeight(40);
        m_children[m] = new QLineEdit(QStringLiteral("0"), m_frames[m]);
        m_children[m]->setObjectName(MenuComposer::childrenField(m));
        m_staff[m] = new QLineEdit(QStringLiteral("0"), m_frames[m]);
        m_staff[m]->setObjectName(QStringLiteral("staff%1").arg(m + 1));
        m_asTemplate[m] = new QCheckBox(QStringLiteral("zapisz jako wzorzec"), m_frames[m]);
        m_asTemplate[m]->setObjectName(QStringLiteral("asTemplate%1").arg(m + 1));
        for (QLineEdit *count : {m_children[m], m_staff[m]}) {
            count->setMaxLength(4);
            count->setAlignment(Qt::AlignRight);
            count->setFixedWidth(50);
            connect(count, &QLineEdit::textChanged, this, &MenuComposerWindow::perPortion);
            // A count that is not a whole number reads 0 and shows it once the field is left.
            connect(count, &QLineEdit::editingFinished, this, [count] {
                if (count->text().trimmed() !=
                    QString::number(NutritionCost::readCount(count->text())))
                    count->setText(QString::number(NutritionCost::readCount(count->text())));
            });
        }
        auto *counts = new QHBoxLayout;
        counts->addWidget(new QLabel(QStringLiteral("Liczba posiłków dla dzieci:"), m_frames[m]));
        counts->addWidget(m_children[m]);
        counts->addSpacing(12);
        counts->addWidget(new QLabel(QStringLiteral("personel:"), m_frames[m]));
        counts->addWidget(m_staff[m]);
        counts->addStretch(1);
        auto *frame = new QVBoxLayout(m_frames[m]);
        auto *top = new QHBoxLayout;
        m_allergens[m] = new MealAllergenLabel(m_frames[m]);
        m_allergens[m]->setObjectName(QStringLiteral("allergens%1").arg(m + 1));
        top->addWidget(m_allergens[m]);
        top->addStretch(1);
        top->addWidget(m_asTemplate[m]);
        frame->addLayout(top);
        frame->addWidget(m_dishes[m]);
        frame->addLayout(counts);
        if (issuing()) {
            // The stored descriptions of the meal: previous, next, delete; on the row of the
            // "zapisz jako wzorzec" box, where they take no height from the dish text.
            const std::array<std::pair<QIcon, QString>, 3> kinds{
                std::pair{style()->standardIcon(QStyle::SP_ArrowLeft),
                          QStringLiteral("previousTemplate%1")},
                std::pair{style()->standardIcon(QStyle::SP_ArrowRight),
                          QStringLiteral("nextTemplate%1")},
                std::pair{Pictures::deleteRow(), QStringLiteral("deleteTemplate%1")}};
            for (int p = 0; p < 3; ++p) {
                auto *picture = new QToolButton(m_frames[m]);
                picture->setObjectName(kinds[p].second.arg(m + 1));
                picture->setIcon(kinds[p].first);
                picture->setIconSize(QSize(12, 12));
                picture->setAutoRaise(true);
                top->insertWidget(p, picture);
                connect(picture, &QToolButton::clicked, this, [this, m, p] {
                    if (p == 2)
                        deleteTemplate(m);
                    else
                        browseTemplates(m, p == 0 ? -1 : 1);
                });
            }
        }

        layout->addWidget(m_frames[m]);
    }
    layout->addStretch(1);
}

void MenuComposerWindow::buildWarehouse(QWidget *page)
{
    m_warehouseModel = new WarehouseModel(MenuComposer::warehouseLayout(), this);
    m_warehouse = new GridView(page);
    m_warehouse->setObjectName(QStringLiteral("warehouseList"));
    m_warehouse->setTableModel(m_warehouseModel);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("searchField"));
    ReadOnlyField::paint(m_search);
    auto *add = new QPushButton(QStringLiteral(">>"), page);
    add->setObjectName(QStringLiteral("addLineButton"));
    auto *remove = new QPushButton(QStringLiteral("<<"), page);
    remove->setObjectName(QStringLiteral("removeLineButton"));
    auto *header = new QLabel(QStringLiteral("Magazyn"), page);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_search, 1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(header, 0, Qt::AlignHCenter);
    layout->addWidget(m_warehouse, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &MenuComposerWindow::addSelectedProduct);
    connect(remove, &QPushButton::clicked, this, &MenuComposerWindow::removeSelectedLine);
    connect(m_warehouse, &QAbstractItemView::doubleClicked, this,
            &MenuComposerWindow::addSelectedProduct);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int row = MenuComposer::findProduct(m_warehouseModel->records(), text);
        if (row < 0)
            return;
        m_warehouse->selectRow(row);
        m_search->setFocus();
    });
}

void MenuComposerWindow::refreshWarehouse()
{
    const int remembered = std::max(0, m_warehouse->currentRowIndex());
    const std::variant<Refusal, QList<MenuComposer::StockItem>> read = m_composer.warehouseRows();
    if (const auto *refusal = std::get_if<Refusal>(&read))
        showRefusal(*refusal, this, m_prompter);
    m_warehouseModel->setRecords(std::holds_alternative<Refusal>(read)
                                     ? QList<MenuComposer::StockItem>()
                                     : std::get<QList<MenuComposer::StockItem>>(read));
    m_warehouse->selectRow(std::min(remembered, m_warehouseModel->rowCount() - 1));
}

void MenuComposerWindow::chooseDate(const QString &date)
{
    const MenuComposer::Day day = m_composer.setDate(date);
    if (day == MenuComposer::Day::Unreadable)
        showRefusal(Refusal{m_composer.readFailure(), QString()}, this, m_prompter);
    if (day == MenuComposer::Day::Invalid || day == MenuComposer::Day::Unreadable) {
        showEditing(true);
        m_tabs->setTabEnabled(1, issuing());
        perPortion();
        return;
    }
    for (QCheckBox *box : m_asTemplate)
        box->setVisible(issuing() || day != MenuComposer::Day::Open || !m_composer.fromTemplates());
    for (int m = 0; m < 3; ++m) {
        m_dishes[m]->setPlainText(m_composer.dishes()[m]);
        m_children[m]->setText(QString::number(m_composer.children()[m]));
        m_staff[m]->setText(QString::number(m_composer.staff()[m]));
    }
    showEditing(day != MenuComposer::Day::Closed);
    refreshLines();
}

void MenuComposerWindow::showEditing(bool visible)
{
    for (int m = 0; m < 3; ++m)
        m_frames[m]->setVisible(visible && m_names[m].has_value());
    m_costStrip->setVisible(visible);
    m_nutrition->setVisible(visible);
    m_rightPane->setVisible(visible);
    m_tabs->setTabEnabled(1, visible && (issuing() || !m_composer.date().isEmpty()));
    m_closedLabel->setVisible(!visible);
}

void MenuComposerWindow::refreshLines()
{
    const std::variant<Refusal, MenuComposer::LineView> read = m_composer.lines();
    if (const auto *refusal = std::get_if<Refusal>(&read))
        showRefusal(*refusal, this, m_prompter);
    const MenuComposer::LineView view = std::holds_alternative<MenuComposer::LineView>(read)
                                            ? std::get<MenuComposer::LineView>(read)
                                            : MenuComposer::LineView();
    m_linesModel->setRecords(view.lines);
    m_working = view.working;
    if (!view.lines.isEmpty())
        m_lines->selectRow(0);
    perPortion();
    showAllergens();
}

void MenuComposerWindow::showAllergens()
{
    const std::optional<int> menuId = m_composer.menuId();
    std::optional<MenuAllergens::Day> day =
        menuId ? MenuAllergens::ofMenu(m_database, *menuId) : MenuAllergens::Day{};
    // Issuing without meals puts every line on the first meal: any meal may hold it.
    if (day && issuing() && !m_perMeal)
        day = MenuAllergens::spreadOverDay(*day);
    for (int m = 0; m < 3; ++m)
        m_allergens[m]->showMeal(day ? std::optional((*day)[m]) : std::nullopt);
}

NutritionCost::Portions MenuComposerWindow::portions() const
{
    NutritionCost::Portions portions{};
    for (int m = 0; m < 3; ++m)
        portions[m] = NutritionCost::readCount(m_children[m]->text()) +
                      NutritionCost::readCount(m_staff[m]->text());
    return portions;
}

void MenuComposerWindow::perPortion()
{
    // A day without a menu has no figures yet: its fields stay empty rather than claim a cost
    // of zero.
    if (!m_composer.menuId()) {
        m_shown = {};
        m_costStrip->clear();
        m_rate->clear();
        m_lineGrid->total()->clear();
        m_nutrition->setRows(MenuComposer::nutritionLabels());
        return;
    }
    if (issuing()) {
        const NutritionCost::Portions counted = portions();
        m_shown = NutritionCost::perPortionIssuing(m_working, counted, m_perMeal,
                                                   counted[0] + counted[1] + counted[2],
                                                   m_shown.dayNutrients);
    } else {
        m_shown = NutritionCost::perPortion(m_working, portions());
    }
    m_costStrip->showCosts({NutritionCost::mealCostText(m_shown.mealCost[0]),
                            NutritionCost::mealCostText(m_shown.mealCost[1]),
                            NutritionCost::mealCostText(m_shown.mealCost[2])},
                           NutritionCost::dayCostText(m_shown.day));
    m_rate->showDay(m_composer.date(), m_shown.mealCost);
    m_lineGrid->total()->setText(NutritionCost::totalText(m_shown.total));
    m_nutrition->setRows(MenuComposer::nutritionRows(m_shown));
}

void MenuComposerWindow::addSelectedProduct()
{
    const int row = m_warehouse->currentRowIndex();
    if (row < 0)
        return;
    // A line belongs to a day: without a valid one the user is told why nothing happens.
    if (const std::optional<Refusal> refusal = m_composer.dayRefusal()) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    const int productId = m_warehouseModel->record(row).productId;
    const std::optional<QString> avoided = MenuAllergens::avoidedQuestion(m_database, productId);
    if (!avoided) {
        m_prompter.notify(failureMessage(QStringLiteral("odczytać alergenów produktu"), m_database),
                          MessageKind::Default, Alignment::Center);
        return;
    }
    if (!avoided->isEmpty() && !m_prompter.ask(*avoided, MessageKind::Warning, Alignment::Center,
                                               QStringLiteral("Pytanie?")))
        return;
    if (issuing()) {
        addIssuedProduct(productId);
        return;
    }
    const std::variant<Refusal, MenuComposer::LineChoice> read =
        m_composer.productChoice(productId);
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    const MenuComposer::LineChoice &product = std::get<MenuComposer::LineChoice>(read);
    MenuLineDialog dialog(m_prompter, m_names, product.unit, product.price, product.round,
                          MenuLineDialog::Purpose::Add, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const std::optional<Refusal> refusal =
            m_composer.addLine({productId, dialog.quantity(), dialog.meal()})) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    refreshLines();
}

void MenuComposerWindow::changeSelectedLine()
{
    // Changing a line's quantity or meal keeps its price and its ordered mark.
    const int row = m_lines->currentRowIndex();
    if (row < 0)
        return;
    const int lineId = m_linesModel->record(row).id;
    const std::variant<Refusal, MenuComposer::LineChoice> read = m_composer.lineChoice(lineId);
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    // The warehouse list follows the line, so that ">>" next adds more of the same product.
    const int productId = m_linesModel->record(row).productId;
    const QList<MenuComposer::StockItem> &stock = m_warehouseModel->records();
    const auto product = std::find_if(stock.cbegin(), stock.cend(), [productId](const auto &item) {
        return item.productId == productId;
    });
    if (product != stock.cend())
        m_warehouse->selectRow(static_cast<int>(product - stock.cbegin()));
    const MenuComposer::LineChoice &line = std::get<MenuComposer::LineChoice>(read);
    MenuLineDialog dialog(m_prompter, m_names, line.unit, line.price, line.round,
                          MenuLineDialog::Purpose::Change, this);
    // Ungrouped, so that the quantity reads back as a number.
    dialog.preset(Numbers::format(line.quantity, Numbers::Format::Plain2), line.meal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_composer.changeLine(lineId, dialog.quantity(), dialog.meal()))
        reportFailedWrite();
    refreshLines();
}

void MenuComposerWindow::addIssuedProduct(int productId)
{
    const std::variant<Refusal, MenuComposer::LineChoice> read =
        m_composer.productChoice(productId);
    const std::variant<Refusal, QList<MenuComposer::StockPrice>> prices =
        m_composer.stockPrices(productId);
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    if (const auto *refusal = std::get_if<Refusal>(&prices)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    const MenuComposer::LineChoice &product = std::get<MenuComposer::LineChoice>(read);
    StockLineDialog dialog(m_prompter, m_names, m_perMeal, product.unit, product.round,
                           std::get<QList<MenuComposer::StockPrice>>(prices), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_calendar->setEnabled(false);
    if (const std::optional<Refusal> refusal =
            m_composer.addIssuedLine({productId, dialog.quantity(), dialog.meal(), dialog.price()}))
        showRefusal(*refusal, this, m_prompter);
    refreshWarehouse();
    refreshLines();
}

void MenuComposerWindow::removeSelectedLine()
{
    const int row = m_lines->currentRowIndex();
    if (row < 0)
        return;
    if (!m_prompter.ask(issuing() ? QStringLiteral("Czy usunąć z karmilonu wskazany produkt ?")
                                  : MenuComposer::removeQuestion,
                        MessageKind::Information, Alignment::Center, QStringLiteral("Pytanie?")))
        return;
    if (issuing())
        m_calendar->setEnabled(false);
    if (!m_composer.removeLine(m_linesModel->record(row).id))
        reportFailedWrite();
    if (issuing())
        refreshWarehouse();
    refreshLines();
}

void MenuComposerWindow::loadTemplates()
{
    for (int m = 0; m < 3; ++m) {
        const std::variant<Refusal, QList<MenuComposer::MealTemplate>> read =
            m_composer.templates(m);
        if (const auto *refusal = std::get_if<Refusal>(&read))
            showRefusal(*refusal, this, m_prompter);
        m_templates[m] = std::holds_alternative<Refusal>(read)
                             ? QList<MenuComposer::MealTemplate>()
                             : std::get<QList<MenuComposer::MealTemplate>>(read);
        m_templateAt[m] = 0;
        m_frames[m]->setTitle(m_names[m].value_or(QString()) + QStringLiteral(" (") +
                              QString::number(m_templates[m].isEmpty() ? 0 : 1) + QLatin1Char('/') +
                              QString::number(m_templates[m].size()) + QLatin1Char(')'));
    }
}

void MenuComposerWindow::showTemplate(int meal)
{
    const QList<MenuComposer::MealTemplate> &set = m_templates[meal];
    if (set.isEmpty()) {
        m_frames[meal]->setTitle(m_names[meal].value_or(QString()) + QStringLiteral(" (0/0)"));
        return;
    }
    m_dishes[meal]->setPlainText(set.at(m_templateAt[meal]).description);
    m_frames[meal]->setTitle(m_names[meal].value_or(QString()) + QStringLiteral(" (") +
                             QString::number(m_templateAt[meal] + 1) + QLatin1Char('/') +
                             QString::number(set.size()) + QLatin1Char(')'));
}

void MenuComposerWindow::browseTemplates(int meal, int step)
{
    if (meal < 0 || meal > 2 || m_templates[meal].isEmpty())
        return;
    m_templateAt[meal] =
        std::clamp(m_templateAt[meal] + step, 0, static_cast<int>(m_templates[meal].size()) - 1);
    showTemplate(meal);
}

void MenuComposerWindow::deleteTemplate(int meal)
{
    if (meal < 0 || meal > 2 || m_templates[meal].isEmpty())
        return;
    if (!m_prompter.ask(MealTemplates::deleteQuestion(m_names[meal].value_or(QString())),
                        MessageKind::Default, Alignment::Center))
        return;
    if (!m_composer.deleteTemplate(meal, m_templates[meal].at(m_templateAt[meal]).id)) {
        reportFailedWrite();
        return;
    }
    m_templates[meal].removeAt(m_templateAt[meal]);
    m_templateAt[meal] = 0;
    showTemplate(meal);
}

void MenuComposerWindow::done(int result)
{
    // Whatever closes the issuing window without saving undoes all it wrote.
    if (issuing() && result != QDialog::Accepted)
        m_composer.rollbackIssuing();
    QDialog::done(result);
}

void MenuComposerWindow::save()
{
    m_tabs->setCurrentIndex(0);
    MenuComposer::SaveInput input;
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = m_dishes[m]->toPlainText();
        input.children[m] = m_children[m]->text();
        input.staff[m] = m_staff[m]->text();
    }
    input.shownDay = m_shown.dayNutrients;
    if (const std::optional<Refusal> refusal = m_composer.save(input)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    if (issuing()) {
        std::array<bool, 3> marked{};
        for (int m = 0; m < 3; ++m)
            marked[m] = m_asTemplate[m]->isChecked();
        if (m_composer.finishIssuing(input.dishes, marked, m_prompter))
            accept();
        else
            reject();
        return;
    }
    const NutritionCost::Portions counted = portions();
    for (int m = 0; m < 3; ++m) {
        if (!m_names[m] || !m_asTemplate[m]->isVisible() || !m_asTemplate[m]->isChecked() ||
            m_working.cost[m] <= 0)
            continue;
        if (m_prompter.ask(MenuComposer::templateQuestion(*m_names[m]), MessageKind::Default,
                           Alignment::Center))
            if (!m_composer.captureTemplate(m, input.dishes[m], m_shown.meal[m], counted[m]))
                reportFailedWrite();
    }
    accept();
}

void MenuComposerWindow::addHints(HintBar &hints)
{
    hints.add(m_date, QStringLiteral(
                          " Data planowanego posiłku, kliknij na ikonę obok by wskazać inną datę"));
    hints.add(m_calendar, QStringLiteral(" Kliknij by otworzyć kalendarz."));
    for (int m = 0; m < 3; ++m) {
        const QString name = m_names[m].value_or(QString());
        hints.add(m_dishes[m], QStringLiteral(" Wprowadź opis posiłku ") + name);
        hints.add(m_children[m], QStringLiteral(" Wprowadź planowanę liczbę posiłków ") + name +
                                     QStringLiteral(" dla dzieci."));
        hints.add(m_staff[m], QStringLiteral(" Wprowadź planowanę liczbę posiłków ") + name +
                                  QStringLiteral(" dla personelu."));
        hints.add(m_asTemplate[m], QStringLiteral(" Zaznacz pole by zapisać ") + name +
                                       QStringLiteral(" do bazy wzorców posiłków."));
        hints.add(m_costStrip->mealCost(m), QStringLiteral(" Średni koszt posiłku ") + name);
    }
    hints.add(m_warehouse,
              QStringLiteral(
                  " Lista magazynowa - produkty które mogą być użyte do skomponowania posiłku."));
    hints.add(findChild<QPushButton *>(QStringLiteral("addLineButton")),
              QStringLiteral(" Kliknij by dodać wskazany produkt do planowanego posiłku."));
    hints.add(findChild<QPushButton *>(QStringLiteral("removeLineButton")),
              QStringLiteral(" Kliknij by usunąć wskazany produkt z listy."));
    hints.add(m_costStrip->dayCost(), QStringLiteral(" Średni koszt dziennego żywienia."));
    // An issued line cannot be changed, so the issuing window offers no double click.
    hints.add(m_lines, issuing()
                           ? QStringLiteral(" Lista produktów użytych do skomponowania posiłków. "
                                            "Aby zmienić ilość, usuń produkt i dodaj go ponownie.")
                           : QStringLiteral(" Lista produktów użytych do skomponowania posiłków. "
                                            "Kliknij dwa razy by poprawić ilość."));
    hints.add(m_lineGrid->total(), QStringLiteral(" Całkowity koszt zaplanowanych posiłków."));
    hints.add(m_nutrition->grid(), QStringLiteral(" Wartości odżywcze planowanego posiłku."));
}

void MenuComposerWindow::reportFailedWrite()
{
    m_prompter.notify(failureMessage(QStringLiteral("zapisać zmian"), m_database),
                      MessageKind::Default, Alignment::Center);
}
