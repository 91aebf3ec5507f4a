#pragma once

#include "reports/deliverydocumentsreport.h"

#include <QStringList>

class Database;
class HintBar;
class Prompter;
class QWidget;

// The delivery register's preview window, opened by its "&Drukuj".
namespace DeliveryPreview {

// `DrukDostawa` over the register's conditions; when a supplier is chosen, with the button
// "Drukuj wszystkie dokumenty dla: " + the supplier's name that prints every one of `documents`
// (the register's document list without its blank entry). A failed read is said and nothing
// opens. Returns when the window closes.
void show(Database &database, Prompter &prompter,
          const DeliveryDocumentsReport::Selection &selection, const QStringList &documents,
          HintBar *hints, QWidget *parent);

} // namespace DeliveryPreview
