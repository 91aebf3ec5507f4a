#pragma once

#include <QList>
#include <QString>

class Prompter;
class ReportBatch;

// What the program can tell of a print job once its last page is drawn, and what it may then
// do with it. The system's print back end hands a job to the print service and answers
// success even when nobody received it, so a job on a printer is never known to be taken;
// only a job into a file the program checked is. A document is never lost without a word, and
// what printing leaves behind (an order marked ordered) waits for an accepted job or the
// user's word.
namespace PrintJob {

enum class Outcome
{
    Accepted, // written whole into a file that is there
    Refused,  // it cannot have reached the print service
    Unknown   // handed to the print service, which does not say whether it took it
};

// What was seen when the job ended.
struct Signs
{
    bool ended = false;          // the painter closed the job without an error
    bool toFile = false;         // the output went into a file, not to a printer
    bool fileWritten = false;    // that file is there and not empty
    bool serviceAnswers = false; // the print service answers after the job
    bool printerListed = false;  // the printer is still among the installed ones
};
Outcome judge(const Signs &signs);

// Whether the job counts as printed: accepted yes, refused no; unknown asks `question` and
// takes the answer. Without a question nothing depends on it, and it counts.
bool countsAsPrinted(Outcome outcome, Prompter &prompter, const QString &question);

// After one job that held the batch's `drawn` items: when the job counts as printed (asking
// the batch's question), what printing each item leaves behind is done, and every failure of
// that is said. True when the job counted.
bool settleBatch(const ReportBatch &batch, const QList<int> &drawn, Outcome outcome,
                 Prompter &prompter);

inline const QString refusedMessage =
    QStringLiteral("Wydruk nie dotarł do systemu drukowania - usługa drukowania nie odpowiada "
                   "albo drukarka została usunięta.\rNic nie zostało wydrukowane. Sprawdź "
                   "drukarkę i wydrukuj jeszcze raz.");

} // namespace PrintJob
