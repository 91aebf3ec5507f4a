#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString stockRefusal =
    QStringLiteral("Nie można usunąć z magazynu pozycji o niezerowym stanie - Przerywam !");
const QString deleteQuestion = QStringLiteral("Czy usunąć wskazaną pozycję magazynową ?");

// The catalogue in Polish order.
const QStringList names{
    QStringLiteral("Chleb"),         QStringLiteral("Jogurt 150 ml"), QStringLiteral("Lody"),
    QStringLiteral("Łosoś wędzony"), QStringLiteral("Mleko 2%"),      QStringLiteral("Sól"),
    QStringLiteral("Śmietana 18%"),  QStringLiteral("Ziemniaki"),     QStringLiteral("Żelatyna")};

// A grid row as it is shown.
template <typename Record> QStringList cellTexts(const RecordTableModel<Record> &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.cellText(row, column);
    return cells;
}

} // namespace

class TestWarehouseTab : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyCatalogue();
    void stockList();
    void cardOfCurrentProduct();
    void captionsStandOverTheirColumns();
    void search_data();
    void search();
    void deleteRefusedForStock();
    void deleteProduct_data();
    void deleteProduct();
    void rememberedRowAfterEdit();
    void clipboardText();
    void unreadableStoreIsReported();
    void unreadableCardIsReported();

private:
    Database &db() { return m_fixture->db(); }
    void addCatalogue();
    bool openWindow();
    void click(const QString &button);
    QString currentName() const;
    QString snapshot();

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    WarehouseTab *m_tab = nullptr;
};

void TestWarehouseTab::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2024, 3, 20));
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
}

void TestWarehouseTab::cleanup()
{
    m_window.reset();
    m_tab = nullptr;
    m_fixture.reset();
}

void TestWarehouseTab::addCatalogue()
{
    // Keys 1 to 9 in this order: the ledger rows below refer to them.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 30, 45, 1.5f),
             1);
    m_fixture->addProduct(QStringLiteral("Śmietana 18%"), QStringLiteral("szt"), 6, 15.6f, 2.6f);
    m_fixture->addProduct(QStringLiteral("Mleko 2%"), QStringLiteral("l"), 1234.5f, 3086.25f, 2.5f);
    m_fixture->addProduct(QStringLiteral("Łosoś wędzony"), QStringLiteral("kg"), 0, 0, 40);
    m_fixture->addProduct(QStringLiteral("Chleb"), QStringLiteral("szt"), 4, 12, 3);
    m_fixture->addProduct(QStringLiteral("Lody"), QStringLiteral("szt"));
    m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 2, 2.4f, 1.2f);
    m_fixture->addProduct(QStringLiteral("Jogurt 150 ml"), QStringLiteral("szt"), 12, 18, 1.5f);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Żelatyna"), QStringLiteral("op"), 0, 0, 2), 9);
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) VALUES "
        "(3, 'FV 1/2024', '2024-03-01', 1000, 2.5, 'P', 2500), "
        "(3, 'FV 9/2024', '2024-03-05', 300, 2.5, 'P', 750), "
        "(3, 'A15', '2024-03-05', -70, 2.5, 'A', -175), "
        "(3, 'WZ3', '2024-03-02', 4.5, 2.5, 'P', 11.25), "
        "(1, 'FV 2/2024', '2024-03-02', 30, 1.5, 'P', 45), "
        "(2, 'FV 4/2024', '2024-03-04', 6, 2.6, 'P', 15.6), "
        "(4, 'FV 3/2024', '2024-02-10', 1, 40, 'P', 40), "
        "(4, 'B7', '2024-02-12', -1, 40, 'B', -40), "
        "(5, 'FV 5/2024', '2024-03-06', 4, 3, 'P', 12), "
        "(7, 'FV 6/2024', '2024-03-07', 2, 1.2, 'P', 2.4), "
        "(8, 'FV 7/2024', '2024-03-08', 12, 1.5, 'P', 18), "
        "(9, 'FV 8/2024', '2024-02-01', 1, 2, 'P', 2), "
        "(9, 'C9', '2024-02-03', -1, 2, 'C', -2)")));
}

bool TestWarehouseTab::openWindow()
{
    m_window = openMainWindow(*m_fixture, m_prompter);
    m_tab = m_window ? m_window->warehouseTab() : nullptr;
    return m_window != nullptr;
}

void TestWarehouseTab::click(const QString &button)
{
    QTest::mouseClick(m_tab->button(button), Qt::LeftButton);
}

QString TestWarehouseTab::currentName() const
{
    const int row = m_tab->stockList()->currentRowIndex();
    return row < 0 ? QString() : m_tab->stockModel()->record(row).name;
}

QString TestWarehouseTab::snapshot()
{
    const QVariant products = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(Nazwa) || quote(Jednostka) "
        "|| quote(Stan) || quote(Wartosc) AS r FROM K_Magazyn ORDER BY ID)"));
    const QVariant movements = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(IDP) || quote(Dokument) || "
        "quote(Ilosc) AS r FROM K_Przyjmie ORDER BY ID)"));
    return products.toString() + QStringLiteral("\n--\n") + movements.toString();
}

void TestWarehouseTab::emptyCatalogue()
{
    QVERIFY(openWindow());
    QCOMPARE(m_tab->stockModel()->rowCount(), 0);
    QCOMPARE(m_tab->valueField()->text(), QStringLiteral("0,00"));
    QVERIFY(!m_tab->stockCard()->isVisible());
    QVERIFY(!m_tab->quantityPicture()->isVisible());
    QVERIFY(!m_tab->valuePicture()->isVisible());

    // With no product the product buttons have nothing to work on.
    for (const QString &button :
         {QStringLiteral("editProductButton"), QStringLiteral("deleteProductButton"),
          QStringLiteral("correctionButton")})
        QVERIFY2(!whileModal([&] { click(button); }, [](QDialog &) {}), qPrintable(button));
    QCOMPARE(m_prompter.texts(), QStringList());
}

void TestWarehouseTab::stockList()
{
    addCatalogue();
    QVERIFY(openWindow());

    QList<QStringList> rows;
    for (int i = 0; i < m_tab->stockModel()->rowCount(); ++i)
        rows << cellTexts(*m_tab->stockModel(), i);
    const QList<QStringList> expected{
        {"1", "Chleb", "szt", "4,00", "12,00"},
        {"2", "Jogurt 150 ml", "szt", "12,00", "18,00"},
        {"3", "Lody", "szt", "0,00", "0,00"},
        {"4", "Łosoś wędzony", "kg", "0,00", "0,00"},
        {"5", "Mleko 2%", "l", "1 234,50", "3 086,25"},
        {"6", "Sól", "kg", "2,00", "2,40"},
        {"7", "Śmietana 18%", "szt", "6,00", "15,60"},
        {"8", "Ziemniaki", "kg", "30,00", "45,00"},
        {"9", "Żelatyna", "op", "0,00", "0,00"},
    };
    QCOMPARE(rows, expected);
    QCOMPARE(m_tab->valueField()->text(), QStringLiteral("3 179,25"));

    // The first product is current, with its card.
    QCOMPARE(currentName(), QStringLiteral("Chleb"));
    QVERIFY(m_tab->stockCard()->isVisible());
    QCOMPARE(m_tab->cardModel()->rowCount(), 1);
    QCOMPARE(m_tab->cardModel()->record(0).document, QStringLiteral("FV 5/2024"));
    QCOMPARE(m_prompter.texts(), QStringList());
}

void TestWarehouseTab::cardOfCurrentProduct()
{
    addCatalogue();
    QVERIFY(openWindow());

    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Mleko 2%")));
    QCOMPARE(currentName(), QStringLiteral("Mleko 2%"));
    QList<QStringList> card;
    for (int i = 0; i < m_tab->cardModel()->rowCount(); ++i)
        card << cellTexts(*m_tab->cardModel(), i);
    // The last written first, each row showing the state after it as the ledger replays it:
    // the delivery note entered last, though dated before the issue, tops the card.
    const QList<QStringList> expected{
        {"2,50", "", "4,50", "", "1 234,50", "", "11,25", "", "3 086,25", "", "2024-03-02", "WZ3"},
        {"2,50", "", "", "70,00", "1 230,00", "", "", "-175,00", "3 075,00", "", "2024-03-05",
         "A15"},
        {"2,50", "", "300,00", "", "1 300,00", "", "750,00", "", "3 250,00", "", "2024-03-05",
         "FV 9/2024"},
        {"2,50", "", "1 000,00", "", "1 000,00", "", "2 500,00", "", "2 500,00", "", "2024-03-01",
         "FV 1/2024"},
    };
    QCOMPARE(card, expected);
    QVERIFY(m_tab->stockCard()->isVisible());
    QCOMPARE(m_tab->stockCard()->currentIndex().row(), 0);

    // A product that never moved has no card to show.
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Lody")));
    QCOMPARE(currentName(), QStringLiteral("Lody"));
    QCOMPARE(m_tab->cardModel()->rowCount(), 0);
    QVERIFY(!m_tab->stockCard()->isVisible());
    QVERIFY(!m_tab->quantityPicture()->isVisible());

    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Łosoś wędzony")));
    QCOMPARE(m_tab->cardModel()->rowCount(), 2);
    QCOMPARE(m_tab->cardModel()->record(0).document, QStringLiteral("B7"));
    QVERIFY(m_tab->stockCard()->isVisible());
    QVERIFY(m_tab->quantityPicture()->isVisible());
}

void TestWarehouseTab::captionsStandOverTheirColumns()
{
    addCatalogue();
    // A figure wider than its column's layout width widens the column, and the groups move.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, Cena, "
                                     "Indeks, Wartosc) VALUES (3, 'FV 10/2024', '2024-03-09', "
                                     "1234567, 2.5, 'P', 3086417.5)")));
    QVERIFY(openWindow());
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Mleko 2%")));
    QVERIFY(m_tab->quantityPicture()->isVisible());
    QHeaderView *header = m_tab->stockCard()->horizontalHeader();
    // A group that runs past the card's edge has its strip end there.
    const auto span = [&](int first, int last) {
        const QPoint left =
            header->viewport()->mapTo(m_tab, QPoint(header->sectionViewportPosition(first), 0));
        const int right =
            std::min(header->sectionViewportPosition(last) + header->sectionSize(last),
                     header->viewport()->width());
        return std::pair<int, int>(left.x(),
                                   header->viewport()->mapTo(m_tab, QPoint(right, 0)).x());
    };
    const auto [quantityLeft, quantityRight] = span(2, 4);
    const auto [valueLeft, valueRight] = span(6, 8);
    QCOMPARE(m_tab->quantityPicture()->geometry().left(), quantityLeft);
    QCOMPARE(m_tab->quantityPicture()->geometry().right() + 1, quantityRight);
    QCOMPARE(m_tab->valuePicture()->geometry().left(), valueLeft);
    QCOMPARE(m_tab->valuePicture()->geometry().right() + 1, valueRight);
}

void TestWarehouseTab::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased");
    QTest::addColumn<QString>("found");

    QTest::newRow("start of a name") << "Mle" << 0 << "Mleko 2%";
    QTest::newRow("inside a name") << "ml" << 0 << "Jogurt 150 ml";
    QTest::newRow("sign") << "%" << 0 << "Mleko 2%";
    QTest::newRow("Polish letter") << "ó" << 0 << "Sól";
    QTest::newRow("capital Ś") << "Ś" << 0 << "Śmietana 18%";
    // "m" and "ml" find the yoghurt; "mle" on finds nothing, so the selection stays there.
    QTest::newRow("other letter case") << "mleko" << 0 << "Jogurt 150 ml";
    QTest::newRow("no match after a match") << "Mlekoo" << 0 << "Mleko 2%";
    QTest::newRow("erased to nothing") << "Sól" << 3 << "Chleb";
}

// The search box selects the first product whose name holds the text, letter case counting; the
// found row is then the remembered one.
void TestWarehouseTab::search()
{
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(QString, found);

    addCatalogue();
    QVERIFY(openWindow());
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Ziemniaki")));
    QLineEdit *box = m_tab->searchField();
    QTest::mouseClick(box, Qt::LeftButton);
    type(box, typed);
    for (int i = 0; i < erased; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);

    QCOMPARE(currentName(), found);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->cursorPosition(), int(box->text().size()));
    const int product = m_tab->stockModel()->keyAt(m_tab->stockList()->currentRowIndex());
    QCOMPARE(m_window->warehouse()->currentProduct(), std::optional<int>(product));
    const QString newest = db().scalar(QStringLiteral("SELECT Dokument FROM K_Przyjmie WHERE IDP=? "
                                                      "ORDER BY ID DESC LIMIT 1"),
                                       {product})
                               .toString();
    QCOMPARE(m_tab->cardModel()->record(0).document, newest);

    m_window->warehouse()->refill();
    QCOMPARE(currentName(), found);
}

void TestWarehouseTab::deleteRefusedForStock()
{
    addCatalogue();
    QVERIFY(openWindow());
    const QString before = snapshot();
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Mleko 2%")));
    click(QStringLiteral("deleteProductButton"));

    QCOMPARE(m_prompter.texts(), QStringList{stockRefusal});
    QVERIFY(!m_prompter.messages().constFirst().question);
    QCOMPARE(snapshot(), before);
    QCOMPARE(m_tab->stockModel()->rowCount(), names.size());
    QCOMPARE(currentName(), QStringLiteral("Mleko 2%"));
}

void TestWarehouseTab::deleteProduct_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reply");
    QTest::addColumn<QString>("selectedAfter");

    QTest::newRow("emptied by issues, TAK") << "Łosoś wędzony" << true << "Mleko 2%";
    QTest::newRow("emptied by issues, NIE") << "Łosoś wędzony" << false << "Łosoś wędzony";
    QTest::newRow("never moved, TAK") << "Lody" << true << "Łosoś wędzony";
    QTest::newRow("last row, TAK") << "Żelatyna" << true << "Ziemniaki";
}

// A product with nothing in stock may go, after a question; its movements go with it and the
// list keeps the row number (or its last row).
void TestWarehouseTab::deleteProduct()
{
    QFETCH(QString, name);
    QFETCH(bool, reply);
    QFETCH(QString, selectedAfter);

    addCatalogue();
    QVERIFY(openWindow());
    const QString before = snapshot();
    const int row = static_cast<int>(names.indexOf(name));
    clickRow(m_tab->stockList(), row);
    const int product = m_tab->stockModel()->keyAt(row);
    m_prompter.answer(reply);
    click(QStringLiteral("deleteProductButton"));

    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &question = m_prompter.messages().constFirst();
    QVERIFY(question.question);
    QCOMPARE(question.text, deleteQuestion);
    QCOMPARE(question.title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(m_prompter.unansweredQuestions(), 0);

    const int products = db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt();
    const int movements =
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE IDP=?"), {product})
            .toInt();
    if (reply) {
        QCOMPARE(products, names.size() - 1);
        QCOMPARE(movements, 0);
        QCOMPARE(m_tab->stockModel()->rowOfKey(product), -1);
        QCOMPARE(m_tab->stockModel()->rowCount(), names.size() - 1);
    } else {
        QCOMPARE(snapshot(), before);
        QCOMPARE(m_tab->stockModel()->rowCount(), names.size());
    }
    QCOMPARE(currentName(), selectedAfter);
}

// After the product editor the list is read again; the remembered row number stays selected,
// whichever product the new name order puts there.
void TestWarehouseTab::rememberedRowAfterEdit()
{
    addCatalogue();
    QVERIFY(openWindow());
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Jogurt 150 ml")));
    // The menus' allergens are read again after an edit.
    QSignalSpy productsChanged(m_window->warehouse(), &WarehousePresenter::productsChanged);

    const bool opened = whileModal(
        [&] { click(QStringLiteral("editProductButton")); },
        [](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Popraw"));
            auto *name = dialog.findChild<QComboBox *>(QStringLiteral("productNameField"));
            QCOMPARE(name->currentText(), QStringLiteral("Jogurt 150 ml"));
            name->setEditText(QStringLiteral("Zsiadłe mleko"));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveButton")),
                              Qt::LeftButton);
        });
    QVERIFY(opened);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(productsChanged.count(), 1);
    QCOMPARE(m_tab->stockModel()->record(7).name, QStringLiteral("Zsiadłe mleko"));
    QCOMPARE(m_tab->stockList()->currentRowIndex(), 1);
    QCOMPARE(currentName(), QStringLiteral("Lody"));
    QCOMPARE(m_tab->cardModel()->rowCount(), 0);
    QVERIFY(!m_tab->stockCard()->isVisible());
}

// The current product's line from its figures, then the card as the grid shows it.
void TestWarehouseTab::clipboardText()
{
    addCatalogue();
    QVERIFY(openWindow());
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Mleko 2%")));
    const QStringList lines = m_tab->clipboardText().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("Mleko 2%\t1 234,50 [l]\t3 086,25 [PLN]"));
    QCOMPARE(lines.value(1), QString());
    QVERIFY2(lines.join(QLatin1Char('|')).contains(QStringLiteral("A15")),
             qPrintable(lines.join(QLatin1Char('|'))));
}

// A list that cannot be read is said to be so, not shown as an empty store worth 0,00.
void TestWarehouseTab::unreadableStoreIsReported()
{
    addCatalogue();
    QVERIFY(openWindow());
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Magazyn RENAME TO K_MagazynStary")));
    m_window->warehouse()->refill();

    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY2(m_prompter.texts().constFirst().startsWith(
                 QStringLiteral("Nie udało się odczytać stanów magazynowych - Przerywam !\r")),
             qPrintable(m_prompter.texts().constFirst()));
    QCOMPARE(m_tab->stockModel()->rowCount(), 0);
    QCOMPARE(m_tab->valueField()->text(), QString());
    QVERIFY(!m_tab->stockCard()->isVisible());
}

// A card that cannot be read is said to be so, not shown as a product that never moved.
void TestWarehouseTab::unreadableCardIsReported()
{
    addCatalogue();
    QVERIFY(openWindow());
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Przyjmie RENAME TO K_PrzyjmieStare")));
    clickRow(m_tab->stockList(), names.indexOf(QStringLiteral("Mleko 2%")));

    QCOMPARE(currentName(), QStringLiteral("Mleko 2%"));
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY2(m_prompter.texts().constFirst().startsWith(
                 QStringLiteral("Nie udało się odczytać kartoteki produktu - Przerywam !\r")),
             qPrintable(m_prompter.texts().constFirst()));
    QCOMPARE(m_tab->cardModel()->rowCount(), 0);
    QVERIFY(!m_tab->stockCard()->isVisible());
}

QTEST_MAIN(TestWarehouseTab)
#include "tst_warehousetab.moc"
