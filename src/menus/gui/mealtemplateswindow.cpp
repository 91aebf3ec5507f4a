#include "menus/gui/mealtemplateswindow.h"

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
#include "core/twips.h"
#include "menus/gui/coststrip.h"
#include "menus/gui/dayrow.h"
#include "menus/gui/linegrid.h"
#include "menus/gui/mealallergenlabel.h"
#include "menus/gui/mealnutritiontable.h"
#include "menus/gui/ratestrip.h"
#include "settings/settingsrecord.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *smallPicture(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 18);
    return button;
}

// Keeps the three navigation pictures in the top right corner of their meal frame, on the
// line of its caption.
class CornerKeeper : public QObject
{
public:
    CornerKeeper(QWidget *corner, QObject *parent) : QObject(parent), m_corner(corner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto *frame = static_cast<QWidget *>(watched);
            m_corner->adjustSize();
            m_corner->move(frame->width() - m_corner->width() - 6, 0);
        }
        return false;
    }

private:
    QWidget *m_corner;
};

} // namespace

MealTemplatesWindow::MealTemplatesWindow(Database &database, Prompter &prompter,
                                         const SettingsRecord &settings, HintBar *hints,
                                         QWidget *parent)
    : QDialog(parent), m_database(database),
      m_prompter(prompter), m_names{settings.mealName(1), settings.mealName(2),
                                    settings.mealName(3)},
      m_templates(database, m_names)
{
    setObjectName(QStringLiteral("WzorKarmilon"));
    setWindowTitle(QStringLiteral("Wzorce posiłków"));
    setFixedSize(Twips::toPixels(12270) + 120, Twips::toPixels(6990) + 120);

    // Top left: the day.
    const DayRow day(this, MealTemplates::dateField);
    m_date = day.date;
    m_calendar = day.calendar;
    QHBoxLayout *dateRow = day.layout;

    // Left: one frame a named meal.
    auto *left = new QVBoxLayout;
    left->addLayout(dateRow);
    for (int m = 0; m < 3; ++m)
        left->addWidget(buildMealFrame(m));
    left->addStretch(1);

    // Right: the costs, the proposed lines and their total.
    m_costStrip = new CostStrip(m_names, CostStrip::Look::Templates, this);
    m_linesModel = new LinesModel(MealTemplates::lineLayout(), this);
    m_lineGrid = new LineGrid(QStringLiteral("proposedLines"), m_linesModel,
                              QStringLiteral("Całkowity, szacunkowy koszt produktów:"), this);
    auto *right = new QVBoxLayout;
    right->addWidget(m_costStrip);
    m_rate = new RateStrip(m_database, this);
    right->addWidget(m_rate);
    right->addWidget(m_lineGrid, 1);

    // Bottom left: nutrition of one portion.
    m_nutrition = new MealNutritionTable(m_names, {.takesFocus = false}, this);

    m_save = new QPushButton(QStringLiteral("&Zapisz"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_save, &QPushButton::clicked, this, &MealTemplatesWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    m_takenLabel = new QLabel(MealTemplates::takenDayText, this);
    m_takenLabel->setObjectName(QStringLiteral("takenDayLabel"));
    QFont big = m_takenLabel->font();
    big.setPointSize(24);
    m_takenLabel->setFont(big);
    m_takenLabel->setWordWrap(true);
    m_takenLabel->setAlignment(Qt::AlignCenter);
    QPalette red = m_takenLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_takenLabel->setPalette(red);
    m_takenLabel->hide();

    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(m_takenLabel, 0, 1);
    grid->addWidget(m_nutrition, 1, 0);
    grid->addLayout(buttons, 1, 1, Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    connect(m_calendar, &QToolButton::clicked, this, [this] {
        if (DatePicker::pickInto(m_date, m_calendar))
            chooseDate(m_date->text());
    });
    if (hints)
        addHints(*hints);
    showPanels(true);
    DialogKeys::withoutDefaultButton(*this);
}

QGroupBox *MealTemplatesWindow::buildMealFrame(int meal)
{
    auto *frame = new QGroupBox(m_names[meal].value_or(QString()), this);
    frame->setObjectName(QStringLiteral("mealFrame%1").arg(meal + 1));
    m_frames[meal] = frame;

    m_navigation[meal] = new QWidget(frame);
    m_navigation[meal]->setObjectName(QStringLiteral("navigation%1").arg(meal + 1));
    auto *corner = new QHBoxLayout(m_navigation[meal]);
    corner->setContentsMargins(0, 0, 0, 0);
    corner->setSpacing(2);
    m_previous[meal] = smallPicture(QStringLiteral("previous%1").arg(meal + 1), m_navigation[meal]);
    m_previous[meal]->setArrowType(Qt::LeftArrow);
    m_next[meal] = smallPicture(QStringLiteral("next%1").arg(meal + 1), m_navigation[meal]);
    m_next[meal]->setArrowType(Qt::RightArrow);
    m_remove[meal] = smallPicture(QStringLiteral("remove%1").arg(meal + 1), m_navigation[meal]);
    m_remove[meal]->setIcon(Pictures::deleteRow());
    corner->addWidget(m_previous[meal]);
    corner->addWidget(m_next[meal]);
    corner->addWidget(m_remove[meal]);
    frame->installEventFilter(new CornerKeeper(m_navigation[meal], frame));
    connect(m_previous[meal], &QToolButton::clicked, this, [this, meal] { previous(meal); });
    connect(m_next[meal], &QToolButton::clicked, this, [this, meal] { next(meal); });
    connect(m_remove[meal], &QToolButton::clicked, this, [this, meal] { removeTemplate(meal); });

    m_dishes[meal] = new QPlainTextEdit(frame);
    m_dishes[meal]->setObjectName(MealTemplates::dishesField(meal));
    m_dishes[meal]->setTabChangesFocus(true);
    m_dishes[meal]->setFixedHeight(44);
    m_children[meal] = new QLineEdit(QStringLiteral("0"), frame);
    m_children[meal]->setObjectName(MealTemplates::childrenField(meal));
    m_staff[meal] = new QLineEdit(QStringLiteral("0"), frame);
    m_staff[meal]->setObjectName(MealTemplates::staffField(meal));
    for (QLineEdit *count : {m_children[meal], m_staff[meal]}) {
        count->setMaxLength(4);
        count->setAlignment(Qt::AlignRight);
        count->setFixedWidth(50);
        connect(count, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (Numbers::isNumber(text))
                refresh();
        });
        // A count that is no number shows 0 once it is left; a negative one stays for the
        // save to refuse.
        connect(count, &QLineEdit::editingFinished, this, [count] {
            if (!Numbers::isNumber(count->text()))
                count->setText(QStringLiteral("0"));
        });
    }
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("Liczba posiłków dla dzieci:"), frame));
    counts->addWidget(m_children[meal]);
    counts->addSpacing(12);
    counts->addWidget(new QLabel(QStringLiteral("personel:"), frame));
    counts->addWidget(m_staff[meal]);
    counts->addStretch(1);
    m_allergens[meal] = new MealAllergenLabel(frame);
    m_allergens[meal]->setObjectName(QStringLiteral("allergens%1").arg(meal + 1));
    counts->addWidget(m_allergens[meal]);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(m_dishes[meal]);
    layout->addLayout(counts);
    return frame;
}

bool MealTemplatesWindow::load(const QString &date)
{
    if (const std::optional<Refusal> refusal = m_templates.load()) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        return false;
    }
    for (int m = 0; m < 3; ++m)
        showChosenDishes(m);
    m_date->setText(date);
    chooseDate(date);
    return true;
}

void MealTemplatesWindow::chooseDate(const QString &date)
{
    const std::variant<Refusal, MealTemplates::Day> read = m_templates.setDate(date);
    if (const auto *refusal = std::get_if<Refusal>(&read)) {
        showRefusal(*refusal, this, m_prompter);
        showPanels(false);
        return;
    }
    const MealTemplates::Day day = std::get<MealTemplates::Day>(read);
    if (day == MealTemplates::Day::Taken) {
        showPanels(false);
        return;
    }
    m_filling = true;
    if (day == MealTemplates::Day::TemplateMenu) {
        // The menu's own texts: they may have been edited on the menus tab since.
        for (int m = 0; m < 3; ++m) {
            m_dishes[m]->setPlainText(m_templates.dishes()[m]);
            m_children[m]->setText(QString::number(m_templates.children()[m]));
            m_staff[m]->setText(QString::number(m_templates.staff()[m]));
        }
    } else if (day == MealTemplates::Day::Free) {
        for (int m = 0; m < 3; ++m) {
            showChosenDishes(m);
            m_children[m]->setText(QStringLiteral("0"));
            m_staff[m]->setText(QStringLiteral("0"));
        }
    }
    m_filling = false;
    showPanels(true);
    showNavigation(!m_templates.templatesLocked());
    refresh();
}

void MealTemplatesWindow::showPanels(bool visible)
{
    for (int m = 0; m < 3; ++m)
        m_frames[m]->setVisible(visible && m_names[m].has_value());
    for (QWidget *panel :
         std::initializer_list<QWidget *>{m_costStrip, m_lineGrid, m_nutrition, m_cancel, m_save})
        panel->setVisible(visible);
    m_takenLabel->setVisible(!visible);
}

void MealTemplatesWindow::showNavigation(bool visible)
{
    for (QWidget *corner : m_navigation)
        corner->setVisible(visible);
}

void MealTemplatesWindow::showChosenDishes(int meal)
{
    const std::optional<MealTemplates::Template> chosen = m_templates.chosen(meal);
    m_dishes[meal]->setPlainText(chosen ? chosen->dishes : QString());
}

void MealTemplatesWindow::previous(int meal)
{
    if (!m_templates.previous(meal))
        return;
    showChosenDishes(meal);
    refresh();
}

void MealTemplatesWindow::next(int meal)
{
    if (!m_templates.next(meal))
        return;
    showChosenDishes(meal);
    refresh();
}

void MealTemplatesWindow::removeTemplate(int meal)
{
    if (m_templates.templatesLocked() || !m_templates.chosen(meal))
        return;
    if (!m_prompter.ask(m_templates.removeQuestion(meal), MessageKind::Default, Alignment::Center))
        return;
    if (const std::optional<Refusal> refusal = m_templates.removeChosen(meal))
        showRefusal(*refusal, this, m_prompter);
    showChosenDishes(meal);
    refresh();
}

void MealTemplatesWindow::refresh()
{
    if (m_filling)
        return;
    std::array<QString, 3> children;
    std::array<QString, 3> staff;
    for (int m = 0; m < 3; ++m) {
        children[m] = m_children[m]->text();
        staff[m] = m_staff[m]->text();
    }
    const std::variant<Refusal, MealTemplates::Proposal> read =
        m_templates.propose(MealTemplates::portions(children, staff));
    if (const auto *refusal = std::get_if<Refusal>(&read))
        showRefusal(*refusal, this, m_prompter);
    const MealTemplates::Proposal proposal = std::holds_alternative<MealTemplates::Proposal>(read)
                                                 ? std::get<MealTemplates::Proposal>(read)
                                                 : MealTemplates::Proposal();
    std::array<QString, 3> mealCosts;
    for (int m = 0; m < 3; ++m) {
        m_frames[m]->setTitle(m_templates.caption(m));
        mealCosts[m] = Numbers::format(proposal.figures.portionCost[m], Numbers::Format::Plain2);
    }
    m_costStrip->showCosts(mealCosts,
                           Numbers::format(proposal.figures.portionSum, Numbers::Format::Plain2));
    m_rate->showDay(m_templates.date(), proposal.figures.portionCost);
    m_lineGrid->total()->setText(
        Numbers::format(proposal.figures.total, Numbers::Format::Grouped2));
    m_linesModel->setRecords(proposal.lines);
    if (!proposal.lines.isEmpty())
        m_lineGrid->grid()->selectRow(0);
    m_nutrition->setRows(m_templates.nutritionRows(proposal));
    showAllergens(proposal);
}

void MealTemplatesWindow::showAllergens(const MealTemplates::Proposal &proposal)
{
    // Every product of a chosen template belongs to its meal, whatever the portions typed so far.
    QList<MenuAllergens::Line> lines;
    for (const MealTemplates::ProposedLine &line : proposal.lines)
        lines << MenuAllergens::Line{line.productId, line.meal, 1.0f};
    const std::optional<MenuAllergens::Day> day = MenuAllergens::ofLines(m_database, lines);
    for (int m = 0; m < 3; ++m)
        m_allergens[m]->showMeal(day ? std::optional((*day)[m]) : std::nullopt);
}

void MealTemplatesWindow::save()
{
    MealTemplates::SaveInput input;
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = m_dishes[m]->toPlainText();
        input.children[m] = m_children[m]->text();
        input.staff[m] = m_staff[m]->text();
    }
    if (const std::optional<Refusal> refusal = m_templates.save(input, m_prompter)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}

void MealTemplatesWindow::addHints(HintBar &hints)
{
    hints.add(m_date, QStringLiteral(
                          " Data planowanego posiłku, kliknij na ikonę obok by wskazać inną datę"));
    hints.add(m_calendar, QStringLiteral(" Kliknij by otworzyć kalendarz."));
    for (int m = 0; m < 3; ++m) {
        const QString name = m_names[m].value_or(QString());
        hints.add(m_costStrip->mealCost(m),
                  QStringLiteral(" Średni koszt posiłku ") + name + QLatin1Char('.'));
        hints.add(m_dishes[m], QStringLiteral(" Wprowadź opis posiłku ") + name + QLatin1Char('.'));
        hints.add(m_previous[m], QStringLiteral(" Przesuń na poprzedni posiłek."));
        hints.add(m_next[m], QStringLiteral(" Przesuń na następny posiłek."));
        hints.add(m_remove[m],
                  QStringLiteral(" Usuń ") + name + QStringLiteral(" z listy wzorców."));
    }
    hints.add(m_costStrip->dayCost(), QStringLiteral(" Średni koszt dziennego żywienia."));
    hints.add(m_lineGrid->grid(),
              QStringLiteral(" Lista produktów użytych do skomponowania posiłków."));
    hints.add(m_lineGrid->total(), QStringLiteral(" Całkowity koszt zaplanowanych posiłków."));
    hints.add(m_nutrition->grid(), QStringLiteral(" Wartości odżywcze planowanego posiłku."));
}
