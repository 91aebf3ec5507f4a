#include "warehouse/gui/warehousetab.h"

#include "core/gui/buttoncolumn.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/pictures.h"
#include "core/gui/readonlyfield.h"
#include "core/gui/tabparts.h"
#include "core/numbers.h"
#include "core/tabletext.h"
#include "core/twips.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr int captionPictureWidth = 3000;
constexpr int captionPictureHeight = 270;

} // namespace

WarehouseTab::WarehouseTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("warehouseTab"));
    m_title = TabParts::titleStrip(QStringLiteral("Magazyn"), this);

    m_column = new ButtonColumn(this);
    m_column->addGroup(QStringLiteral("Magazyn"));
    m_column->addButton(QStringLiteral("&Dostawa"), QStringLiteral("deliveryButton"));
    m_column->addButton(QStringLiteral("&Popraw"), QStringLiteral("editProductButton"));
    m_column->addButton(QStringLiteral("&Usuń"), QStringLiteral("deleteProductButton"));
    QPushButton *print =
        m_column->addButton(QStringLiteral("&Drukuj"), QStringLiteral("printStockButton"));
    auto *reports = new QMenu(print);
    reports->addAction(QStringLiteral("Aktualny stan magazynu"))
        ->setObjectName(QStringLiteral("stockReportAction"));
    reports->addAction(QStringLiteral("Kartoteka produktu"))
        ->setObjectName(QStringLiteral("cardReportAction"));
    print->setMenu(reports);
    m_column->addButton(QStringLiteral("&Zamów"), QStringLiteral("orderButton"));
    m_column->addButton(QStringLiteral("&Spis"), QStringLiteral("stocktakingButton"));
    m_column->addGroup(QStringLiteral("Dostawa"));
    m_column->addButton(QStringLiteral("P&opraw"), QStringLiteral("editDeliveryButton"));
    m_column->addButton(QStringLiteral("&Korekta"), QStringLiteral("correctionButton"));
    m_column->addButton(QStringLiteral("&Rejestr"), QStringLiteral("registerButton"));
    m_column->addButton(QStringLiteral("&WZ->VAT"), QStringLiteral("wzToVatButton"));
    m_column->finish();

    m_listHeader = TabParts::gridHeader(QStringLiteral("Stany magazynowe"), this);
    m_stockModel =
        new RecordTableModel<ProductCatalogue::StockItem>(ProductCatalogue::stockLayout(), this);
    m_stockList = new GridView(this);
    m_stockList->setObjectName(QStringLiteral("stockList"));
    m_stockList->setTableModel(m_stockModel);
    m_stockList->setEmptyHint(
        QStringLiteral("Brak produktów. Przyjmij pierwszą dostawę przyciskiem Dostawa."));

    m_cardHeader =
        TabParts::gridHeader(QStringLiteral("Ruchy magazynowe produktu (kartoteka)"), this);
    m_cardModel = new RecordTableModel<StockLedger::CardLine>(StockLedger::cardLayout(), this);
    m_stockCard = new GridView(this);
    m_stockCard->setObjectName(QStringLiteral("stockCard"));
    m_stockCard->setTableModel(m_cardModel);
    m_quantityPicture = new QLabel(this);
    m_quantityPicture->setObjectName(QStringLiteral("quantityPicture"));
    m_quantityPicture->setPixmap(Pictures::quantityCaption(Twips::toPixels(captionPictureWidth),
                                                           Twips::toPixels(captionPictureHeight)));
    m_valuePicture = new QLabel(this);
    m_valuePicture->setObjectName(QStringLiteral("valuePicture"));
    m_valuePicture->setPixmap(Pictures::valueCaption(Twips::toPixels(captionPictureWidth),
                                                     Twips::toPixels(captionPictureHeight)));
    m_copy = TabParts::copyIcon(this);
    connect(m_copy, &QToolButton::clicked, this, &WarehouseTab::copyRequested);
    connect(m_stockCard->horizontalHeader(), &QHeaderView::sectionResized, this,
            &WarehouseTab::alignCaptions);
    connect(m_stockCard->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &WarehouseTab::alignCaptions);

    m_bar = TabParts::bottomBar(this);
    m_search = new QLineEdit(m_bar);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFixedHeight(Twips::toPixels(315));
    m_value = ReadOnlyField::lineEdit(m_bar, QStringLiteral("stockValue"), Qt::AlignRight,
                                      ReadOnlyField::Shade::Plain);
    m_value->setText(Numbers::format(0.0, Numbers::Format::Grouped2));
}

QPushButton *WarehouseTab::button(const QString &objectName) const
{
    return m_column->findChild<QPushButton *>(objectName);
}

void WarehouseTab::addHints(HintBar &hints)
{
    hints.add(m_stockList, QStringLiteral(" Lista magazynowa."));
    hints.add(m_stockCard, QStringLiteral(" Ostatnie ruchy magazynowe na wskazanym produkcie."));
    hints.add(m_search, QStringLiteral(" Wpisz by szukać w magazynie produktów."));
    hints.add(m_value, QStringLiteral(" Aktualna wartość produktów w magazynie."));
    hints.add(button(QStringLiteral("deliveryButton")),
              QStringLiteral(" Kliknij by przyjąć produkty na magazyn."));
    hints.add(button(QStringLiteral("editProductButton")),
              QStringLiteral(" Kliknij by poprawić definicję wskazanego produktu."));
    hints.add(button(QStringLiteral("deleteProductButton")),
              QStringLiteral(" Kliknij by usunąć wskazany produkt z magazynu."));
    hints.add(button(QStringLiteral("editDeliveryButton")),
              QStringLiteral(
                  " Kliknij by poprawić informacje o ostatniej dostawie wskazanego produktu."));
    hints.add(button(QStringLiteral("registerButton")),
              QStringLiteral(" Kliknij by wyświetlić zawartość wybranych dostaw."));
    hints.add(button(QStringLiteral("stocktakingButton")),
              QStringLiteral(" Kliknij by spisać magazyn z natury i zaksięgować różnice."));
}

void WarehouseTab::alignCaptions()
{
    QHeaderView *header = m_stockCard->horizontalHeader();
    const auto align = [&](QLabel *picture, int first, int last, QPixmap (*draw)(int, int)) {
        if (last >= header->count())
            return;
        int left = header->sectionViewportPosition(first);
        int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        left = std::max(left, 0);
        right = std::min(right, header->viewport()->width());
        const int height =
            picture->height() > 0 ? picture->height() : Twips::toPixels(captionPictureHeight);
        const int width = std::max(right - left, 1);
        const QPoint at = header->viewport()->mapTo(this, QPoint(left, 0));
        picture->setGeometry(at.x(), picture->y(), width, height);
        picture->setPixmap(draw(width, height));
    };
    // Columns 2-4: received, issued and stock quantities; 6-8 the same values.
    align(m_quantityPicture, 2, 4, &Pictures::quantityCaption);
    align(m_valuePicture, 6, 8, &Pictures::valueCaption);
}

void WarehouseTab::layOut(const MainWindowLayout::Geometry &g, QPoint offset)
{
    using namespace MainWindowLayout;
    TabParts::place(m_title, g.titleStrip, offset);
    TabParts::place(m_column, QRect(columnLeft, columnTop, columnWidth, g.buttonColumnHeight),
                    offset);
    TabParts::place(m_listHeader,
                    QRect(g.stockList.left(), headerTop, g.stockList.width(), headerHeight),
                    offset);
    TabParts::place(m_stockList, g.stockList, offset);
    TabParts::place(m_cardHeader,
                    QRect(g.stockCard.left(), headerTop, g.stockCard.width(), headerHeight),
                    offset);
    TabParts::place(m_stockCard, g.stockCard, offset);
    // The document column takes what the grid has left, at least 2000.
    m_stockCard->setColumnWidth(11, Twips::toPixels(std::max(2000, g.stockCard.width() - 8450)));
    const int pictureTop = gridTop + 40;
    TabParts::place(
        m_quantityPicture,
        QRect(g.quantityPictureLeft, pictureTop, captionPictureWidth, captionPictureHeight),
        offset);
    TabParts::place(
        m_valuePicture,
        QRect(g.valuePictureLeft, pictureTop, captionPictureWidth, captionPictureHeight), offset);
    alignCaptions();
    TabParts::place(m_copy, QRect(g.stockCopyIconLeft, headerTop + 30, 270, 270), offset);
    m_copy->raise();
    TabParts::place(m_bar, g.bottomBar, offset);

    // Search box under the name column, value box under the value column.
    const int nameLeft = g.stockList.left() - g.bottomBar.left() + 500;
    m_search->setGeometry(Twips::toPixels(nameLeft), (m_bar->height() - m_search->height()) / 2,
                          Twips::toPixels(3500), m_search->height());
    // The total ends where the value column ends; it may be wider than the column.
    const int valueRight = nameLeft + 3500 + 1100 + 1000 + 1000;
    m_value->setGeometry(Twips::toPixels(valueRight - 1500),
                         (m_bar->height() - m_search->height()) / 2, Twips::toPixels(1500),
                         m_search->height());
}

void WarehouseTab::applyModes()
{
    const bool hasMovements = m_cardModel->rowCount() > 0;
    m_stockCard->setVisible(hasMovements);
    m_quantityPicture->setVisible(hasMovements);
    m_valuePicture->setVisible(hasMovements);
    m_quantityPicture->raise();
    m_valuePicture->raise();
}

QString WarehouseTab::clipboardText() const
{
    QString text;
    const int row = m_stockList->currentRowIndex();
    if (row >= 0 && row < m_stockModel->rowCount()) {
        const ProductCatalogue::StockItem &item = m_stockModel->record(row);
        text += item.name + QLatin1Char('\t') +
                Numbers::format(item.quantity, Numbers::Format::Grouped2) + QStringLiteral(" [") +
                item.unit + QStringLiteral("]\t") +
                Numbers::format(item.value, Numbers::Format::Grouped2) + QStringLiteral(" [PLN]");
    }
    return text + QStringLiteral("\r\n\r\n") + tableText(*m_cardModel);
}
