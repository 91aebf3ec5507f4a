#pragma once

#include "warehouse/productcatalogue.h"

#include <QList>

class Database;
class Prompter;
class QWidget;

// The two warehouse reports' preview windows, opened from the warehouse tab's "&Drukuj".
class StocktakingDifferencesReport;
class QDate;

namespace StockPreviews {

// "Aktualny stan magazynu": `DrukMagazyn` with the check box "Pomiń stany zerowe", or the
// message that there is no product. Returns when the window closes.
void showStockStatus(Database &database, Prompter &prompter, QWidget *parent);

// "Kartoteka produktu": `DrukKartoteka` with the card of the product, and the button that prints
// the cards of every product `listed`; or the message that the card is empty. Returns when the
// window closes.
void showStockCard(Database &database, Prompter &prompter, int productId,
                   const QList<ProductCatalogue::StockItem> &listed, QWidget *parent);

// "Spis z natury": the counting sheet of the products holding stock, with the check box that
// prints their book stock beside them. Returns when the window closes.
void showStocktakingSheet(Database &database, Prompter &prompter, const QDate &date,
                          QWidget *parent);
// "Zestawienie różnic inwentaryzacyjnych" of a posted stocktaking.
void showStocktakingDifferences(const StocktakingDifferencesReport &report, Prompter &prompter,
                                QWidget *parent);

} // namespace StockPreviews
