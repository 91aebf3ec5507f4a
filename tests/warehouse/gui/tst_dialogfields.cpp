#include "core/database.h"
#include "scriptedprompter.h"
#include "settings/nutritiontable.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/producteditordialog.h"
#include "warehouse/gui/stockcorrectiondialog.h"
#include "warehouse/productcatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// What the warehouse dialogs put into their fields must read back as the stored
// value, and must belong to the product in hand, not to an earlier line.
class TestDialogFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void untouchedEditorKeepsFactor();
    void nextLineTakesItsOwnPattern();
    void numberFieldsShowLargestFigure_data();
    void numberFieldsShowLargestFigure();

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedPrompter m_prompter;
    int m_pattern = 0;
};

void TestDialogFields::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_prompter.clear();
    QVERIFY(!NutritionTable::save(m_db->db(), {QStringLiteral("Jajko"), "140", "12,5", "10", "0,7"},
                                  std::nullopt));
    m_pattern = m_db->db().scalar(QStringLiteral("SELECT ID FROM K_WartoscEnerg")).toInt();
}

void TestDialogFields::untouchedEditorKeepsFactor()
{
    Delivery::Input input;
    input.document = QStringLiteral("FV 1");
    input.date = QStringLiteral("2026-03-02");
    input.name = QStringLiteral("Przyprawa");
    input.unit = QStringLiteral("g");
    input.quantity = QStringLiteral("100");
    input.price = QStringLiteral("0,05");
    input.patternId = m_pattern;
    input.factor = QStringLiteral("0,04");
    QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(m_db->db(), input)));
    const int product = m_db->db().scalar(QStringLiteral("SELECT ID FROM K_Magazyn")).toInt();

    ProductEditorDialog dialog(m_db->db(), m_prompter, product);
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QVERIFY(m_prompter.messages().isEmpty());
    QCOMPARE(ProductCatalogue::product(m_db->db(), product)->factor.value_or(-1), 0.04f);
}

void TestDialogFields::nextLineTakesItsOwnPattern()
{
    Delivery::Input bread;
    bread.document = QStringLiteral("FV 1");
    bread.date = QStringLiteral("2026-03-02");
    bread.name = QStringLiteral("Chleb");
    bread.unit = QStringLiteral("szt");
    bread.quantity = QStringLiteral("5");
    bread.price = QStringLiteral("4");
    QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(m_db->db(), bread)));

    DeliveryDialog dialog(m_db->db(), m_prompter, QDate(2026, 3, 3));
    const auto field = [&](const QString &name) { return dialog.findChild<QLineEdit *>(name); };
    field(Delivery::documentField)->setText(QStringLiteral("FV 2"));
    auto *name = dialog.findChild<QComboBox *>(Delivery::nameField);
    auto *unit = dialog.findChild<QComboBox *>(Delivery::unitField);
    auto *pattern = dialog.findChild<QComboBox *>(QStringLiteral("patternField"));
    // First line: a new product with a pattern and a factor.
    name->setEditText(QStringLiteral("Jajka"));
    unit->setEditText(QStringLiteral("szt"));
    field(Delivery::quantityField)->setText(QStringLiteral("30"));
    field(Delivery::priceField)->setText(QStringLiteral("0,8"));
    pattern->setCurrentIndex(pattern->findData(m_pattern));
    field(Delivery::factorField)->setText(QStringLiteral("0,6"));
    dialog.findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    QVERIFY(m_prompter.messages().isEmpty());
    // Second line: the bread, which has no pattern.
    name->setEditText(QStringLiteral("Chleb"));
    emit name->textActivated(QStringLiteral("Chleb"));
    QCOMPARE(pattern->currentIndex(), -1);
    QCOMPARE(field(Delivery::factorField)->text(), QString());
    dialog.findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    QVERIFY(m_prompter.messages().isEmpty());
    QVERIFY(!ProductCatalogue::productNamed(m_db->db(), QStringLiteral("Chleb"))->patternId);
    QVERIFY(!ProductCatalogue::productNamed(m_db->db(), QStringLiteral("Chleb"))->factor);
}

void TestDialogFields::numberFieldsShowLargestFigure_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("largest");

    QTest::newRow("delivery quantity") << "Dostawa" << Delivery::quantityField << "9999,999";
    QTest::newRow("delivery price") << "Dostawa" << Delivery::priceField << "9999,99999";
    QTest::newRow("delivery value") << "Dostawa" << Delivery::valueField << "15999,999";
    QTest::newRow("delivery factor") << "Dostawa" << Delivery::factorField << "-999,999";
    QTest::newRow("editor factor") << "PoprawM" << ProductCatalogue::factorField << "-999,999";
    QTest::newRow("correction quantity") << "KorektaM"
                                         << "quantityChangeField"
                                         << "-99999,999";
    QTest::newRow("correction value") << "KorektaM"
                                      << "valueChangeField"
                                      << "-99999,999";
}

// The largest figure a field takes is seen whole: with the cursor after its last digit, the
// field's left edge is still before its first one.
void TestDialogFields::numberFieldsShowLargestFigure()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, largest);

    const int product = m_db->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 1, 2);
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("Dostawa"))
        window = std::make_unique<DeliveryDialog>(m_db->db(), m_prompter, QDate(2026, 3, 3));
    else if (dialog == QLatin1String("PoprawM"))
        window = std::make_unique<ProductEditorDialog>(m_db->db(), m_prompter, product);
    else
        window = std::make_unique<StockCorrectionDialog>(m_db->db(), m_prompter, product,
                                                         QStringLiteral("Mąka"), QDate(2026, 3, 3));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *edit = window->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(largest);
    edit->end(false);
    QCOMPARE(edit->cursorPositionAt(QPoint(1, edit->height() / 2)), 0);
    window->hide();
}

QTEST_MAIN(TestDialogFields)
#include "tst_dialogfields.moc"
