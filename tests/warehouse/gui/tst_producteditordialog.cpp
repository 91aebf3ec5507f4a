#include "core/database.h"
#include "fieldinput.h"
#include "scriptedprompter.h"
#include "testdatabase.h"
#include "warehouse/gui/producteditordialog.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString noName = QStringLiteral("Nie wprowadzono NAZWY TOWARU - Popraw !");
const QString noUnit = QStringLiteral("Nie wprowadzono JEDNOSTKI - Popraw !");
const QString noFactor = QStringLiteral("Nie wprowadzono PRZELICZNIKA - Popraw !");

// Products of the fixture.
constexpr int milk = 1;     // "l", pattern 4, factor 10.3, supplier 7, step 2
constexpr int potatoes = 2; // "kg", pattern 9, factor 9.5, supplier 3, step 4
constexpr int yoghurt = 3;  // "szt", pattern 4, factor 1.5, supplier 7, step 0
constexpr int bread = 4;    // "szt", no pattern, no supplier, step 1

// Clicks into the field, as the user does before typing: the field left behind sees the focus go.
void retype(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

} // namespace

class TestProductEditorDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void preset_data();
    void preset();
    void untouchedSaveKeepsProduct_data();
    void untouchedSaveKeepsProduct();
    void refusals_data();
    void refusals();
    void anotherProductsName_data();
    void anotherProductsName();
    void unitSetsFactor_data();
    void unitSetsFactor();
    void savesChoicesButNeverStock();
    void noPatternStoresNoFactor();
    void cancelWritesNothing();
    void unreadableChoicesBlockSaving_data();
    void unreadableChoicesBlockSaving();
    void allergensOfferedAndSaved();

private:
    Database &db() { return m_fixture->db(); }
    QString snapshot();
    QString productRow(int id);
    bool open(int productId);
    void close();
    template <typename T> T *field(const QString &name) const
    {
        return m_dialog->findChild<T *>(name);
    }

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<ProductEditorDialog> m_dialog;
};

void TestProductEditorDialog::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_WartoscEnerg (ID, Nazwa, E, B, T, W) VALUES "
        "(4, 'Mleko 2%', 51, 3.4, 2, 4.9), (9, 'Ziemniaki gotowane', 77, 1.9, 0.1, 17.5)")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (ID, Nazwa) VALUES "
                                     "(3, 'Warzywa Nowak'), (7, 'Mleczarnia Rolmlecz')")));
    // Keys 1 to 4 in this order: the ledger rows below refer to them.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mleko UHT"), QStringLiteral("l"), 10, 25, 2.5f),
             1);
    m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 30, 45, 1.5f);
    m_fixture->addProduct(QStringLiteral("Jogurt naturalny"), QStringLiteral("szt"), 12, 18, 1.5f);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Chleb"), QStringLiteral("szt"), 0, 0, 4.25f), 4);
    QVERIFY(db().exec(QStringLiteral(
        "UPDATE K_Magazyn SET IDE=(CASE ID WHEN 1 THEN 4 WHEN 2 THEN 9 WHEN 3 THEN 4 END), "
        "Przelicznik=(CASE ID WHEN 1 THEN 10.3 WHEN 2 THEN 9.5 WHEN 3 THEN 1.5 END), "
        "IDD=(CASE ID WHEN 1 THEN 7 WHEN 2 THEN 3 WHEN 3 THEN 7 END), "
        "Round=(CASE ID WHEN 1 THEN 2 WHEN 2 THEN 4 WHEN 4 THEN 1 ELSE 0 END)")));
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) VALUES "
        "(1, 7, 'FV 1/2024', '2024-03-05', 10, 2.5, 'P', 25), "
        "(2, 3, 'FV 2/2024', '2024-03-05', 30, 1.5, 'P', 45), "
        "(3, 7, 'FV 1/2024', '2024-03-05', 12, 1.5, 'P', 18)")));
}

void TestProductEditorDialog::cleanup()
{
    close();
    m_fixture.reset();
}

// The factor is kept in single precision: compared to 5 decimals.
QString TestProductEditorDialog::productRow(int id)
{
    return db()
        .scalar(QStringLiteral("SELECT quote(Nazwa) || quote(Jednostka) || quote(Stan) || "
                               "quote(Wartosc) || quote(IDE) || quote(round(Przelicznik, 5)) || "
                               "quote(IDD) || quote(Round) || quote(LastCena) FROM K_Magazyn "
                               "WHERE ID=?"),
                {id})
        .toString();
}

// Both warehouse tables, every column of every row.
QString TestProductEditorDialog::snapshot()
{
    QString products;
    for (int id : {milk, potatoes, yoghurt, bread})
        products += productRow(id) + QLatin1Char('\n');
    const QVariant movements = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(IDP) || quote(IDD) || "
        "quote(Dokument) || quote(Data) || quote(Ilosc) || quote(Cena) || quote(Indeks) || "
        "quote(Uwagi) || quote(Wartosc) AS r FROM K_Przyjmie ORDER BY ID)"));
    return products + QStringLiteral("--\n") + movements.toString();
}

// The program destroys its dialogs only after exec() has hidden them; the name field reacts
// to losing the focus, which must not happen halfway through the destructor.
void TestProductEditorDialog::close()
{
    if (m_dialog)
        m_dialog->hide();
    m_dialog.reset();
}

bool TestProductEditorDialog::open(int productId)
{
    close();
    m_dialog = std::make_unique<ProductEditorDialog>(db(), m_prompter, productId);
    return showActive(m_dialog.get());
}

void TestProductEditorDialog::preset_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<int>("step");

    QTest::newRow("pieces with a pattern") << yoghurt << "Jogurt naturalny"
                                           << "szt"
                                           << "Mleko 2%"
                                           << "1,5"
                                           << "Mleczarnia Rolmlecz" << 0;
    QTest::newRow("no pattern, no supplier") << bread << "Chleb"
                                             << "szt"
                                             << ""
                                             << ""
                                             << "" << 1;
    // The stored factor is shown as it is, even for a unit that would suggest 10.
    QTest::newRow("litres") << milk << "Mleko UHT"
                            << "l"
                            << "Mleko 2%"
                            << "10,3"
                            << "Mleczarnia Rolmlecz" << 2;
    QTest::newRow("kilograms") << potatoes << "Ziemniaki"
                               << "kg"
                               << "Ziemniaki gotowane"
                               << "9,5"
                               << "Warzywa Nowak" << 4;
}

void TestProductEditorDialog::preset()
{
    QFETCH(int, product);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, pattern);
    QFETCH(QString, factor);
    QFETCH(QString, supplier);
    QFETCH(int, step);

    QVERIFY(open(product));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Popraw"));
    QCOMPARE(field<QComboBox>(QStringLiteral("productNameField"))->currentText(), name);
    QCOMPARE(field<QComboBox>(QStringLiteral("unitField"))->currentText(), unit);
    QCOMPARE(field<QComboBox>(QStringLiteral("patternField"))->currentText(), pattern);
    QCOMPARE(field<QComboBox>(QStringLiteral("supplierField"))->currentText(), supplier);
    QCOMPARE(field<QComboBox>(QStringLiteral("roundField"))->currentIndex(), step);
    QCOMPARE(field<QLineEdit>(QStringLiteral("factorField"))->text(), factor);
    QCOMPARE(field<QLabel>(QStringLiteral("factorHint"))->text(),
             QStringLiteral(" * 100 [ml] lub [g] wzorca = 1 [") + unit + QStringLiteral("]"));
}

// Opening the editor and saving without a change must not alter the product.
void TestProductEditorDialog::untouchedSaveKeepsProduct_data()
{
    QTest::addColumn<int>("product");

    QTest::newRow("pieces with a pattern") << yoghurt;
    QTest::newRow("no pattern, no supplier") << bread;
    QTest::newRow("litres") << milk;
    QTest::newRow("kilograms") << potatoes;
}

void TestProductEditorDialog::untouchedSaveKeepsProduct()
{
    QFETCH(int, product);

    const QString before = snapshot();
    QVERIFY(open(product));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(snapshot(), before);
}

void TestProductEditorDialog::refusals_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << "productNameField"
                                << "" << noName;
    QTest::newRow("empty unit") << "unitField"
                                << "" << noUnit;
    QTest::newRow("letters in the factor") << "factorField"
                                           << "pół" << noFactor;
    QTest::newRow("empty factor") << "factorField"
                                  << "" << noFactor;
}

void TestProductEditorDialog::refusals()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    const QString before = snapshot();
    QVERIFY(open(yoghurt));
    QWidget *edited = field<QWidget>(fieldName);
    QVERIFY(edited);
    auto *combo = qobject_cast<QComboBox *>(edited);
    retype(combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(edited), typed);
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(focusedField(m_dialog.get()), fieldName);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(snapshot(), before);
}

void TestProductEditorDialog::anotherProductsName_data()
{
    QTest::addColumn<bool>("fromList");

    QTest::newRow("chosen from the list") << true;
    QTest::newRow("typed") << false;
}

// Another product's name leaves the unit and factor as they are, and saving it is refused: the
// yoghurt must not become kilograms of a second "Ziemniaki".
void TestProductEditorDialog::anotherProductsName()
{
    QFETCH(bool, fromList);

    const QString before = snapshot();
    QVERIFY(open(yoghurt));
    auto *name = field<QComboBox>(QStringLiteral("productNameField"));
    if (fromList) {
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        name->showPopup();
        QAbstractItemView *list = name->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        list->setCurrentIndex(name->model()->index(name->findText(QStringLiteral("Ziemniaki")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
    } else {
        retype(name->lineEdit(), QStringLiteral("Ziemniaki"));
    }
    QCOMPARE(name->currentText(), QStringLiteral("Ziemniaki"));
    QCOMPARE(field<QComboBox>(QStringLiteral("unitField"))->currentText(), QStringLiteral("szt"));
    QCOMPARE(field<QLineEdit>(QStringLiteral("factorField"))->text(), QStringLiteral("1,5"));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(
        m_prompter.texts(),
        QStringList{QStringLiteral("Inny towar w magazynie ma już taką NAZWĘ TOWARU - Popraw !")});
    QCOMPARE(focusedField(m_dialog.get()), QStringLiteral("productNameField"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(snapshot(), before);
}

void TestProductEditorDialog::unitSetsFactor_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("factor");

    QTest::newRow("litr") << "litr"
                          << "10";
    QTest::newRow("KILOGRAM") << "KILOGRAM"
                              << "10";
    QTest::newRow("L") << "L"
                       << "10";
    // "kilo" counts only in the delivery dialog.
    QTest::newRow("kilo") << "kilo"
                          << "1,5";
    // Typed letter by letter past the stored "kg".
    QTest::newRow("karton") << "karton"
                            << "1,5";
    QTest::newRow("op") << "op"
                        << "1,5";
}

void TestProductEditorDialog::unitSetsFactor()
{
    QFETCH(QString, unit);
    QFETCH(QString, factor);

    QVERIFY(open(yoghurt));
    retype(field<QComboBox>(QStringLiteral("unitField"))->lineEdit(), unit);

    QCOMPARE(field<QComboBox>(QStringLiteral("unitField"))->currentText(), unit);
    QCOMPARE(field<QLineEdit>(QStringLiteral("factorField"))->text(), factor);
    QCOMPARE(field<QLabel>(QStringLiteral("factorHint"))->text(),
             QStringLiteral(" * 100 [ml] lub [g] wzorca = 1 [") + unit + QStringLiteral("]"));

    retype(field<QComboBox>(QStringLiteral("unitField"))->lineEdit(), QString());
    QCOMPARE(field<QLabel>(QStringLiteral("factorHint"))->text(),
             QStringLiteral("nie wskazano jednostki produktu"));
}

void TestProductEditorDialog::savesChoicesButNeverStock()
{
    QVERIFY(open(yoghurt));
    retype(field<QComboBox>(QStringLiteral("productNameField"))->lineEdit(),
           QStringLiteral("Jogurt grecki"));
    retype(field<QComboBox>(QStringLiteral("unitField"))->lineEdit(), QStringLiteral("kubek"));
    auto *pattern = field<QComboBox>(QStringLiteral("patternField"));
    pattern->setCurrentIndex(pattern->findText(QStringLiteral("Ziemniaki gotowane")));
    retype(field<QLineEdit>(QStringLiteral("factorField")), QStringLiteral("1,25"));
    auto *supplier = field<QComboBox>(QStringLiteral("supplierField"));
    supplier->setCurrentIndex(supplier->findText(QStringLiteral("Warzywa Nowak")));
    field<QComboBox>(QStringLiteral("roundField"))->setCurrentIndex(3);
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(productRow(yoghurt), QStringLiteral("'Jogurt grecki''kubek'12.018.091.25331.5"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt(), 3);
}

// Without a pattern nothing is converted: the factor box is not stored, whatever it holds.
void TestProductEditorDialog::noPatternStoresNoFactor()
{
    QVERIFY(open(bread));
    retype(field<QComboBox>(QStringLiteral("unitField"))->lineEdit(), QStringLiteral("kg"));
    QCOMPARE(field<QLineEdit>(QStringLiteral("factorField"))->text(), QStringLiteral("10"));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(productRow(bread), QStringLiteral("'Chleb''kg'0.00.0NULLNULLNULL14.25"));
}

void TestProductEditorDialog::cancelWritesNothing()
{
    const QString before = snapshot();
    QVERIFY(open(milk));
    retype(field<QComboBox>(QStringLiteral("productNameField"))->lineEdit(),
           QStringLiteral("Mleko świeże"));
    retype(field<QLineEdit>(QStringLiteral("factorField")), QStringLiteral("8"));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);

    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(snapshot(), before);
}

void TestProductEditorDialog::unreadableChoicesBlockSaving_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("nutrition patterns") << "K_WartoscEnerg";
    QTest::newRow("suppliers") << "K_Dostawcy";
    QTest::newRow("allergens") << "K_MagazynAlergeny";
}

// Saving with a list missing would clear the product's own pattern or supplier: the editor
// says the list could not be read and does not save.
void TestProductEditorDialog::unreadableChoicesBlockSaving()
{
    QFETCH(QString, table);

    QVERIFY(db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO Przeniesiona").arg(table)));
    const QString before = snapshot();
    QVERIFY(open(milk));
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY2(m_prompter.texts().constFirst().startsWith(
                 QStringLiteral("Nie udało się odczytać list wyboru - Przerywam !\r")),
             qPrintable(m_prompter.texts().constFirst()));
    auto *save = field<QPushButton>(QStringLiteral("saveButton"));
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(snapshot(), before);
}

// The pattern's allergens are offered, never applied unseen; nothing ticked stays "not checked",
// "nie zawiera alergenów" is stored as a checked product without allergens.
void TestProductEditorDialog::allergensOfferedAndSaved()
{
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_WartoscEnergAlergeny (Nazwa, Alergen) VALUES ('Mleko 2%', 7)")));
    const auto rows = [&](int id) {
        return db()
            .scalar(QStringLiteral("SELECT group_concat(Alergen) FROM (SELECT Alergen FROM "
                                   "K_MagazynAlergeny WHERE IDM=? ORDER BY Alergen)"),
                    {id})
            .toString();
    };
    const auto box = [&](const QString &name) { return field<QCheckBox>(name); };
    const auto save = [&] {
        QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    };

    const QString before = snapshot();
    QVERIFY(open(milk));
    auto *suggestion = field<QLabel>(QStringLiteral("allergenSuggestion"));
    QVERIFY(suggestion->isVisible());
    QCOMPARE(suggestion->text(), QStringLiteral("Podpowiedź z tabeli wartości odżywczych: 7"));
    for (int n = 1; n <= 14; ++n)
        QVERIFY(!box(QStringLiteral("allergen%1").arg(n))->isChecked());
    QVERIFY(field<QLabel>(QStringLiteral("allergenState"))->isVisible());
    save();
    QCOMPARE(rows(milk), QString());
    QCOMPARE(snapshot(), before);

    QVERIFY(open(milk));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("applySuggestion")), Qt::LeftButton);
    QVERIFY(box(QStringLiteral("allergen7"))->isChecked());
    save();
    QCOMPARE(rows(milk), QStringLiteral("7"));

    QVERIFY(open(bread));
    QVERIFY(!field<QLabel>(QStringLiteral("allergenSuggestion"))->isVisible());
    box(QStringLiteral("noAllergens"))->click();
    save();
    QCOMPARE(rows(bread), QStringLiteral("0"));

    QVERIFY(open(bread));
    QVERIFY(box(QStringLiteral("noAllergens"))->isChecked());
    QVERIFY(!field<QLabel>(QStringLiteral("allergenState"))->isVisible());
    box(QStringLiteral("allergen1"))->click();
    QVERIFY(!box(QStringLiteral("noAllergens"))->isChecked());
    save();
    QCOMPARE(rows(bread), QStringLiteral("1"));
    QCOMPARE(rows(milk), QStringLiteral("7"));
    QCOMPARE(m_prompter.texts(), QStringList());
}

QTEST_MAIN(TestProductEditorDialog)
#include "tst_producteditordialog.moc"
