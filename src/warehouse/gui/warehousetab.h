#pragma once

#include "core/mainwindowlayout.h"
#include "core/recordtablemodel.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <QWidget>

class ButtonColumn;
class GridView;
class HintBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The warehouse tab ("Magazyn"): the stock list, the stock card of the current
// product, the warehouse buttons, the search box and the value of the store.
class WarehouseTab : public QWidget
{
    Q_OBJECT

public:
    explicit WarehouseTab(QWidget *parent = nullptr);

    void addHints(HintBar &hints);
    void layOut(const MainWindowLayout::Geometry &geometry, QPoint offset);
    // The tab change rules for this tab: the card and its pictures show only
    // when the current product has movements.
    void applyModes();

    // The text the copy icon puts into the clipboard: the current product, then
    // the stock card.
    QString clipboardText() const;

    GridView *stockList() const { return m_stockList; }
    GridView *stockCard() const { return m_stockCard; }
    RecordTableModel<ProductCatalogue::StockItem> *stockModel() const { return m_stockModel; }
    RecordTableModel<StockLedger::CardLine> *cardModel() const { return m_cardModel; }
    QLineEdit *searchField() const { return m_search; }
    QLineEdit *valueField() const { return m_value; }
    QToolButton *copyIcon() const { return m_copy; }
    QLabel *quantityPicture() const { return m_quantityPicture; }
    QLabel *valuePicture() const { return m_valuePicture; }
    QPushButton *button(const QString &objectName) const;

signals:
    void copyRequested();

private:
    // Puts the "Ilość" and "Wartość [PLN]" strips over their column groups of the card, where
    // the grid has them now: widened figures and a scrolled card move the groups.
    void alignCaptions();
    QLabel *m_title = nullptr;
    ButtonColumn *m_column = nullptr;
    QLabel *m_listHeader = nullptr;
    RecordTableModel<ProductCatalogue::StockItem> *m_stockModel = nullptr;
    GridView *m_stockList = nullptr;
    QLabel *m_cardHeader = nullptr;
    RecordTableModel<StockLedger::CardLine> *m_cardModel = nullptr;
    GridView *m_stockCard = nullptr;
    QLabel *m_quantityPicture = nullptr;
    QLabel *m_valuePicture = nullptr;
    QToolButton *m_copy = nullptr;
    QWidget *m_bar = nullptr;
    QLineEdit *m_search = nullptr;
    QLineEdit *m_value = nullptr;
};
