#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "kitchenfixture.h"
#include "modaldriver.h"
#include "reports/gui/previewwindow.h"
#include "reports/reportbatch.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestWarehousePrints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyStore();
    void stockStatusPreview();
    void emptyCardIsNotOpened();
    void cardPreviewAndBatchQuestion();

private:
    Database &db() { return m_fixture->db(); }
    bool openWindow();
    void addProducts(int count);
    // Triggers the "&Drukuj" entry; the preview it opens, when one opens, is handed to `steps`.
    bool runEntry(const char *action, const std::function<void(QDialog &)> &steps);
    void selectProduct(const QString &name);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    WarehouseTab *m_tab = nullptr;
};

void TestWarehousePrints::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2024, 3, 20));
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
}

void TestWarehousePrints::cleanup()
{
    m_window.reset();
    m_tab = nullptr;
    m_fixture.reset();
}

bool TestWarehousePrints::openWindow()
{
    m_window = openMainWindow(*m_fixture, m_prompter);
    m_tab = m_window ? m_window->warehouseTab() : nullptr;
    return m_window != nullptr;
}

void TestWarehousePrints::addProducts(int count)
{
    // 50 with stock and the rest empty, in name order.
    for (int n = 1; n <= count; ++n) {
        const float quantity = n <= 50 ? 2 : 0;
        m_fixture->addProduct(QStringLiteral("Produkt %1").arg(n, 2, 10, QLatin1Char('0')),
                              QStringLiteral("kg"), quantity, quantity * 3);
    }
}

bool TestWarehousePrints::runEntry(const char *action, const std::function<void(QDialog &)> &steps)
{
    QMenu *menu = m_tab->button(QStringLiteral("printStockButton"))->menu();
    auto *entry = menu->findChild<QAction *>(QLatin1String(action));
    if (!entry || !entry->isEnabled())
        return false;
    return whileModal([entry] { entry->trigger(); }, steps);
}

void TestWarehousePrints::selectProduct(const QString &name)
{
    for (int row = 0; row < m_tab->stockModel()->rowCount(); ++row) {
        if (m_tab->stockModel()->record(row).name == name) {
            m_tab->stockList()->selectRow(row);
            return;
        }
    }
    QFAIL(qPrintable(name));
}

void TestWarehousePrints::emptyStore()
{
    QVERIFY(openWindow());
    QVERIFY(!runEntry("stockReportAction", [](QDialog &) {}));
    QVERIFY(!runEntry("cardReportAction", [](QDialog &) {}));
    QCOMPARE(m_prompter.texts(),
             (QStringList{QStringLiteral("Brak produktów do wydrukowania - Przerywam !"),
                          QStringLiteral("Brak zawartości do wydrukowania - Przerywam !")}));
    QCOMPARE(m_prompter.messages().first().alignment, Alignment::Left);
}

void TestWarehousePrints::stockStatusPreview()
{
    addProducts(53);
    QVERIFY(openWindow());
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    QStringList labels;
    const bool opened = runEntry("stockReportAction", [&](QDialog &dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("DrukMagazyn"));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("pageLabel"));
        auto *skipZero = dialog.findChild<QCheckBox *>(QStringLiteral("skipZeroBox"));
        QVERIFY(label && skipZero);
        QCOMPARE(skipZero->text(), QStringLiteral("Pomiń stany zerowe"));
        dialog.findChild<QToolButton *>(QStringLiteral("nextButton"))->click();
        labels << label->text();
        // 50 products with stock: the total takes a second page either way, and the window
        // goes back to page 1.
        QTest::mouseClick(skipZero, Qt::LeftButton, {}, QPoint(5, skipZero->height() / 2));
        QVERIFY(skipZero->isChecked());
        labels << label->text();
        dialog.findChild<QToolButton *>(QStringLiteral("nextButton"))->click();
        labels << label->text();
        auto &preview = static_cast<PreviewWindow &>(dialog);
        QCOMPARE(preview.pageCount(), 2);
        dialog.reject();
    });
    QVERIFY(opened);
    QCOMPARE(labels, (QStringList{"2/2", "1/2", "2/2"}));
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
}

void TestWarehousePrints::emptyCardIsNotOpened()
{
    addProducts(2);
    QVERIFY(openWindow());
    QVERIFY(!runEntry("cardReportAction", [](QDialog &) {}));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Brak zawartości do wydrukowania - Przerywam !")});
}

void TestWarehousePrints::cardPreviewAndBatchQuestion()
{
    addProducts(3);
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, Cena, Indeks) VALUES "
                       "(2, 'FV 1/2024', '2024-03-01', 2, 3, 'P')")));
    QVERIFY(openWindow());
    selectProduct(QStringLiteral("Produkt 02"));
    const QString ledger = tableText(db(), QStringLiteral("K_Przyjmie"));
    m_prompter.answer(false);
    const bool opened = runEntry("cardReportAction", [&](QDialog &dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("DrukKartoteka"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("pageLabel"))->text(),
                 QStringLiteral("1/1"));
        auto *batch = dialog.findChild<QPushButton *>(QStringLiteral("batchButton"));
        QVERIFY(batch);
        QCOMPARE(batch->text(), QStringLiteral("Drukuj wszystkie kartoteki magazynowe "));
        auto *icon = dialog.findChild<QToolButton *>(QStringLiteral("batchIcon"));
        QVERIFY(icon && !icon->icon().isNull());
        icon->click(); // "NIE": nothing is printed
        dialog.reject();
    });
    QVERIFY(opened);
    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &question = m_prompter.messages().first();
    QVERIFY(question.question);
    QCOMPARE(question.text, ReportBatch::question(3));
    QCOMPARE(question.title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(question.kind, 16);
    QCOMPARE(tableText(db(), QStringLiteral("K_Przyjmie")), ledger);
}

QTEST_MAIN(TestWarehousePrints)
#include "tst_warehouseprints.moc"
