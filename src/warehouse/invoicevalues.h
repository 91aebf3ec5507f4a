#pragma once

#include "warehouse/einvoice.h"

#include <QList>
#include <QString>

#include <variant>

// What each line of an e-invoice costs the kitchen: its gross value, since a public kindergarten
// does not deduct VAT. The lines add up exactly to the invoice's gross total.
namespace InvoiceValues {

struct Value
{
    long long groszy = 0; // the line's gross value, the rounding difference included
    // The part of the rounding difference this line took (0 for every line but one).
    long long adjustment = 0;
    QString remark; // says so when the line took it
};

// A line's gross value in groszy: `P_11A`, else `P_11` x (1 + rate), else quantity x `P_9B`,
// else quantity x `P_9A` x (1 + rate), each rounded once to the grosz, halves away from zero.
// Nothing when the line lacks what that takes (a rate for a net figure).
std::optional<long long> grossGroszy(const EInvoice::Line &line);

// Every line's value, in the order of the invoice. The difference between their sum and `P_15`
// goes to the largest line when it is no more than the lines' rounding can make (a grosz a line);
// a larger one, a line without quantity or with a value below 0, refuse the invoice.
std::variant<QString, QList<Value>> lineValues(const EInvoice::Invoice &invoice);

// A figure as a delivery field takes it, with a decimal comma and every decimal it has: "12,5".
QString fixedText(EInvoice::Fixed figure);
// Groszy as a delivery field takes them: "43,63".
QString groszyText(long long groszy);

} // namespace InvoiceValues
