#pragma once

#include "core/sharedroutines.h"

#include <QString>

#include <memory>

class Report;

// The items of a batch print (all stock cards, all documents of a supplier, ...): each item is
// its own document, built only when its turn comes, so that hundreds of them never sit in memory
// at once.
class ReportBatch
{
public:
    virtual ~ReportBatch() = default;

    virtual int count() const = 0;
    // What the progress shows while the item is printed.
    virtual QString itemName(int index) const = 0;
    // The item's document; null with an empty `error` when the item has nothing to print, null
    // with `error` when it could not be read.
    virtual std::unique_ptr<Report> report(int index, QString &error) const = 0;
    // Called once the item's document has gone whole to the printer or into the saved PDF; what
    // the printing leaves behind (an order is marked ordered). Empty, or why it failed.
    virtual QString printed(int index) const
    {
        Q_UNUSED(index);
        return QString();
    }

    // Asked before printed() when the print service does not say whether it took the job;
    // empty when printing leaves nothing behind.
    virtual QString printedQuestion() const { return QString(); }

    // The question asked before a batch of `count` items.
    static QString question(int count)
    {
        return QStringLiteral("Wydruk składał się będzie z maksymalnie ") +
               SharedRoutines::counted(count, QStringLiteral("oddzielnego raportu"),
                                       QStringLiteral("oddzielnych raportów"),
                                       QStringLiteral("oddzielnych raportów")) +
               QStringLiteral(".\r") + QStringLiteral("Każdy raport może zawierać kilka stron.\r") +
               QStringLiteral("Czy mimo to drukować ?");
    }
    inline static const QString questionTitle = QStringLiteral("UWAGA !!!");
};
