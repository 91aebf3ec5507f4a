#pragma once

#include "warehouse/warehousevalue.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class Database;
class Prompter;
class QWidget;

// The warehouse-value buttons of the settings tab and the monthly opening value at start-up:
// asks, runs the logic (the long runs under a progress window whose "&Anuluj" undoes them)
// and tells how it went.
class WarehouseValueActions : public QObject
{
    Q_OBJECT

public:
    WarehouseValueActions(Database &database, Prompter &prompter, QWidget *window,
                          QObject *parent = nullptr);

    // Tests set the time; the program takes the clock's.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // `SprawdzStanM`, once the main window shows.
    void checkMonthStart();
    // "&Zmień wartość magazynu", "&Przelicz wartość magazynu", "&Oczyść kartoteki magazynowe".
    void changeValue();
    void recompute();
    void clearCards();

    static inline const QString recomputeCancelled = QStringLiteral(
        "Przerwano zmianę stanów magazynowych.\rStany magazynowe pozostają bez zmian.");
    static inline const QString clearCancelled = QStringLiteral(
        "Przerwano oczyszczanie kartotek magazynowych.\rKartoteki magazynowe pozostają bez zmian.");

signals:
    // A month's opening value was recorded: the stock cards may be cleared again.
    void openingRecorded();
    // Menus of an earlier month are still open; the menus tab is to show before the notice.
    void unissuedMenusFound();
    // The products' stock and value (and with clearing their cards) were rewritten.
    void stockRewritten();

private:
    WarehouseValue::RunResult withProgress(
        const QString &label,
        const std::function<WarehouseValue::RunResult(const WarehouseValue::Progress &)> &run);
    void tell(const WarehouseValue::RunResult &result, const QString &done,
              const QString &cancelled);

    Database &m_database;
    Prompter &m_prompter;
    QWidget *m_window;
    std::function<QDateTime()> m_clock;
};
