#include "core/database.h"
#include "scriptedprompter.h"
#include "settings/nutritiontable.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/producteditordialog.h"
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

QTEST_MAIN(TestDialogFields)
#include "tst_dialogfields.moc"
