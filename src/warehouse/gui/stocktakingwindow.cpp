#include "warehouse/gui/stocktakingwindow.h"

#include "core/dates.h"
#include "core/gui/dialogkeys.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "reports/gui/stockpreviews.h"
#include "reports/pageskeleton.h"
#include "reports/stocktakingreports.h"
#include "warehouse/gui/stocktakingmodel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString draftQuestion =
    QStringLiteral("Spis nie został zaksięgowany.\rCzy zachować wpisane ilości jako szkic, aby "
                   "dokończyć spis później ?");

// The counts are typed down the column: Tab goes to the next product's count, Shift+Tab back.
class CountGrid : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid() && (action == MoveNext || action == MovePrevious)) {
            const int row = current.row() + (action == MoveNext ? 1 : -1);
            if (row < 0 || row >= model()->rowCount())
                return current;
            return model()->index(row, StocktakingModel::Counted);
        }
        return QTableView::moveCursor(action, modifiers);
    }
};

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

StocktakingWindow::StocktakingWindow(Database &database, Prompter &prompter, const QDate &today,
                                     QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_date(today)
{
    setObjectName(QStringLiteral("SpisZNatury"));
    setWindowTitle(QStringLiteral("Spis z natury"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    m_model = new StocktakingModel(this);
    m_grid = new CountGrid(this);
    m_grid->setObjectName(QStringLiteral("countGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setSectionResizeMode(StocktakingModel::Name,
                                                    QHeaderView::Stretch);
    for (const int column : {int(StocktakingModel::Number), int(StocktakingModel::Unit)})
        m_grid->horizontalHeader()->setSectionResizeMode(column,
                                                        QHeaderView::ResizeToContents);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problemLabel"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->setWordWrap(true);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("totalsLabel"));

    QPushButton *print = button(QStringLiteral("Drukuj &arkusz"), QStringLiteral("printButton"), this);
    QPushButton *draft = button(QStringLiteral("Zapisz &szkic"), QStringLiteral("draftButton"), this);
    QPushButton *post =
        button(QStringLiteral("&Zaksięguj różnice"), QStringLiteral("postButton"), this);
    QPushButton *close = button(QStringLiteral("Za&mknij"), QStringLiteral("closeButton"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(draft);
    buttons->addStretch(1);
    buttons->addWidget(post);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_problem);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);
    resize(900, 620);

    connect(m_model, &StocktakingModel::countsChanged, this, &StocktakingWindow::showTotals);
    connect(print, &QPushButton::clicked, this, &StocktakingWindow::printSheet);
    connect(draft, &QPushButton::clicked, this, &StocktakingWindow::saveDraft);
    connect(post, &QPushButton::clicked, this, &StocktakingWindow::postDifferences);
    connect(close, &QPushButton::clicked, this, &StocktakingWindow::reject);
    // Posting is many corrections at once: it is never a stray Return.
    DialogKeys::withoutDefaultButton(*this);
    load();
}

bool StocktakingWindow::load()
{
    const std::optional<QList<Stocktaking::Item>> items =
        Stocktaking::items(m_database, {true, 0});
    const std::optional<Stocktaking::Draft> draft = Stocktaking::draft(m_database);
    if (!items || !draft) {
        m_prompter.notify(failureMessage(QStringLiteral("odczytać stanów magazynowych"),
                                         m_database));
        m_model->setItems({}, {});
        return false;
    }
    const bool resumed = !draft->typed.isEmpty() && draft->date.isValid();
    if (resumed)
        m_date = draft->date;
    m_model->setItems(*items, resumed ? draft->typed : QHash<int, QString>());
    m_heading->setText(QStringLiteral("Spis z natury z dnia %1 - produkty ze stanem "
                                      "magazynowym: %2.%3")
                           .arg(Dates::toText(m_date))
                           .arg(items->size())
                           .arg(resumed ? QStringLiteral(" Wczytano zapisany szkic spisu.")
                                        : QString()));
    if (!items->isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, StocktakingModel::Counted));
    return true;
}

void StocktakingWindow::showTotals()
{
    const Stocktaking::Totals totals = m_model->totals();
    m_totals->setText(
        QStringLiteral("Spisano %1 z %2 produktów, różnice u %3.   Niedobory: %4 zł   "
                       "Nadwyżki: %5 zł")
            .arg(totals.counted)
            .arg(m_model->rowCount())
            .arg(totals.differing)
            .arg(Numbers::format(totals.shortages, Numbers::Format::Grouped2),
                 Numbers::format(totals.surpluses, Numbers::Format::Grouped2)));
    const std::optional<Refusal> refusal = m_model->refusal();
    m_problem->setText(refusal ? refusal->message : QString());
}

void StocktakingWindow::printSheet()
{
    StockPreviews::showStocktakingSheet(m_database, m_prompter, m_date, this);
}

bool StocktakingWindow::saveDraft()
{
    if (!Stocktaking::saveDraft(m_database, {m_date, m_model->typed()})) {
        m_prompter.notify(failureMessage(QStringLiteral("zapisać szkicu spisu"), m_database));
        return false;
    }
    m_model->markSaved();
    return true;
}

void StocktakingWindow::postDifferences()
{
    if (const std::optional<Refusal> refusal = m_model->refusal()) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Center);
        return;
    }
    const Stocktaking::Totals totals = m_model->totals();
    if (totals.counted == 0) {
        m_prompter.notify(QStringLiteral("Nie wpisano żadnej spisanej ilości - Przerywam !"),
                          MessageKind::Default, Alignment::Center);
        return;
    }
    if (!Stocktaking::confirmPosting(m_database, m_prompter, m_date, totals,
                                     QDateTime::currentDateTime()))
        return;
    const QList<Stocktaking::Item> before = m_model->items();
    const QHash<int, float> counts = m_model->counts();
    const auto posted = Stocktaking::post(m_database, m_date, before, counts);
    if (const auto *refusal = std::get_if<Refusal>(&posted)) {
        m_prompter.notify(refusal->message, MessageKind::Default, Alignment::Left);
        return;
    }
    m_posted = true;
    m_model->markSaved();
    const int corrections = std::get<Stocktaking::Posted>(posted).corrections;
    if (m_prompter.ask(QStringLiteral("Zaksięgowano różnice spisu z natury (korekt: %1).\r\r"
                                      "Czy wydrukować zestawienie różnic inwentaryzacyjnych ?")
                           .arg(corrections),
                       MessageKind::Question, Alignment::Left))
        StockPreviews::showStocktakingDifferences(
            StocktakingDifferencesReport::of(before, counts, PageSkeleton::load(m_date)),
            m_prompter, this);
    accept();
}

void StocktakingWindow::reject()
{
    if (!m_posted && m_model->changedSinceSaved() && !m_model->typed().isEmpty() &&
        m_prompter.ask(draftQuestion, MessageKind::Question, Alignment::Left) && !saveDraft())
        return;
    QDialog::reject();
}
