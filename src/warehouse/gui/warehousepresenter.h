#pragma once

#include <QObject>

#include "warehouse/stockledger.h"

#include <functional>
#include <optional>

class Database;
class HintBar;
class Prompter;
class QLabel;
class SettingsRecord;
class WarehouseTab;

// Runs the warehouse tab: fills the stock list and the stock card, follows the
// search box, and opens the delivery, product and correction dialogs.
class WarehousePresenter : public QObject
{
    Q_OBJECT

public:
    WarehousePresenter(Database &database, Prompter &prompter, SettingsRecord &settings,
                       WarehouseTab *tab, HintBar *hints, QObject *parent = nullptr);

    // `OpenMagazyn` + `WypMagazyn`: reloads the list, keeps the remembered row.
    void refill();
    // Shows the stock card of the current product (`WypDoMagazyn`).
    void showCard();
    std::optional<int> currentProduct() const;

    void receiveDelivery();
    void editProduct();
    void deleteProduct();
    void correctStock();
    // "&Spis": the stocktaking window; the lists are read again after a posting.
    void takeStock();
    // "&Rejestr", "P&opraw" and "&WZ->VAT" of the "Dostawa" group.
    void showDeliveryRegister();
    void correctDeliveryLine();
    void renameDeliveryNote();
    // "&Drukuj": "Aktualny stan magazynu" and "Kartoteka produktu".
    void printStock();
    void printCard();

signals:
    // A delivery line was recorded: clearing the stock cards is no longer allowed.
    void stockChanged();
    // A product's name or allergens may have changed, or a product came or went.
    void productsChanged();

private:
    // Fills the list and the store's value; false (and the user told) when it could not be read.
    bool showStockList();
    void rowChanged(int row);
    void search(const QString &text);
    void cardClicked(int row);
    void selectProduct(int productId);
    // The stock card's selected movement, if any.
    std::optional<StockLedger::CardLine> selectedMovement() const;

    Database &m_database;
    Prompter &m_prompter;
    SettingsRecord &m_settings;
    WarehouseTab *m_tab;
    HintBar *m_hints;
    QLabel *m_note = nullptr;
    int m_rememberedRow = 0;
};
