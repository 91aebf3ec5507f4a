#include "warehouse/gui/warehousevalueactions.h"

#include "core/prompter.h"
#include "warehouse/gui/openingvaluedialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

WarehouseValueActions::WarehouseValueActions(Database &database, Prompter &prompter,
                                             QWidget *window, QObject *parent)
    : QObject(parent), m_database(database), m_prompter(prompter), m_window(window),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

void WarehouseValueActions::checkMonthStart()
{
    const WarehouseValue::MonthStartResult result =
        WarehouseValue::checkMonthStart(m_database, m_prompter, m_clock().date());
    switch (result.outcome) {
    case WarehouseValue::MonthStart::MonthRecorded:
        emit openingRecorded();
        m_prompter.notify(WarehouseValue::monthRecordedNotice, MessageKind::Information,
                          Alignment::Left);
        break;
    case WarehouseValue::MonthStart::UnissuedMenus:
        emit unissuedMenusFound();
        m_prompter.notify(WarehouseValue::unissuedMenusNotice, MessageKind::Default,
                          Alignment::Left);
        break;
    case WarehouseValue::MonthStart::Failed:
        m_prompter.notify(result.failure);
        break;
    case WarehouseValue::MonthStart::Nothing:
    case WarehouseValue::MonthStart::FirstRecorded:
        break;
    }
}

void WarehouseValueActions::changeValue()
{
    const std::variant<Refusal, WarehouseValue::Opening> latest =
        WarehouseValue::latestOpening(m_database);
    if (const Refusal *refusal = std::get_if<Refusal>(&latest)) {
        m_prompter.notify(refusal->message);
        return;
    }
    if (!m_prompter.ask(WarehouseValue::changeQuestion, MessageKind::Default, Alignment::Left))
        return;
    OpeningValueDialog dialog(m_database, m_prompter, std::get<WarehouseValue::Opening>(latest),
                              m_window);
    dialog.exec();
}

void WarehouseValueActions::recompute()
{
    if (!WarehouseValue::confirmRecompute(m_prompter))
        return;
    const WarehouseValue::RunResult result =
        withProgress(QStringLiteral("Przeliczanie stanów magazynowych..."),
                     [this](const WarehouseValue::Progress &progress) {
                         return WarehouseValue::recompute(m_database, progress);
                     });
    tell(result, WarehouseValue::recomputedNotice, recomputeCancelled);
}

void WarehouseValueActions::clearCards()
{
    const QDateTime now = m_clock();
    if (!WarehouseValue::confirmClearing(m_database, m_prompter, now))
        return;
    const WarehouseValue::RunResult result =
        withProgress(QStringLiteral("Oczyszczanie kartotek magazynowych..."),
                     [this, now](const WarehouseValue::Progress &progress) {
                         return WarehouseValue::clearCards(m_database, now.date(), progress);
                     });
    tell(result, WarehouseValue::clearedNotice, clearCancelled);
}

WarehouseValue::RunResult WarehouseValueActions::withProgress(
    const QString &label,
    const std::function<WarehouseValue::RunResult(const WarehouseValue::Progress &)> &run)
{
    QProgressDialog dialog(label, QStringLiteral("&Anuluj"), 0, 1, m_window);
    dialog.setObjectName(QStringLiteral("progressDialog"));
    dialog.setWindowTitle(QStringLiteral("Karmilon"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(360);
    dialog.show();
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The window is redrawn a few times a second: more would cost the run itself.
    QElapsedTimer sinceShown;
    sinceShown.start();
    const WarehouseValue::RunResult result = run([&dialog, &sinceShown](qint64 done, qint64 total) {
        if (done != 0 && done != total && sinceShown.elapsed() < 50)
            return !dialog.wasCanceled();
        sinceShown.restart();
        const int maximum = static_cast<int>(std::max<qint64>(1, total));
        if (dialog.maximum() != maximum)
            dialog.setMaximum(maximum);
        dialog.setValue(static_cast<int>(std::min<qint64>(done, maximum)));
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    });
    QApplication::restoreOverrideCursor();
    return result;
}

void WarehouseValueActions::tell(const WarehouseValue::RunResult &result, const QString &done,
                                 const QString &cancelled)
{
    switch (result.outcome) {
    case WarehouseValue::Run::Done:
        emit stockRewritten();
        m_prompter.notify(done, MessageKind::Information, Alignment::Center);
        break;
    case WarehouseValue::Run::Cancelled:
        m_prompter.notify(cancelled, MessageKind::Information, Alignment::Center);
        break;
    case WarehouseValue::Run::Failed:
        m_prompter.notify(result.failure);
        break;
    }
}
