#include "../../warehouse/invoicetexts.h"
#include "app/democommand.h"
#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/gui/hintbar.h"
#include "menus/gui/mealtemplateswindow.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menuissuedialog.h"
#include "menus/menuissue.h"
#include "ordering/gui/orderwindow.h"
#include "reports/dailymenureport.h"
#include "reports/gui/previewwindow.h"
#include "reports/pageskeleton.h"
#include "scriptedprompter.h"
#include "settings/gui/settingstab.h"
#include "settings/settingsrecord.h"
#include "warehouse/einvoice.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/deliveryregisterwindow.h"
#include "warehouse/gui/invoicedialog.h"
#include "warehouse/gui/producteditordialog.h"
#include "warehouse/gui/stockcorrectiondialog.h"
#include "warehouse/gui/stocktakingwindow.h"
#include "warehouse/invoiceimport.h"
#include "windowfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The kitchen the pictures show is always built for this day, so that every run shows the same.
const QDate pictureDay(2026, 12, 13);
// No picture is wider than this: the page stays light and the files small.
constexpr int maxWidth = 900;
// Fonts are drawn with anti-aliasing that may differ by a shade between machines: a pixel counts
// as changed only beyond this difference of a channel, and a picture as changed only when more
// than this share of its pixels did.
constexpr int channelTolerance = 48;
constexpr double changedShare = 0.001;

const QString guideFolder = QStringLiteral(KARMILON_TEST_DIR "/../docs/podrecznik");

QImage picture(QWidget *window)
{
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.width() > maxWidth)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    return image;
}

double changedPixels(const QImage &a, const QImage &b)
{
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (qAbs(qRed(lineA[x]) - qRed(lineB[x])) > channelTolerance ||
                qAbs(qGreen(lineA[x]) - qGreen(lineB[x])) > channelTolerance ||
                qAbs(qBlue(lineA[x]) - qBlue(lineB[x])) > channelTolerance)
                ++changed;
        }
    }
    return double(changed) / double(qint64(a.width()) * a.height());
}

// The status bar's clock shows the hour of the run; the pictures show a fixed one.
void stopClock(QWidget *window)
{
    auto *hints = window->findChild<HintBar *>();
    if (!hints)
        return;
    for (QTimer *timer : hints->findChildren<QTimer *>())
        timer->stop();
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (date.match(label->text()).hasMatch())
            label->setText(pictureDay.toString(Qt::ISODate));
        else if (time.match(label->text()).hasMatch())
            label->setText(QStringLiteral("08:00:00"));
    }
}

QStringList referencedPictures()
{
    QFile page(guideFolder + QStringLiteral("/index.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(page.readAll());
    static const QRegularExpression source(QStringLiteral("src=\"obrazy/([^\"]+)\""));
    QStringList names;
    for (auto it = source.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

// The pictures of the user guide, taken from the program's own windows over the demo kitchen:
// a window that changes without its picture being taken again fails here. With
// KARMILON_UPDATE_GUIDE=1 the pictures are written into docs/podrecznik/obrazy instead.
class TestGuidePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowMatchesItsPicture_data();
    void windowMatchesItsPicture();
    void everyPictureIsOnThePage();

private:
    using Opener = std::function<QWidget *(TestGuidePictures &)>;
    // Each picture of the guide with the window it shows, named as the section it stands in.
    static QList<QPair<QString, Opener>> openers();
    Database &db() { return m_database; }
    int scalar(const QString &sql, const QVariantList &values = {});
    QString text(const QString &sql, const QVariantList &values = {});
    QWidget *mainWindowOn(int tab, const QString &innerPage = QString());
    QWidget *keep(QWidget *window, QSize size = QSize());

    QTemporaryDir m_folder;
    Database m_database;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsRecord> m_settings;
    std::unique_ptr<MenuIssue> m_issue;
    std::unique_ptr<DailyMenuReport> m_report;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

void TestGuidePictures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A steady text cursor: a blinking one would be caught in either state.
    QApplication::setCursorFlashTime(0);
    QVERIFY(m_folder.isValid());
    QString output;
    QString errors;
    QTextStream out(&output);
    QTextStream err(&errors);
    QCOMPARE(DemoCommand::run(m_folder.path(), pictureDay,
                              {QStringLiteral(KARMILON_TEST_DIR "/../data")}, out, err),
             int(DemoCommand::Built));
    QVERIFY(m_database.open(QDir(m_folder.path()).filePath(DatabaseFile::databaseName),
                            Database::Mode::Shared));
    m_settings = std::make_unique<SettingsRecord>(m_database);
    QVERIFY(m_settings->load());
}

void TestGuidePictures::cleanupTestCase()
{
    m_windows.clear();
    m_report.reset();
    m_issue.reset();
    m_settings.reset();
    m_database.close();
}

int TestGuidePictures::scalar(const QString &sql, const QVariantList &values)
{
    return m_database.scalar(sql, values).toInt();
}

QString TestGuidePictures::text(const QString &sql, const QVariantList &values)
{
    return m_database.scalar(sql, values).toString();
}

QWidget *TestGuidePictures::keep(QWidget *window, QSize size)
{
    m_windows.emplace_back(window);
    if (size.isValid())
        window->resize(size);
    return window;
}

QWidget *TestGuidePictures::mainWindowOn(int tab, const QString &innerPage)
{
    auto *window = new MainWindow(
        m_database, m_prompter,
        MainWindow::Options{m_folder.path(), {QStringLiteral(KARMILON_TEST_DIR "/../data")}});
    keep(window, QSize(1024, 700));
    window->tabs()->setCurrentIndex(tab);
    if (!innerPage.isEmpty()) {
        auto *inner = window->settingsTab()->findChild<QTabWidget *>(QStringLiteral("innerTabs"));
        if (auto *page = inner ? inner->findChild<QWidget *>(innerPage) : nullptr)
            inner->setCurrentWidget(page);
    }
    return window;
}

QList<QPair<QString, TestGuidePictures::Opener>> TestGuidePictures::openers()
{
    QList<QPair<QString, Opener>> list;
    const auto add = [&list](const QString &name, Opener open) {
        list.append({name, std::move(open)});
    };

    const QString firstPlanned =
        QStringLiteral("SELECT ID FROM K_Karmilony WHERE CzyEdit <> 0 ORDER BY Data LIMIT 1");
    add(QStringLiteral("karmilon"), Opener([](TestGuidePictures &t) { return t.mainWindowOn(0); }));
    add(QStringLiteral("magazyn"), Opener([](TestGuidePictures &t) { return t.mainWindowOn(1); }));
    add(QStringLiteral("ustawienia"),
        Opener([](TestGuidePictures &t) { return t.mainWindowOn(2); }));
    add(QStringLiteral("ustawienia-dostawcy"), Opener([](TestGuidePictures &t) {
            return t.mainWindowOn(2, QStringLiteral("suppliersPanel"));
        }));
    add(QStringLiteral("ustawienia-alergeny"), Opener([](TestGuidePictures &t) {
            return t.mainWindowOn(2, QStringLiteral("allergenPolicyPanel"));
        }));
    add(QStringLiteral("ustawienia-stawki"), Opener([](TestGuidePictures &t) {
            return t.mainWindowOn(2, QStringLiteral("foodRatesPanel"));
        }));
    add(QStringLiteral("dostawa"), Opener([](TestGuidePictures &t) {
            return t.keep(new DeliveryDialog(t.db(), t.m_prompter, pictureDay));
        }));
    add(QStringLiteral("produkt"), Opener([](TestGuidePictures &t) {
            const int id =
                t.scalar(QStringLiteral("SELECT ID FROM K_Magazyn ORDER BY Nazwa LIMIT 1"));
            return t.keep(new ProductEditorDialog(t.db(), t.m_prompter, id));
        }));
    add(QStringLiteral("komponowanie"), Opener([firstPlanned](TestGuidePictures &t) {
            const QString day = t.text(QStringLiteral("SELECT Data FROM K_Karmilony WHERE ID = ?"),
                                       {t.scalar(firstPlanned)});
            return t.keep(new MenuComposerWindow(t.db(), t.m_prompter, *t.m_settings, day));
        }));
    add(QStringLiteral("wzorce"), Opener([](TestGuidePictures &t) -> QWidget * {
            auto *window = new MealTemplatesWindow(t.db(), t.m_prompter, *t.m_settings);
            t.keep(window);
            // A working day after the planned ones, free: the window proposes the first templates.
            return window->load(QStringLiteral("2026-12-17")) ? window : nullptr;
        }));
    add(QStringLiteral("wydanie"), Opener([firstPlanned](TestGuidePictures &t) -> QWidget * {
            t.m_issue = std::make_unique<MenuIssue>(t.db());
            if (t.m_issue->begin(t.scalar(firstPlanned)))
                return nullptr;
            return t.keep(new MenuIssueDialog(
                *t.m_issue, t.m_prompter,
                {t.m_settings->mealName(1), t.m_settings->mealName(2), t.m_settings->mealName(3)}));
        }));
    add(QStringLiteral("zamawianie"), Opener([](TestGuidePictures &t) {
            return t.keep(new OrderWindow(t.db(), t.m_prompter, t.m_settings->planning()));
        }));
    add(QStringLiteral("rejestr-dostaw"), Opener([](TestGuidePictures &t) {
            return t.keep(new DeliveryRegisterWindow(t.db(), t.m_prompter, pictureDay.addMonths(-1),
                                                     std::nullopt, QString()));
        }));
    add(QStringLiteral("korekta"), Opener([](TestGuidePictures &t) {
            const int id =
                t.scalar(QStringLiteral("SELECT ID FROM K_Magazyn ORDER BY Nazwa LIMIT 1"));
            const QString name =
                t.text(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID = ?"), {id});
            return t.keep(new StockCorrectionDialog(t.db(), t.m_prompter, id, name, pictureDay));
        }));
    add(QStringLiteral("spis-z-natury"), Opener([](TestGuidePictures &t) {
            return t.keep(new StocktakingWindow(t.db(), t.m_prompter, pictureDay));
        }));
    add(QStringLiteral("dostawa-z-faktury"), Opener([](TestGuidePictures &t) -> QWidget * {
            // A supplier's invoice with two products the store knows and one it does not yet.
            InvoiceTexts::Header header;
            header.name =
                t.text(QStringLiteral("SELECT Nazwa FROM K_Dostawcy ORDER BY ID LIMIT 1"));
            header.number = QStringLiteral("FV 101/12/2026");
            header.issued = QStringLiteral("2026-12-11");
            header.delivered = QStringLiteral("2026-12-11");
            const auto product = [&t](int offset) {
                return t.text(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE Jednostka = 'kg' "
                                             "ORDER BY Nazwa LIMIT 1 OFFSET ?"),
                              {offset});
            };
            const QString lines =
                InvoiceTexts::grossLine(1, product(0), QStringLiteral("kg"), QStringLiteral("5"),
                                        QStringLiteral("4.20"), QStringLiteral("21.00")) +
                InvoiceTexts::grossLine(2, product(1), QStringLiteral("kg"), QStringLiteral("2"),
                                        QStringLiteral("7.50"), QStringLiteral("15.00")) +
                InvoiceTexts::grossLine(3, QStringLiteral("Ser żółty plastry 150 g"),
                                        QStringLiteral("szt."), QStringLiteral("10"),
                                        QStringLiteral("5.99"), QStringLiteral("59.90"));
            QByteArray xml = InvoiceTexts::invoice(lines, QStringLiteral("95.90"), header).toUtf8();
            QBuffer file(&xml);
            file.open(QIODevice::ReadOnly);
            const auto invoice = EInvoice::read(file);
            if (!std::holds_alternative<EInvoice::Invoice>(invoice))
                return nullptr;
            auto prepared = InvoiceImport::prepare(t.db(), std::get<EInvoice::Invoice>(invoice));
            if (!std::holds_alternative<InvoiceImport::Prepared>(prepared))
                return nullptr;
            return t.keep(new InvoiceDialog(
                t.db(), t.m_prompter, std::get<InvoiceImport::Prepared>(std::move(prepared))));
        }));
    add(QStringLiteral("podglad-wydruku"), Opener([](TestGuidePictures &t) -> QWidget * {
            const int id = t.scalar(QStringLiteral(
                "SELECT ID FROM K_Karmilony WHERE CzyEdit = 0 ORDER BY Data DESC LIMIT 1"));
            QString error;
            const std::optional<DailyMenuReport> report =
                DailyMenuReport::load(t.db(), id, PageSkeleton::load(pictureDay), error);
            if (!report)
                return nullptr;
            // The window draws from the report it is given for as long as it is open.
            t.m_report = std::make_unique<DailyMenuReport>(*report);
            return t.keep(
                new PreviewWindow(*t.m_report, QStringLiteral("DrukKarmilonDzien"), t.m_prompter),
                QSize(1000, 760));
        }));
    return list;
}

void TestGuidePictures::windowMatchesItsPicture_data()
{
    QTest::addColumn<Opener>("open");
    for (const auto &[name, open] : openers())
        QTest::newRow(qPrintable(name)) << open;
}

void TestGuidePictures::windowMatchesItsPicture()
{
    QFETCH(Opener, open);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget *window = open(*this);
    QVERIFY2(window, qPrintable(name + QStringLiteral(": the window could not be opened")));
    QVERIFY(showActive(window));
    stopClock(window);
    QApplication::processEvents();
    const QImage taken = picture(window);
    window->close();

    const QString path = guideFolder + QStringLiteral("/obrazy/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("KARMILON_UPDATE_GUIDE") == 1) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY2(taken.save(path, "PNG", 9), qPrintable(path));
        return;
    }
    const QImage kept(path);
    const QString regenerate =
        QStringLiteral("the guide's picture %1 no longer shows its window: take it again with "
                       "KARMILON_UPDATE_GUIDE=1 and look at it before committing it")
            .arg(QStringLiteral("obrazy/") + name + QStringLiteral(".png"));
    QVERIFY2(!kept.isNull(), qPrintable(regenerate));
    QVERIFY2(kept.size() == taken.size(),
             qPrintable(regenerate + QStringLiteral(" (size %1x%2, now %3x%4)")
                                         .arg(kept.width())
                                         .arg(kept.height())
                                         .arg(taken.width())
                                         .arg(taken.height())));
    const double share = changedPixels(kept.convertToFormat(QImage::Format_RGB32), taken);
    QVERIFY2(share <= changedShare,
             qPrintable(regenerate +
                        QStringLiteral(" (%1% of its pixels differ)").arg(share * 100, 0, 'f', 2)));
}

void TestGuidePictures::everyPictureIsOnThePage()
{
    const QStringList referenced = referencedPictures();
    QVERIFY2(!referenced.isEmpty(), "the guide's page shows no picture");
    QFile page(guideFolder + QStringLiteral("/index.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const QString &name : referenced) {
        QVERIFY2(QFileInfo::exists(guideFolder + QStringLiteral("/obrazy/") + name),
                 qPrintable(name + QStringLiteral(" is shown on the page but missing")));
        // Each picture stands in the section of its window, whose id F1 opens.
        const QString id = QFileInfo(name).completeBaseName();
        QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(id)),
                 qPrintable(QStringLiteral("no section %1 on the page").arg(id)));
    }
    const QStringList files = QDir(guideFolder + QStringLiteral("/obrazy"))
                                  .entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString &file : files)
        QVERIFY2(referenced.contains(file),
                 qPrintable(file + QStringLiteral(" is in obrazy/ but not on the page")));
    // Every picture on the page is one a window gives, so none can go stale unnoticed.
    QStringList taken;
    for (const auto &[name, open] : openers())
        taken << name + QStringLiteral(".png");
    for (const QString &name : referenced)
        QVERIFY2(taken.contains(name),
                 qPrintable(name + QStringLiteral(" is taken from no window")));
}

QTEST_MAIN(TestGuidePictures)
#include "tst_guidepictures.moc"
