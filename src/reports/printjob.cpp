#include "reports/printjob.h"

#include "core/prompter.h"
#include "reports/reportbatch.h"

namespace PrintJob {

Outcome judge(const Signs &signs)
{
    if (!signs.ended)
        return Outcome::Refused;
    if (signs.toFile)
        return signs.fileWritten ? Outcome::Accepted : Outcome::Refused;
    if (!signs.serviceAnswers || !signs.printerListed)
        return Outcome::Refused;
    return Outcome::Unknown;
}

bool countsAsPrinted(Outcome outcome, Prompter &prompter, const QString &question)
{
    switch (outcome) {
    case Outcome::Accepted:
        return true;
    case Outcome::Refused:
        return false;
    case Outcome::Unknown:
        return question.isEmpty() ||
               prompter.ask(question, MessageKind::Question, Alignment::Center);
    }
    return false;
}

bool settleBatch(const ReportBatch &batch, const QList<int> &drawn, Outcome outcome,
                 Prompter &prompter)
{
    if (drawn.isEmpty() || !countsAsPrinted(outcome, prompter, batch.printedQuestion()))
        return false;
    for (const int item : drawn) {
        const QString problem = batch.printed(item);
        if (!problem.isEmpty())
            prompter.notify(problem);
    }
    return true;
}

} // namespace PrintJob
