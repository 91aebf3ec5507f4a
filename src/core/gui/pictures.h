#pragma once

#include <QIcon>
#include <QPixmap>

// The program's small pictures, drawn so that they look the same everywhere.
namespace Pictures {

QIcon deleteRow();                              // a red cross
QIcon saveRow();                                // a green tick
QIcon copyTable();                              // two sheets
QIcon calendar();                               // a calendar page
QIcon manual();                                 // a book
QIcon version();                                // an "i" on a blue disc
QPixmap quantityCaption(int width, int height); // over the quantity columns of a stock card
QPixmap valueCaption(int width, int height);    // over the value columns

} // namespace Pictures
