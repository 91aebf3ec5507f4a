#pragma once

#include "ordering/orderlist.h"

#include <QList>

class Database;
class HintBar;
class Prompter;
class QWidget;

// The order report's preview, opened by the order window's "&Drukuj".
namespace OrderPreview {

// `DrukZamowienie` with the order of the chosen filter entry, and the button that prints an
// order for every entry after the first ("Drukuj zamówienia z podziałem na dostawców"). An order
// saved whole marks its rows ordered; one sent to a printer does when the user confirms it came
// out, for the print service does not say; previewing marks nothing. Returns when the
// window closes.
void show(Database &database, Prompter &prompter, const OrderList::FilterEntry &chosen,
          const QList<OrderList::FilterEntry> &entries, HintBar *hints, QWidget *parent);

inline const QString batchText = QStringLiteral("Drukuj zamówienia z podziałem na dostawców");

} // namespace OrderPreview
