#pragma once

#include "ordering/orderlist.h"
#include "reports/pageskeleton.h"
#include "reports/printjob.h"
#include "reports/report.h"
#include "reports/reportbatch.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class Prompter;

// `DrukZamowienie`: the order list as the order window shows it under its supplier filter, the
// whole list or one supplier's rows, 50 to a page: product name, unit and quantity to order.
// Printing it is what marks its rows ordered; drawing it writes nothing.
class OrderReport : public Report
{
public:
    static constexpr int rowsPerPage = 50;

    OrderReport(OrderList::FilterEntry entry, QList<OrderList::Row> rows,
                PageSkeleton::Texts texts);

    // The rows that pass the entry's filter; nothing and `error` when they could not be read.
    static std::optional<OrderReport> load(Database &database, const OrderList::FilterEntry &entry,
                                           const PageSkeleton::Texts &texts, QString &error);

    // "Zamówienie całościowe" for the whole list, else "Zamówienie dla: " and the entry.
    static QString title(const OrderList::FilterEntry &entry);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    // What printing the order leaves behind: its rows marked ordered, once the job counts as
    // printed (asking `printedQuestion` when the print service does not say). A refused job
    // marks nothing. Empty, or why the marking failed.
    static QString afterPrint(Database &database, const OrderList::Filter &filter,
                              PrintJob::Outcome outcome, Prompter &prompter);
    inline static const QString printedQuestion =
        QStringLiteral("Czy zamówienie zostało wydrukowane?");
    inline static const QString batchPrintedQuestion =
        QStringLiteral("Czy zamówienia zostały wydrukowane?");

    const OrderList::FilterEntry &entry() const { return m_entry; }
    const QList<OrderList::Row> &rows() const { return m_rows; }

private:
    OrderList::FilterEntry m_entry;
    QList<OrderList::Row> m_rows;
    PageSkeleton::Texts m_texts;
};

// "Drukuj zamówienia z podziałem na dostawców": one order for the rows without a supplier and
// one for every supplier, each its own document; an entry without rows gives none. Each order
// that was printed whole marks its rows ordered.
class OrderBatch : public ReportBatch
{
public:
    // `entries`: the supplier filter's entries after the first (the whole list).
    OrderBatch(Database &database, QList<OrderList::FilterEntry> entries,
               PageSkeleton::Texts texts);

    int count() const override { return int(m_entries.size()); }
    QString itemName(int index) const override;
    std::unique_ptr<Report> report(int index, QString &error) const override;
    QString printed(int index) const override;
    QString printedQuestion() const override { return OrderReport::batchPrintedQuestion; }

private:
    Database &m_database;
    QList<OrderList::FilterEntry> m_entries;
    PageSkeleton::Texts m_texts;
};
