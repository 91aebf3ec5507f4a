#include "menus/gui/menuspresenter.h"

#include "menus/menuallergens.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/gui/gridview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "menus/gui/mealframe.h"
#include "menus/gui/mealtemplateswindow.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menuissuedialog.h"
#include "menus/gui/menustab.h"
#include "menus/menuallergens.h"
#include "menus/menuissue.h"
#include "menus/menuregister.h"
#include "reports/dailymenureport.h"
#include "reports/gui/previewwindow.h"
#include "reports/monthlysummaryreport.h"
#include "reports/pageskeleton.h"
#include "reports/ratesettlementreport.h"
#include "reports/weeklymenureport.h"
#include "settings/settingsrecord.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The marker of a closed menu: a small padlock.
QPixmap closedMarker()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.5));
    painter.drawArc(QRectF(3, 1, 6, 7), 0, 180 * 16);
    painter.setBrush(QColor(0xc0, 0x90, 0x20));
    painter.drawRect(QRectF(2, 5, 8, 6));
    return pixmap;
}

} // namespace

MenusPresenter::MenusPresenter(Database &database, Prompter &prompter, SettingsRecord &settings,
                               MenusTab *tab, HintBar *hints, QObject *parent)
    : QObject(parent), m_database(database), m_prompter(prompter), m_settings(settings), m_tab(tab),
      m_hints(hints)
{
    tab->menuModel()->setMarker(closedMarker());
    tab->menuModel()->setAllergenSource([&database](const QString &from, const QString &to) {
        return MenuAllergens::ofPeriod(database, from, to);
    });
    connect(tab->menuList()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    showMenu(current.row());
            });
    for (int meal = 0; meal < 3; ++meal) {
        connect(tab->mealFrame(meal + 1)->dishes(), &QPlainTextEdit::textChanged, this,
                [this, meal] { dishesEdited(meal); });
    }
    connect(tab->composeButton(), &QPushButton::clicked, this, &MenusPresenter::compose);
    connect(tab->templatesButton(), &QPushButton::clicked, this,
            &MenusPresenter::buildFromTemplates);
    connect(tab->deleteButton(), &QPushButton::clicked, this, &MenusPresenter::deleteMenu);
    connect(tab->closeButton(), &QPushButton::clicked, this, &MenusPresenter::closeMenu);
    connect(tab->issueButton(), &QPushButton::clicked, this, &MenusPresenter::issueMenu);
    connect(tab->dailyReportAction(), &QAction::triggered, this, &MenusPresenter::printDaily);
    connect(tab->weeklyReportAction(), &QAction::triggered, this, &MenusPresenter::printWeekly);
    connect(tab->monthlyReportAction(), &QAction::triggered, this, &MenusPresenter::printMonthly);
    connect(tab->rateReportAction(), &QAction::triggered, this, &MenusPresenter::printRate);
}

void MenusPresenter::setPrinting(bool menus, bool costed)
{
    // `MenDrukKarmilon` prints only a menu whose cost is known.
    m_tab->dailyReportAction()->setEnabled(menus && costed);
    m_tab->weeklyReportAction()->setEnabled(menus);
    m_tab->monthlyReportAction()->setEnabled(menus);
    m_tab->rateReportAction()->setEnabled(menus);
}

std::optional<int> MenusPresenter::currentRow() const
{
    const int row = m_tab->menuList()->currentRowIndex();
    if (row < 0 || row >= m_tab->menuModel()->rowCount())
        return std::nullopt;
    return row;
}

std::optional<int> MenusPresenter::currentMenu() const
{
    const std::optional<int> row = currentRow();
    return row ? std::optional<int>(m_tab->menuModel()->record(*row).id) : std::nullopt;
}

void MenusPresenter::productsChanged()
{
    m_tab->menuModel()->forgetAllergens();
}

void MenusPresenter::refill()
{
    const std::variant<Refusal, MenuRegister::MenuList> read = MenuRegister::menuList(m_database);
    if (const auto *refusal = std::get_if<Refusal>(&read))
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
    const MenuRegister::MenuList list = std::holds_alternative<MenuRegister::MenuList>(read)
                                            ? std::get<MenuRegister::MenuList>(read)
                                            : MenuRegister::MenuList();
    m_tab->menuModel()->setMenus(list.entries);
    m_tab->plannedValue()->setText(Numbers::format(list.total, Numbers::Format::Grouped2));
    if (list.entries.isEmpty()) {
        m_tab->productsModel()->setRecords({});
        m_tab->products()->hide();
        m_tab->linesTotal()->hide();
        m_tab->closeButton()->setEnabled(false);
        m_tab->issueButton()->setEnabled(false);
        setPrinting(false, false);
        return;
    }
    const int row = std::min(m_rememberedRow, static_cast<int>(list.entries.size()) - 1);
    // Selecting the row after the reset shows the menu (the current row always changes).
    m_tab->menuList()->selectRow(row);
}

void MenusPresenter::showMenu(int row)
{
    m_rememberedRow = row;
    const std::optional<MenuRegister::Menu> menu =
        MenuRegister::menu(m_database, m_tab->menuModel()->record(row).id);
    if (!menu)
        return;
    for (int k = 0; k < 4; ++k)
        m_tab->nutritionValue(k)->setText(
            Numbers::format(menu->nutrition[k], Numbers::Format::Grouped1));
    m_tab->closeButton()->setEnabled(menu->open);
    m_tab->issueButton()->setEnabled(MenuRegister::mayIssue(*menu));
    setPrinting(true, menu->cost.has_value());

    // Filling the panes also stores the dish texts in their tidy form.
    for (int meal = 0; meal < 3; ++meal) {
        MealFrame *frame = m_tab->mealFrame(meal + 1);
        frame->dishes()->setPlainText(menu->dishes[meal]);
        frame->children()->setText(QString::number(menu->children[meal]));
        frame->staff()->setText(QString::number(menu->staff[meal]));
        frame->cost()->setText(Numbers::format(menu->portionCost[meal], Numbers::Format::Plain2));
        frame->setEnabled(true);
    }

    const std::variant<Refusal, MenuRegister::Lines> read =
        MenuRegister::lines(m_database, menu->id);
    if (const auto *refusal = std::get_if<Refusal>(&read))
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
    const MenuRegister::Lines lines = std::holds_alternative<MenuRegister::Lines>(read)
                                          ? std::get<MenuRegister::Lines>(read)
                                          : MenuRegister::Lines();
    m_tab->productsModel()->setRecords(lines.lines);
    m_tab->products()->setVisible(!lines.lines.isEmpty() && m_tab->isVisible());
    m_tab->linesTotal()->setText(Numbers::format(lines.total, Numbers::Format::Grouped2));
    m_tab->linesTotal()->setVisible(!lines.lines.isEmpty());
    if (!lines.lines.isEmpty())
        m_tab->products()->selectRow(0);
}

void MenusPresenter::dishesEdited(int meal)
{
    const std::optional<int> menu = currentMenu();
    if (!menu)
        return;
    if (!MenuRegister::setDishes(m_database, *menu, meal,
                                 m_tab->mealFrame(meal + 1)->dishes()->toPlainText()))
        m_prompter.notify(failureMessage(QStringLiteral("zapisać opisu posiłku"), m_database),
                          MessageKind::Default, Alignment::Center);
}

void MenusPresenter::compose()
{
    if (const std::optional<Refusal> refusal = MenuRegister::compositionRefusal(m_database)) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        return;
    }
    QString date;
    if (const std::optional<int> row = currentRow())
        date = m_tab->menuModel()->record(*row).date;
    const MenuComposer::Mode mode =
        m_settings.planning() ? MenuComposer::Mode::Planning : MenuComposer::Mode::Issuing;
    MenuComposerWindow composer(m_database, m_prompter, m_settings, date, mode, m_hints,
                                m_tab->window());
    // Issuing: everything the window writes is one transaction, kept only by "&Zapisz".
    if (mode == MenuComposer::Mode::Issuing && !composer.composer().beginIssuing()) {
        m_prompter.notify(failureMessage(QStringLiteral("rozpocząć komponowania"), m_database),
                          MessageKind::Default, Alignment::Center);
        return;
    }
    const bool saved = composer.exec() == QDialog::Accepted;
    m_settings.load();
    refill();
    if (saved && mode == MenuComposer::Mode::Issuing)
        emit stockChanged();
}

void MenusPresenter::buildFromTemplates()
{
    QString date;
    if (const std::optional<int> row = currentRow())
        date = m_tab->menuModel()->record(*row).date;
    MealTemplatesWindow window(m_database, m_prompter, m_settings, m_hints, m_tab->window());
    const bool saved = window.load(date) && window.exec() == QDialog::Accepted;
    refill();
    // The list follows the day just built.
    if (!saved)
        return;
    const QList<MenuRegister::MenuEntry> &entries = m_tab->menuModel()->records();
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row).date == window.templates().date()) {
            m_tab->menuList()->selectRow(row);
            break;
        }
    }
}

void MenusPresenter::deleteMenu()
{
    const std::optional<int> id = currentMenu();
    if (!id)
        return;
    bool read = true;
    const std::optional<MenuRegister::Menu> menu = MenuRegister::menu(m_database, *id, &read);
    if (!read) {
        m_prompter.notify(failureMessage(QStringLiteral("odczytać karmilonu"), m_database),
                          MessageKind::Default, Alignment::Center);
        return;
    }
    if (!menu)
        return;
    if (const std::optional<QString> refusal =
            MenuRegister::deletionRefusal(*menu, m_settings.planning(), QDate::currentDate())) {
        m_prompter.notify(*refusal, MessageKind::Default, Alignment::Center);
        return;
    }
    if (!m_prompter.ask(MenuRegister::deleteQuestion(*menu), MessageKind::Error, Alignment::Center,
                        QStringLiteral("UWAGA !!!")))
        return;
    if (!MenuRegister::remove(m_database, *id))
        m_prompter.notify(failureMessage(QStringLiteral("usunąć karmilonu"), m_database),
                          MessageKind::Default, Alignment::Center);
    refill();
}

void MenusPresenter::closeMenu()
{
    const std::optional<int> row = currentRow();
    if (!row)
        return;
    const MenuRegister::MenuEntry &entry = m_tab->menuModel()->record(*row);
    if (const std::optional<QString> refusal = MenuRegister::closingRefusal(entry)) {
        m_prompter.notify(*refusal, MessageKind::Default, Alignment::Center);
        return;
    }
    const int id = entry.id;
    if (!m_prompter.ask(MenuRegister::closeQuestion, MessageKind::Default, Alignment::Center))
        return;
    if (!MenuRegister::close(m_database, id)) {
        m_prompter.notify(failureMessage(QStringLiteral("zamknąć karmilonu"), m_database),
                          MessageKind::Default, Alignment::Center);
        return;
    }
    m_settings.load();
    refill();
    m_prompter.notify(MenuRegister::closedNotice, MessageKind::Information, Alignment::Center);
}

void MenusPresenter::issueMenu()
{
    const std::optional<int> id = currentMenu();
    if (!id) {
        m_prompter.notify(MenuIssue::noMenuRefusal, MessageKind::Default, Alignment::Center);
        return;
    }
    MenuIssue issue(m_database);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<Refusal> refusal = issue.begin(*id);
    QApplication::restoreOverrideCursor();
    if (refusal) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        refill();
        return;
    }
    MenuIssueDialog dialog(issue, m_prompter,
                           {m_settings.mealName(1), m_settings.mealName(2), m_settings.mealName(3)},
                           m_hints, m_tab->window());
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (!confirmed)
        issue.cancel();
    m_settings.load();
    refill();
    if (!confirmed)
        return;
    emit stockChanged();
    previewDaily(*id);
}

void MenusPresenter::printDaily()
{
    if (const std::optional<int> id = currentMenu())
        previewDaily(*id);
}

void MenusPresenter::previewDaily(int id)
{
    QString error;
    const std::optional<DailyMenuReport> report =
        DailyMenuReport::load(m_database, id, PageSkeleton::load(QDate::currentDate()), error);
    if (!report) {
        m_prompter.notify(error, MessageKind::Default, Alignment::Center);
        return;
    }
    preview(*report, QStringLiteral("DrukKarmilonDzien"), true);
}

void MenusPresenter::printWeekly()
{
    const std::optional<int> row = currentRow();
    if (!row)
        return;
    QString error;
    const std::optional<WeeklyMenuReport> report =
        WeeklyMenuReport::load(m_database, Dates::fromText(m_tab->menuModel()->record(*row).date),
                               PageSkeleton::load(QDate::currentDate()), error);
    if (!report) {
        m_prompter.notify(error, MessageKind::Default, Alignment::Center);
        return;
    }
    preview(*report, QStringLiteral("DrukKarmilonTydzien"), false);
}

void MenusPresenter::printMonthly()
{
    const std::optional<int> row = currentRow();
    if (!row)
        return;
    QString error;
    // A month without a closed menu comes back as its own message, shown like a failed read.
    const std::optional<MonthlySummaryReport> report = MonthlySummaryReport::load(
        m_database, Dates::fromText(m_tab->menuModel()->record(*row).date),
        PageSkeleton::load(QDate::currentDate()), error);
    if (!report) {
        m_prompter.notify(error, MessageKind::Default, Alignment::Center);
        return;
    }
    preview(*report, QStringLiteral("DrukKarmilonZM"), false);
}

void MenusPresenter::printRate()
{
    const std::optional<int> row = currentRow();
    if (!row)
        return;
    QString error;
    const std::optional<RateSettlementReport> report = RateSettlementReport::load(
        m_database, Dates::fromText(m_tab->menuModel()->record(*row).date),
        PageSkeleton::load(QDate::currentDate()), error);
    if (!report) {
        m_prompter.notify(error, MessageKind::Default, Alignment::Center);
        return;
    }
    preview(*report, QStringLiteral("DrukRozliczenieStawki"), report->pageCount() > 1);
}

void MenusPresenter::preview(const Report &report, const QString &name, bool paged)
{
    PreviewWindow window(report, name, m_prompter,
                         paged ? PreviewWindow::Paging::Paged : PreviewWindow::Paging::SinglePage,
                         m_tab->window());
    window.exec();
    // The list is read again after every print, keeping the selected row.
    refill();
}
