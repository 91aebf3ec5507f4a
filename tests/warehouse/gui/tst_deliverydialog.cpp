#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "testdatabase.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString documentMissing =
    QStringLiteral("Nie wprowadzono DOKUMENTU ZAKUPU.\r"
                   "Automatyczne WZ może być wystawione tylko przy zdefiniowanym dostawcy.\r"
                   "Wprwadź oznaczenie dokumentu lub zdefiniuj dostawcę !");
const QString badDate =
    QStringLiteral("Niepoprawnie wprowadzaona DATA, obowiązujący format to: RRRR-MM-DD - Popraw !");
const QString discountNotNumber = QStringLiteral("RABAT nie jest liczbą - Popraw !");

constexpr int milk = 1; // "Mleko UHT", "l", pattern 4 with factor 10.3, supplier 7

// The line editor of a text field or of an editable list.
QLineEdit *editorOf(QWidget *field)
{
    auto *combo = qobject_cast<QComboBox *>(field);
    return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
}

// Clicks into the field, empties it and types the text.
void retype(QWidget *field, const QString &text)
{
    QLineEdit *editor = editorOf(field);
    QTest::mouseClick(editor, Qt::LeftButton);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    type(editor, text);
}

void choose(QComboBox *list, const QString &text)
{
    list->setFocus(Qt::MouseFocusReason);
    list->setCurrentIndex(list->findText(text));
}

struct Line
{
    QString supplier;
    QString document;
    QString date;
    QString name;
    QString unit;
    QString quantity;
    QString price;
    QString discount;
};

void fill(QWidget &dialog, const Line &line)
{
    choose(dialog.findChild<QComboBox *>(QStringLiteral("supplierField")),
           line.supplier.isEmpty() ? QStringLiteral(" ") : line.supplier);
    retype(dialog.findChild<QWidget *>(QStringLiteral("documentField")), line.document);
    retype(dialog.findChild<QWidget *>(QStringLiteral("dateField")), line.date);
    retype(dialog.findChild<QWidget *>(QStringLiteral("productNameField")), line.name);
    retype(dialog.findChild<QWidget *>(QStringLiteral("unitField")), line.unit);
    retype(dialog.findChild<QWidget *>(QStringLiteral("quantityField")), line.quantity);
    retype(dialog.findChild<QWidget *>(QStringLiteral("priceField")), line.price);
    retype(dialog.findChild<QWidget *>(QStringLiteral("discountField")), line.discount);
}

// Headers of the card's quantity and value columns.
QStringList groupHeaders(const WarehouseTab *tab)
{
    QStringList headers;
    for (int column : {2, 3, 4, 6, 7, 8})
        headers << tab->cardModel()->headerData(column, Qt::Horizontal).toString();
    return headers;
}

void add(QWidget &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("addButton")), Qt::LeftButton);
}

// A grid row as it is shown.
template <typename Record> QStringList cellTexts(const RecordTableModel<Record> &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.cellText(row, column);
    return cells;
}

} // namespace

class TestDeliveryDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void documentFromSupplier();
    void nextLineOfTheDocument();
    void unitSetsFactor_data();
    void unitSetsFactor();
    void existingName_data();
    void existingName();
    void newNameStartsWithoutPattern();
    void issuingStepFollowsTheProduct();
    void pastedDate_data();
    void pastedDate();
    void tabFollowsLines_data();
    void tabFollowsLines();

private:
    Database &db() { return m_fixture->db(); }
    QString snapshot();
    QString productRow(int id);
    QString movementsOf(int id);
    bool showDialog();
    template <typename T> T *field(const QString &name) const
    {
        return m_dialog->findChild<T *>(name);
    }
    QString text(const QString &name) const
    {
        QWidget *w = field<QWidget>(name);
        auto *combo = qobject_cast<QComboBox *>(w);
        return combo ? combo->currentText() : qobject_cast<QLineEdit *>(w)->text();
    }

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<DeliveryDialog> m_dialog;
    std::unique_ptr<MainWindow> m_window;
};

void TestDeliveryDialog::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (ID, Nazwa) VALUES "
                                     "(3, 'Warzywa Nowak'), (7, 'Mleczarnia Rolmlecz')")));
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_WartoscEnerg (ID, Nazwa, E, B, T, W) VALUES "
                       "(4, 'Mleko 2%', 51, 3.4, 2, 4.9), (6, 'Jogurt', 61, 3.5, 3.3, 4.7)")));
    // Keys 1 and 2: the ledger rows below refer to them.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mleko UHT"), QStringLiteral("l"), 10, 25, 2.5f),
             1);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 30, 45, 1.5f),
             2);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET IDE=4, Przelicznik=10.3, IDD=7, "
                                     "Round=2 WHERE ID=1")));
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET IDD=3 WHERE ID=2")));
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) VALUES "
        "(1, 7, 'WZ7', '2024-03-05', 10, 2.5, 'P', 25), "
        "(2, 3, 'FV 2/2024', '2024-03-05', 30, 1.5, 'P', 45)")));
}

void TestDeliveryDialog::cleanup()
{
    // As after exec(): the dialog is hidden before it goes.
    if (m_dialog)
        m_dialog->hide();
    m_dialog.reset();
    m_window.reset();
    m_fixture.reset();
}

QString TestDeliveryDialog::productRow(int id)
{
    return db()
        .scalar(QStringLiteral("SELECT quote(Nazwa) || ' ' || quote(Jednostka) || ' ' || "
                               "quote(Stan) || ' ' || quote(Wartosc) || ' ' || quote(IDE) || ' ' "
                               "|| quote(round(Przelicznik, 5)) || ' ' || quote(IDD) || ' ' || "
                               "quote(Round) || ' ' || quote(LastCena) FROM K_Magazyn WHERE ID=?"),
                {id})
        .toString();
}

QString TestDeliveryDialog::movementsOf(int id)
{
    return db()
        .scalar(
            QStringLiteral("SELECT group_concat(r, '\n') FROM (SELECT quote(IDD) || ' ' || "
                           "quote(Dokument) || ' ' || quote(Data) || ' ' || quote(Ilosc) || ' ' || "
                           "quote(Cena) || ' ' || quote(Indeks) || ' ' || quote(Wartosc) AS r "
                           "FROM K_Przyjmie WHERE IDP=? ORDER BY ID)"),
            {id})
        .toString();
}

QString TestDeliveryDialog::snapshot()
{
    QString all;
    const int last = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Magazyn")).toInt();
    for (int id = 1; id <= last; ++id)
        all += productRow(id) + QLatin1Char('\n') + movementsOf(id) + QLatin1Char('\n');
    return all;
}

bool TestDeliveryDialog::showDialog()
{
    m_dialog = std::make_unique<DeliveryDialog>(db(), m_prompter, QDate(2024, 3, 20));
    return showActive(m_dialog.get());
}

void TestDeliveryDialog::refusals_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("no document, no supplier") << ""
                                              << ""
                                              << "2024-03-20"
                                              << "0,0" << documentMissing << "documentField";
    QTest::newRow("blanks for a document, no supplier")
        << ""
        << "   "
        << "2024-03-20"
        << "0,0" << documentMissing << "documentField";
    QTest::newRow("30 February") << ""
                                 << "FV 12/2024"
                                 << "2024-02-30"
                                 << "0,0" << badDate << "dateField";
    QTest::newRow("day first") << "Warzywa Nowak"
                               << ""
                               << "20-03-2024"
                               << "0,0" << badDate << "dateField";
    QTest::newRow("letters in the discount") << "Warzywa Nowak"
                                             << "FV 12/2024"
                                             << "2024-03-20"
                                             << "abc" << discountNotNumber << "discountField";
}

void TestDeliveryDialog::refusals()
{
    QFETCH(QString, supplier);
    QFETCH(QString, document);
    QFETCH(QString, date);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    const QString before = snapshot();
    QVERIFY(showDialog());
    QSignalSpy recorded(m_dialog.get(), &DeliveryDialog::lineRecorded);
    fill(*m_dialog, {supplier, document, date, QStringLiteral("Jogurt naturalny"),
                     QStringLiteral("szt"), QStringLiteral("10"), QStringLiteral("2,5"), discount});
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(focusedField(m_dialog.get()), focus);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(recorded.size(), 0);
    QVERIFY(!m_dialog->anyLineRecorded());
    QCOMPARE(snapshot(), before);
    // The line stays as typed, to be put right.
    QCOMPARE(text(QStringLiteral("productNameField")), QStringLiteral("Jogurt naturalny"));
    QCOMPARE(text(QStringLiteral("documentField")), document);
}

void TestDeliveryDialog::documentFromSupplier()
{
    QVERIFY(showDialog());
    QCOMPARE(text(QStringLiteral("dateField")), QStringLiteral("2024-03-20"));
    QCOMPARE(text(QStringLiteral("discountField")), QStringLiteral("0,0"));
    QCOMPARE(text(QStringLiteral("supplierField")), QStringLiteral(" "));
    QSignalSpy recorded(m_dialog.get(), &DeliveryDialog::lineRecorded);
    fill(*m_dialog, {QStringLiteral("Mleczarnia Rolmlecz"), QString(), QStringLiteral("2024-03-20"),
                     QStringLiteral("Jogurt naturalny"), QStringLiteral("szt"),
                     QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("0,0")});
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(text(QStringLiteral("documentField")), QStringLiteral("WZ7"));
    QCOMPARE(recorded.size(), 1);
    const int product = recorded.at(0).at(0).toInt();
    QCOMPARE(product, 3);
    QVERIFY(m_dialog->anyLineRecorded());
    QCOMPARE(productRow(product),
             QStringLiteral("'Jogurt naturalny' 'szt' 10.0 25.0 NULL NULL 7 0 2.5"));
    QCOMPARE(movementsOf(product), QStringLiteral("7 'WZ7' '2024-03-20' 10.0 2.5 'P' 25.0"));
    QVERIFY(field<QComboBox>(QStringLiteral("productNameField"))
                ->findText(QStringLiteral("Jogurt naturalny")) >= 0);
}

// After a line the name and unit are emptied, the discount goes back to 0 and the pattern with
// its factor are cleared: they belonged to that line. The rest stays for the next line of the
// same document.
void TestDeliveryDialog::nextLineOfTheDocument()
{
    QVERIFY(showDialog());
    fill(*m_dialog,
         {QStringLiteral("Mleczarnia Rolmlecz"), QStringLiteral("FV 12/2024"),
          QStringLiteral("2024-03-18"), QStringLiteral("Jogurt naturalny"), QStringLiteral("szt"),
          QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("10")});
    choose(field<QComboBox>(QStringLiteral("patternField")), QStringLiteral("Jogurt"));
    retype(field<QWidget>(QStringLiteral("factorField")), QStringLiteral("1,5"));
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList());
    const QStringList next{QStringLiteral("supplierField"), QStringLiteral("documentField"),
                           QStringLiteral("dateField"),     QStringLiteral("quantityField"),
                           QStringLiteral("priceField"),    QStringLiteral("valueField"),
                           QStringLiteral("discountField"), QStringLiteral("patternField"),
                           QStringLiteral("factorField")};
    QStringList texts;
    for (const QString &name : next)
        texts << text(name);
    QCOMPARE(texts, (QStringList{"Mleczarnia Rolmlecz", "FV 12/2024", "2024-03-18", "10", "2,5", "",
                                 "0,0", "", ""}));
    QCOMPARE(text(QStringLiteral("productNameField")), QString());
    QCOMPARE(text(QStringLiteral("unitField")), QString());
    QCOMPARE(focusedField(m_dialog.get()), QStringLiteral("productNameField"));

    type(editorOf(field<QWidget>(QStringLiteral("productNameField"))), QStringLiteral("Kefir"));
    retype(field<QWidget>(QStringLiteral("unitField")), QStringLiteral("szt"));
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(productRow(3), QStringLiteral("'Jogurt naturalny' 'szt' 10.0 22.5 6 1.5 7 0 2.25"));
    QCOMPARE(movementsOf(3), QStringLiteral("7 'FV 12/2024' '2024-03-18' 10.0 2.25 'P' 22.5"));
    QCOMPARE(productRow(4), QStringLiteral("'Kefir' 'szt' 10.0 25.0 NULL NULL 7 0 2.5"));
    QCOMPARE(movementsOf(4), QStringLiteral("7 'FV 12/2024' '2024-03-18' 10.0 2.5 'P' 25.0"));
}

void TestDeliveryDialog::unitSetsFactor_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("factor");

    QTest::newRow("kilo") << "kilo"
                          << "10";
    QTest::newRow("KG") << "KG"
                        << "10";
    QTest::newRow("Litr") << "Litr"
                          << "10";
    QTest::newRow("szt") << "szt"
                         << "";
    // Typed letter by letter past the stored "kg".
    QTest::newRow("karton") << "karton"
                            << "";
}

void TestDeliveryDialog::unitSetsFactor()
{
    QFETCH(QString, unit);
    QFETCH(QString, factor);

    QVERIFY(showDialog());
    QCOMPARE(field<QLabel>(QStringLiteral("factorHint"))->text(),
             QStringLiteral("nie wskazano jednostki produktu"));
    retype(field<QWidget>(QStringLiteral("unitField")), unit);

    QCOMPARE(text(QStringLiteral("unitField")), unit);
    QCOMPARE(text(QStringLiteral("factorField")), factor);
    QCOMPARE(field<QLabel>(QStringLiteral("factorHint"))->text(),
             QStringLiteral(" * 100 [ml] lub [g] wzorca = 1 [") + unit + QStringLiteral("]"));
}

void TestDeliveryDialog::existingName_data()
{
    QTest::addColumn<bool>("fromList");

    QTest::newRow("chosen from the list") << true;
    QTest::newRow("typed exactly") << false;
}

// An existing name brings its unit, pattern, factor and supplier, and the line goes to that
// product.
void TestDeliveryDialog::existingName()
{
    QFETCH(bool, fromList);

    QVERIFY(showDialog());
    auto *name = field<QComboBox>(QStringLiteral("productNameField"));
    if (fromList) {
        QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
        name->showPopup();
        QAbstractItemView *list = name->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        list->setCurrentIndex(name->model()->index(name->findText(QStringLiteral("Mleko UHT")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
    } else {
        retype(name, QStringLiteral("Mleko UHT"));
    }
    retype(field<QWidget>(QStringLiteral("quantityField")), QStringLiteral("4"));

    QCOMPARE(text(QStringLiteral("productNameField")), QStringLiteral("Mleko UHT"));
    QCOMPARE(text(QStringLiteral("unitField")), QStringLiteral("l"));
    QCOMPARE(text(QStringLiteral("patternField")), QStringLiteral("Mleko 2%"));
    QCOMPARE(text(QStringLiteral("factorField")), QStringLiteral("10,3"));
    QCOMPARE(text(QStringLiteral("supplierField")), QStringLiteral("Mleczarnia Rolmlecz"));
    QVERIFY(field<QComboBox>(QStringLiteral("roundField")));
    QCOMPARE(text(QStringLiteral("roundField")), QStringLiteral("0.25 jednostki"));

    retype(field<QWidget>(QStringLiteral("priceField")), QStringLiteral("2,5"));
    add(*m_dialog);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt(), 2);
    // The product keeps the step it is issued in.
    QCOMPARE(productRow(milk), QStringLiteral("'Mleko UHT' 'l' 14.0 35.0 4 10.3 7 2 2.5"));
    QCOMPARE(movementsOf(milk), QStringLiteral("7 'WZ7' '2024-03-05' 10.0 2.5 'P' 25.0\n"
                                               "7 'WZ7' '2024-03-20' 4.0 2.5 'P' 10.0"));
}

// A product's pattern and factor fill in when its name is chosen; typing another, new name over
// it must not hand them on: eggs would count as milk.
void TestDeliveryDialog::newNameStartsWithoutPattern()
{
    QVERIFY(showDialog());
    fill(*m_dialog, {QString(), QStringLiteral("FV 12/2024"), QStringLiteral("2024-03-20"),
                     QStringLiteral("Mleko UHT"), QString(), QStringLiteral("30"),
                     QStringLiteral("0,75"), QStringLiteral("0,0")});
    QCOMPARE(text(QStringLiteral("patternField")), QStringLiteral("Mleko 2%"));
    QCOMPARE(text(QStringLiteral("factorField")), QStringLiteral("10,3"));

    retype(field<QWidget>(QStringLiteral("productNameField")), QStringLiteral("Jajka"));
    retype(field<QWidget>(QStringLiteral("unitField")), QStringLiteral("szt"));
    QCOMPARE(text(QStringLiteral("patternField")), QString());
    QCOMPARE(text(QStringLiteral("factorField")), QString());
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(productRow(3), QStringLiteral("'Jajka' 'szt' 30.0 22.5 NULL NULL 7 0 0.75"));
    QCOMPARE(productRow(milk), QStringLiteral("'Mleko UHT' 'l' 10.0 25.0 4 10.3 7 2 2.5"));
}

// "Wydawaj z magazynu:" shows the step of the product named, however its name came in, and
// the line keeps it or sets the one picked; a new name starts at whole units.
void TestDeliveryDialog::issuingStepFollowsTheProduct()
{
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=3 WHERE ID=2")));
    QVERIFY(showDialog());
    auto *step = field<QComboBox>(QStringLiteral("roundField"));
    QVERIFY(step);
    QCOMPARE(step->count(), 8);
    QCOMPARE(step->currentText(), QStringLiteral("pełne jednostki"));
    const auto pick = [&](const QString &text) {
        QTest::mouseClick(step, Qt::LeftButton);
        QAbstractItemView *list = step->view();
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        list->setCurrentIndex(step->model()->index(step->findText(text), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
    };

    // Milk is issued by 0,25 l; picked for this line, 0,10 l from now on.
    fill(*m_dialog, {QString(), QStringLiteral("FV 12/2024"), QStringLiteral("2024-03-20"),
                     QStringLiteral("Mleko UHT"), QString(), QStringLiteral("4"),
                     QStringLiteral("2,5"), QStringLiteral("0,0")});
    QCOMPARE(step->currentText(), QStringLiteral("0.25 jednostki"));
    pick(QStringLiteral("0.10 jednostki"));
    add(*m_dialog);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(db().scalar(QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=?"), {milk}).toInt(),
             4);
    QCOMPARE(step->currentText(), QStringLiteral("pełne jednostki"));

    // Potatoes typed after their unit: the step shown is still theirs, and kept.
    retype(field<QWidget>(QStringLiteral("unitField")), QStringLiteral("kg"));
    retype(field<QWidget>(QStringLiteral("productNameField")), QStringLiteral("Ziemniaki"));
    retype(field<QWidget>(QStringLiteral("quantityField")), QStringLiteral("5"));
    QCOMPARE(step->currentText(), QStringLiteral("0.20 jednostki "));
    add(*m_dialog);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(db().scalar(QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=2")).toInt(), 3);

    // A new product starts at whole units unless a step is picked for it.
    fill(*m_dialog, {QString(), QStringLiteral("FV 12/2024"), QStringLiteral("2024-03-20"),
                     QStringLiteral("Masło"), QStringLiteral("kg"), QStringLiteral("2"),
                     QStringLiteral("20"), QStringLiteral("0,0")});
    QCOMPARE(step->currentText(), QStringLiteral("pełne jednostki"));
    pick(QStringLiteral("0.25 jednostki"));
    add(*m_dialog);
    fill(*m_dialog, {QString(), QStringLiteral("FV 12/2024"), QStringLiteral("2024-03-20"),
                     QStringLiteral("Jajka"), QStringLiteral("szt"), QStringLiteral("30"),
                     QStringLiteral("0,75"), QStringLiteral("0,0")});
    add(*m_dialog);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(Nazwa || ' ' || Round, ', ') FROM "
                                        "(SELECT * FROM K_Magazyn WHERE ID>2 ORDER BY ID)"))
                 .toString(),
             QStringLiteral("Masło 2, Jajka 0"));
}

void TestDeliveryDialog::pastedDate_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");

    QTest::newRow("blank before") << " 2024-12-31"
                                  << "2024-12-31";
    QTest::newRow("blanks around") << "  2024-12-31  "
                                   << "2024-12-31";
    QTest::newRow("blank after") << "2024-12-31 "
                                 << "2024-12-31";
}

// A date pasted with blanks around it is the day pasted, not a day cut short.
void TestDeliveryDialog::pastedDate()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);

    QVERIFY(showDialog());
    fill(*m_dialog, {QString(), QStringLiteral("FV 12/2024"), QString(),
                     QStringLiteral("Jogurt naturalny"), QStringLiteral("szt"),
                     QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("0,0")});
    QLineEdit *date = field<QLineEdit>(QStringLiteral("dateField"));
    QTest::mouseClick(date, Qt::LeftButton);
    date->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(date->text(), stored);
    add(*m_dialog);

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(movementsOf(3),
             QStringLiteral("NULL 'FV 12/2024' '%1' 10.0 2.5 'P' 25.0").arg(stored));
}

void TestDeliveryDialog::tabFollowsLines_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("a line recorded") << "FV 12/2024" << true;
    QTest::newRow("a line refused") << "" << false;
}

// Behind the dialog the tab follows each line; once the dialog is closed after a recorded line,
// the stock cards may no longer be cleared.
void TestDeliveryDialog::tabFollowsLines()
{
    QFETCH(QString, document);
    QFETCH(bool, recorded);

    QVERIFY(SettingsRecord::initialise(db(), QDate(2024, 3, 20)));
    m_window = std::make_unique<MainWindow>(
        db(), m_prompter, MainWindow::Options{m_fixture->folder(), {m_fixture->folder()}, true});
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    WarehouseTab *tab = m_window->warehouseTab();
    auto *clearCards = m_window->findChild<QPushButton *>(QStringLiteral("clearCardsButton"));
    QVERIFY(clearCards);
    QVERIFY(clearCards->isEnabled());
    QCOMPARE(tab->stockList()->currentRowIndex(), 0);

    QStringList headersBehind;
    const bool opened = whileModal(
        [&] { QTest::mouseClick(tab->button(QStringLiteral("deliveryButton")), Qt::LeftButton); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Dostawa na magazyn"));
            fill(dialog, {QString(), document, QStringLiteral("2024-03-20"), QStringLiteral("Sól"),
                          QStringLiteral("kg"), QStringLiteral("2"), QStringLiteral("1,2"),
                          QStringLiteral("0,0")});
            add(dialog);
            if (recorded) {
                QCOMPARE(m_prompter.texts(), QStringList());
                QCOMPARE(tab->stockModel()->rowCount(), 3);
                const int row = tab->stockList()->currentRowIndex();
                QCOMPARE(row, 1);
                const ProductCatalogue::StockItem &item = tab->stockModel()->record(row);
                QCOMPARE(item.name, QStringLiteral("Sól"));
                QCOMPARE(item.quantity, 2.0f);
                QCOMPARE(item.value, 2.4f);
                QCOMPARE(tab->valueField()->text(), QStringLiteral("72,40"));
                QCOMPARE(tab->cardModel()->rowCount(), 1);
                QCOMPARE(cellTexts(*tab->cardModel(), 0),
                         (QStringList{"1,20", "", "2,00", "", "2,00", "", "2,40", "", "2,40", "",
                                      "2024-03-20", "FV 12/2024"}));
            } else {
                QCOMPARE(m_prompter.texts(), QStringList{documentMissing});
            }
            headersBehind = groupHeaders(tab);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("finishButton")),
                              Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
    QVERIFY(opened);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(clearCards->isEnabled(), !recorded);
    QCOMPARE(tab->stockModel()->rowCount(), recorded ? 3 : 2);
    const int row = tab->stockList()->currentRowIndex();
    QCOMPARE(row, recorded ? 1 : 0);
    QCOMPARE(tab->stockModel()->record(row).name,
             recorded ? QStringLiteral("Sól") : QStringLiteral("Mleko UHT"));
    QCOMPARE(tab->cardModel()->record(0).document,
             recorded ? QStringLiteral("FV 12/2024") : QStringLiteral("WZ7"));

    // The card drawn behind the dialog after a line has headers of its own; the regular card
    // comes back with the dialog closed.
    const QStringList regular{"\nPrzychód", "\nRozchód", "\nStan",
                              "\nPrzychód", "\nRozchód", "\nWartość"};
    QCOMPARE(groupHeaders(tab), regular);
    const QStringList recent{"Przuchód Przychód", "Rozchód Rozchód", "Ilość         Stan",
                             "Przuchód Przychód", "Rozchód Rozchód", "Wartość Wartość"};
    QCOMPARE(headersBehind, recorded ? recent : regular);
}

QTEST_MAIN(TestDeliveryDialog)
#include "tst_deliverydialog.moc"
