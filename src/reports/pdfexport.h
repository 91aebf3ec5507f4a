#pragma once

#include <QList>
#include <QString>

#include <functional>

class Report;
class ReportBatch;

// Writes every page of a report into one PDF (A4 portrait, at natural size, the report type
// embedded). The file appears whole or not at all.
namespace PdfExport {

// Said instead of printing or saving a report that has no page to print.
inline const QString nothingToPrint = QStringLiteral("Brak zawartości do wydrukowania");

// Empty on success, else why the file could not be written; nothingToPrint, and no file, for a
// report without pages, so that no blank page is ever written.
QString write(const Report &report, const QString &path);

struct BatchResult
{
    QString problem; // empty: written, or cancelled
    bool cancelled = false;
    int documents = 0;  // items that had something to print
    QList<int> written; // those items, when the file was written
};

// Every item of the batch in turn, each from a new page, into one PDF: one file a cook can send
// or keep, not one a document. `proceed(index)` is asked before each item; false cancels, and
// nothing is written. A batch without anything to print writes no file either.
BatchResult writeBatch(const ReportBatch &batch, const QString &path,
                       const std::function<bool(int)> &proceed = {});

} // namespace PdfExport
