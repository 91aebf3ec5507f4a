/*
 * Exercises MessageWindow, both built directly and opened modally through showNotice, askYesNo and
 * MessagePrompter. Direct tests build a window and inspect its children, found by the object names
 * "text", "picture", "firstButton" and "secondButton". Modal tests go through answerNext:
 * whileModal runs the opening call, hands the dialog to a callback that records what was shown
 * into Seen, and press then answers it. Picture checks compare pixels with
 * MessageWindow::drawPicture at 480 twips, which only means something while picturesDiffer passes.
 * cleanup rejects any message window still open after a test function.
 */
#include "core/gui/messageprompter.h"
#include "core/gui/messagewindow.h"
#include "core/twips.h"
#include "modaldriver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Declared so these types can be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(MessageWindow::Variant)
Q_DECLARE_METATYPE(MessageWindow::Picture)
Q_DECLARE_METATYPE(Alignment)

namespace {

// The four ways a window is answered, used as a data column.
enum class Action
{
    FirstButton,
    SecondButton,
    Escape,
    CloseBox
};

// The buttons get a real mouse click, so whatever is connected to them runs as it does for the
// user.
void press(MessageWindow *window, Action action)
{
    switch (action) {
    case Action::FirstButton:
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("firstButton")),
                          Qt::LeftButton);
        break;
    case Action::SecondButton:
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("secondButton")),
                          Qt::LeftButton);
        break;
    case Action::Escape: {
        // Through the focused button, as the user's key press goes: the button
        // ignores Esc and the window gets it.
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        break;
    }
    case Action::CloseBox:
        // close() sends the window a close event, as the title bar's close box does; the answer
        // tests expect a "no" from it.
        window->close();
        break;
    }
}

// The shown picture is the pixmap on the "picture" label; QImage comparison with expectedPicture
// is pixel by pixel.
QImage pictureOf(const MessageWindow *window)
{
    return window->findChild<QLabel *>(QStringLiteral("picture"))->pixmap().toImage();
}

QImage expectedPicture(MessageWindow::Picture picture)
{
    // At 15 twips to the pixel, 480 twips is 32 pixels; the shown picture must have exactly this
    // size to compare equal.
    return MessageWindow::drawPicture(picture, Twips::toPixels(480)).toImage();
}

// What a modal message window showed before it was answered.
struct Seen
{
    // Comes from whileModal's result; every modal test requires it.
    bool found = false;
    // True only if the window was the application's active modal widget while the callback ran.
    bool modal = false;
    QString title;
    QString text;
    // Only the horizontal bits are kept, so the label's vertical alignment cannot spoil
    // comparisons with AlignLeft, AlignRight or AlignHCenter.
    Qt::Alignment alignment;
    QString firstCaption;
    QString secondCaption;
    // Notices hide the second button, so its caption is checked only for questions.
    bool secondVisible = false;
    QImage picture;
};

// Notes what the message window that `open` brings up shows, then answers it with `action`.
// A window still open after the answer is closed (and said so), so that a faulty window fails
// the test instead of hanging it.
struct Answered
{
    Seen seen;
    // Written by whileModal through a pointer; every modal test requires it to stay false, meaning
    // the answer alone closed the window.
    bool forced = false;
};

Answered answerNext(const std::function<void()> &open, Action action)
{
    Answered answered;
    answered.seen.found = whileModal(
        open,
        [&](QDialog &dialog) {
            auto *window = qobject_cast<MessageWindow *>(&dialog);
            // A dialog other than a MessageWindow is neither recorded nor answered.
            if (!window)
                return;
            Seen &seen = answered.seen;
            // Every field is read before the answer, because pressing hides the window.
            seen.modal = QApplication::activeModalWidget() == window;
            seen.title = window->windowTitle();
            const auto *text = window->findChild<QLabel *>(QStringLiteral("text"));
            seen.text = text->text();
            seen.alignment = text->alignment() & Qt::AlignHorizontal_Mask;
            seen.firstCaption =
                window->findChild<QPushButton *>(QStringLiteral("firstButton"))->text();
            const auto *second = window->findChild<QPushButton *>(QStringLiteral("secondButton"));
            seen.secondCaption = second->text();
            seen.secondVisible = second->isVisible();
            seen.picture = pictureOf(window);
            // Answered last; after this the window may be gone and the modal call returns.
            press(window, action);
        },
        &answered.forced);
    return answered;
}

} // namespace

// Q_DECLARE_METATYPE must stand at global scope, so it comes after the anonymous namespace closes.
Q_DECLARE_METATYPE(Action)

class TestMessageWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void title_data();
    void title();
    void pictureFor_data();
    void pictureFor();
    void picturesDiffer();
    void shownPicture_data();
    void shownPicture();
    void textAlignment_data();
    void textAlignment();
    void layout_data();
    void layout();
    void lineBreaks_data();
    void lineBreaks();
    void longTextWraps();
    void answer_data();
    void answer();

    void pokazKomunikat();
    void pytanieTakNie_data();
    void pytanieTakNie();
    void promptNotify_data();
    void promptNotify();
    void promptAsk_data();
    void promptAsk();

    void cleanup();
};

// QtTest calls cleanup after every test function, whether it passed or not.
void TestMessageWindow::cleanup()
{
    // A window left open by a failed test must not answer the next one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (auto *window = qobject_cast<MessageWindow *>(widget))
            window->reject();
    }
}

void TestMessageWindow::buttons_data()
{
    QTest::addColumn<MessageWindow::Variant>("variant");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("secondVisible");
    QTest::addColumn<QString>("second");

    // The '&' marks the Alt mnemonic and is part of text(); notices have no second caption to
    // compare.
    QTest::newRow("notice") << MessageWindow::Variant::Notice << "&OK" << false << QString();
    QTest::newRow("question") << MessageWindow::Variant::Question << "TAK" << true << "NIE";
}

void TestMessageWindow::buttons()
{
    QFETCH(MessageWindow::Variant, variant);
    QFETCH(QString, first);
    QFETCH(bool, secondVisible);
    QFETCH(QString, second);

    // Kind 0 and an empty title give the variant's default picture and title.
    MessageWindow window(variant, QStringLiteral("Czy na pewno?"), Alignment::Center, 0, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *firstButton = window.findChild<QPushButton *>(QStringLiteral("firstButton"));
    auto *secondButton = window.findChild<QPushButton *>(QStringLiteral("secondButton"));
    QVERIFY(firstButton);
    QVERIFY(secondButton);
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("picture")));
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("text")));

    QCOMPARE(firstButton->text(), first);
    QVERIFY(firstButton->isVisible());
    // isVisible reports real visibility only because the window was shown and exposed above.
    QCOMPARE(secondButton->isVisible(), secondVisible);
    if (secondVisible)
        QCOMPARE(secondButton->text(), second);
}

void TestMessageWindow::title_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");

    // An empty title gives "UWAGA !!!" for both variants.
    QTest::newRow("empty gives the default") << QString() << "UWAGA !!!";
    QTest::newRow("given") << "Pytanie ?"
                           << "Pytanie ?";
}

void TestMessageWindow::title()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);

    // Title and picture are set at construction, so these windows are never shown.
    for (const auto variant : {MessageWindow::Variant::Notice, MessageWindow::Variant::Question}) {
        MessageWindow window(variant, QStringLiteral("Tekst"), Alignment::Center, 0, title);
        QCOMPARE(window.windowTitle(), expected);
    }
}

void TestMessageWindow::pictureFor_data()
{
    QTest::addColumn<MessageWindow::Variant>("variant");
    QTest::addColumn<int>("kind");
    QTest::addColumn<MessageWindow::Picture>("expected");

    using P = MessageWindow::Picture;
    const auto notice = MessageWindow::Variant::Notice;
    const auto question = MessageWindow::Variant::Question;

    // Kind 0 is the only case where the variant chooses the picture.
    QTest::newRow("notice, kind 0") << notice << 0 << P::Error;
    QTest::newRow("question, kind 0") << question << 0 << P::Question;

    // Apart from 0 the kind alone decides, whatever the window asks.
    const struct
    {
        int kind;
        P picture;
    } ranges[] = {{1, P::Error},        {16, P::Error},        {31, P::Error},
                  {32, P::Warning},     {48, P::Warning},      {63, P::Warning},
                  {64, P::Information}, {100, P::Information}, {127, P::Information},
                  {128, P::Question},   {200, P::Question},    {4096, P::Question}};
    for (const auto &range : ranges) {
        // addRow puts the kind into the row name, e.g. "question, kind 4096", so a failure names
        // its case.
        QTest::addRow("notice, kind %d", range.kind) << notice << range.kind << range.picture;
        QTest::addRow("question, kind %d", range.kind) << question << range.kind << range.picture;
    }
}

void TestMessageWindow::pictureFor()
{
    QFETCH(MessageWindow::Variant, variant);
    QFETCH(int, kind);
    QFETCH(MessageWindow::Picture, expected);
    QCOMPARE(MessageWindow::pictureFor(variant, kind), expected);
}

void TestMessageWindow::picturesDiffer()
{
    // Otherwise the checks of the shown picture below would prove nothing.
    const QList<MessageWindow::Picture> pictures{
        MessageWindow::Picture::Error, MessageWindow::Picture::Warning,
        MessageWindow::Picture::Information, MessageWindow::Picture::Question};
    // Each pair is compared once, since j starts after i: four pictures make six comparisons, and
    // the message names the two indices.
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage image = expectedPicture(pictures.at(i));
        QVERIFY(!image.isNull());
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(image != expectedPicture(pictures.at(j)),
                     qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
}

void TestMessageWindow::shownPicture_data()
{
    QTest::addColumn<MessageWindow::Variant>("variant");
    QTest::addColumn<int>("kind");
    QTest::addColumn<MessageWindow::Picture>("expected");

    using P = MessageWindow::Picture;
    QTest::newRow("notice, default") << MessageWindow::Variant::Notice << 0 << P::Error;
    QTest::newRow("question, default") << MessageWindow::Variant::Question << 0 << P::Question;
    QTest::newRow("notice, warning") << MessageWindow::Variant::Notice << 48 << P::Warning;
    QTest::newRow("notice, information") << MessageWindow::Variant::Notice << 64 << P::Information;
    // Kind 16 overrides the question's own picture.
    QTest::newRow("question, error") << MessageWindow::Variant::Question << 16 << P::Error;
}

void TestMessageWindow::shownPicture()
{
    QFETCH(MessageWindow::Variant, variant);
    QFETCH(int, kind);
    QFETCH(MessageWindow::Picture, expected);

    MessageWindow window(variant, QStringLiteral("Tekst"), Alignment::Center, kind, QString());
    // The pixmap is set at construction, so the window need not be shown.
    QCOMPARE(pictureOf(&window), expectedPicture(expected));
}

void TestMessageWindow::textAlignment_data()
{
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<int>("expected");

    QTest::newRow("left") << Alignment::Left << int(Qt::AlignLeft);
    QTest::newRow("right") << Alignment::Right << int(Qt::AlignRight);
    QTest::newRow("centre") << Alignment::Center << int(Qt::AlignHCenter);
}

void TestMessageWindow::textAlignment()
{
    QFETCH(Alignment, alignment);
    QFETCH(int, expected);

    // A two-line text, so the label's alignment shows between lines of different length.
    MessageWindow window(MessageWindow::Variant::Notice, QStringLiteral("Pierwsza linia\rDruga"),
                         alignment, 0, QString());
    const auto *text = window.findChild<QLabel *>(QStringLiteral("text"));
    QCOMPARE(int(text->alignment() & Qt::AlignHorizontal_Mask), expected);
}

void TestMessageWindow::layout_data()
{
    QTest::addColumn<MessageWindow::Variant>("variant");
    QTest::addColumn<QString>("message");

    const auto notice = MessageWindow::Variant::Notice;
    const auto question = MessageWindow::Variant::Question;
    QTest::newRow("notice, one line") << notice << "Nie ma takiego produktu w magazynie.";
    QTest::newRow("notice, three lines")
        << notice << "Stan magazynu jest za mały.\rProdukt: Mąka pszenna\rBrakuje 2,50 kg";
    // Very short and empty texts are narrower than the buttons; the checks below still require the
    // buttons inside the window and centred under the text.
    QTest::newRow("notice, very short") << notice << "?";
    QTest::newRow("question, one line")
        << question << "Czy usunąć zaznaczoną dostawę wraz z jej pozycjami?";
    QTest::newRow("question, three lines")
        << question << "Jadłospis już istnieje.\rCzy go zastąpić?\rTAK - zastąp";
    QTest::newRow("question, very short") << question << "?";
    QTest::newRow("question, empty") << question << "";
}

// Every size in twips at 15 twips to the pixel.
void TestMessageWindow::layout()
{
    QFETCH(MessageWindow::Variant, variant);
    QFETCH(QString, message);

    MessageWindow window(variant, message, Alignment::Center, 0, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect text = window.findChild<QLabel *>(QStringLiteral("text"))->geometry();
    const QRect first = window.findChild<QPushButton *>(QStringLiteral("firstButton"))->geometry();
    const QRect second =
        window.findChild<QPushButton *>(QStringLiteral("secondButton"))->geometry();
    const QRect picture = window.findChild<QLabel *>(QStringLiteral("picture"))->geometry();

    // At 15 twips to the pixel: text at (70, 16), buttons 63×27 and 14 pixels below the text.
    QCOMPARE(text.topLeft(), QPoint(Twips::toPixels(1050), Twips::toPixels(240)));
    QCOMPARE(first.size(), QSize(Twips::toPixels(945), Twips::toPixels(405)));
    QCOMPARE(first.top(), text.top() + text.height() + Twips::toPixels(210));
    // 750 twips beyond the text and the buttons make the outer size; the dialog's
    // frame (90 across) and caption (435 down) take their share of it.
    QCOMPARE(window.width(), text.left() + text.width() + Twips::toPixels(750 - 90));
    QCOMPARE(window.height(), first.top() + first.height() + Twips::toPixels(750 - 435));

    // The text is shown whole.
    QString lines = message;
    // The message separates lines with '\r'; QFontMetrics::size breaks only at '\n', so the copy
    // is converted before it is measured.
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QSize needed =
        QFontMetrics(window.findChild<QLabel *>(QStringLiteral("text"))->font()).size(0, lines);
    QVERIFY2(text.width() >= needed.width(),
             qPrintable(QStringLiteral("%1 < %2").arg(text.width()).arg(needed.width())));
    QVERIFY2(text.height() >= needed.height(),
             qPrintable(QStringLiteral("%1 < %2").arg(text.height()).arg(needed.height())));

    // The picture stands left of the text, inside the window.
    QVERIFY(picture.left() >= 0);
    QVERIFY(picture.top() >= 0);
    // right() and bottom() are inclusive, so '<' means the picture does not overlap the text and
    // ends within the window.
    QVERIFY(picture.right() < text.left());
    QVERIFY(picture.bottom() < window.height());

    // Centres compared doubled, so that an odd width may be off by half a pixel.
    const int textCentre2 = 2 * text.left() + text.width();
    // Child geometries are in the window's own coordinates, hence a rectangle at the origin.
    const QRect window0(QPoint(0, 0), window.size());
    if (variant == MessageWindow::Variant::Notice) {
        QVERIFY2(qAbs(2 * first.left() + first.width() - textCentre2) <= 1,
                 qPrintable(QStringLiteral("button at %1, text from %2 width %3")
                                .arg(first.left())
                                .arg(text.left())
                                .arg(text.width())));
        QVERIFY(window0.contains(first));
    } else {
        QCOMPARE(second.size(), first.size());
        QCOMPARE(second.top(), first.top());
        // 500 twips are 33⅓ pixels: either neighbouring whole pixel will do.
        const int gap = second.left() - (first.left() + first.width());
        QVERIFY2(qAbs(gap - Twips::toPixels(500)) <= 1,
                 qPrintable(QStringLiteral("gap %1").arg(gap)));
        // The pair's doubled centre is TAK's left plus NIE's right edge, compared with the text's
        // doubled centre.
        QVERIFY2(qAbs(first.left() + second.left() + second.width() - textCentre2) <= 1,
                 qPrintable(QStringLiteral("buttons from %1 to %2, text from %3 width %4")
                                .arg(first.left())
                                .arg(second.left() + second.width())
                                .arg(text.left())
                                .arg(text.width())));
        QVERIFY2(window0.contains(first),
                 qPrintable(QStringLiteral("TAK at %1").arg(first.left())));
        QVERIFY2(window0.contains(second), qPrintable(QStringLiteral("NIE ends at %1, window %2")
                                                          .arg(second.right())
                                                          .arg(window.width())));
    }
}

void TestMessageWindow::lineBreaks_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "Brak danych" << 1;
    QTest::newRow("CR between lines") << "Brak danych\rdla dnia\r2024-03-01" << 3;
    // "\r\n" must count as one break, so this also expects three lines, not five.
    QTest::newRow("CR LF between lines") << "Brak danych\r\ndla dnia\r\n2024-03-01" << 3;
}

void TestMessageWindow::lineBreaks()
{
    QFETCH(QString, message);
    QFETCH(int, lines);

    for (const auto variant : {MessageWindow::Variant::Notice, MessageWindow::Variant::Question}) {
        // A one-line window of the same variant is the baseline for the growth checks.
        MessageWindow oneLine(variant, QStringLiteral("Brak danych"), Alignment::Center, 0,
                              QString());
        MessageWindow window(variant, message, Alignment::Center, 0, QString());
        const auto *label = window.findChild<QLabel *>(QStringLiteral("text"));
        const QRect text = label->geometry();
        const QRect first =
            window.findChild<QPushButton *>(QStringLiteral("firstButton"))->geometry();

        const QFontMetrics metrics(label->font());
        // E.g. for a font of height 15 and line spacing 16, three lines must measure between 45
        // and 50 pixels.
        QVERIFY2(text.height() >= lines * metrics.height() &&
                     text.height() <= lines * metrics.lineSpacing() + 2,
                 qPrintable(QStringLiteral("text height %1, line %2")
                                .arg(text.height())
                                .arg(metrics.lineSpacing())));
        QCOMPARE(first.top() - (text.top() + text.height()), Twips::toPixels(210));

        const int extra =
            text.height() - oneLine.findChild<QLabel *>(QStringLiteral("text"))->height();
        // The window grows by exactly what the label grows: extra lines move the buttons and
        // bottom margin down and change no other gap.
        QCOMPARE(window.height() - oneLine.height(), extra);
        if (lines > 1)
            QVERIFY(window.height() > oneLine.height());
    }
}

void TestMessageWindow::longTextWraps()
{
    // A long message wraps rather than running off the screen.
    QStringList words;
    // Sixty words "produkt0" to "produkt59", far wider than one line may be.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("produkt%1").arg(i);
    const QString message = words.join(QLatin1Char(' '));

    MessageWindow window(MessageWindow::Variant::Notice, message, Alignment::Left, 0, QString());
    const auto *label = window.findChild<QLabel *>(QStringLiteral("text"));
    // 1050 + 13500 + 660 twips are 70 + 900 + 44 = 1014 pixels, so the text may take at most 13500
    // twips across.
    QVERIFY(window.width() <=
            Twips::toPixels(1050) + Twips::toPixels(13500) + Twips::toPixels(750 - 90));
    // Tall enough for the wrapped text at the width it was given.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->height() > 2 * QFontMetrics(label->font()).height());
}

void TestMessageWindow::answer_data()
{
    QTest::addColumn<MessageWindow::Variant>("variant");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("expected");

    const auto notice = MessageWindow::Variant::Notice;
    const auto question = MessageWindow::Variant::Question;
    // Only the first button answers yes; NIE, Esc and the close box all answer no.
    QTest::newRow("notice, OK") << notice << Action::FirstButton << true;
    QTest::newRow("notice, Esc") << notice << Action::Escape << false;
    QTest::newRow("notice, close box") << notice << Action::CloseBox << false;
    QTest::newRow("question, TAK") << question << Action::FirstButton << true;
    QTest::newRow("question, NIE") << question << Action::SecondButton << false;
    QTest::newRow("question, Esc") << question << Action::Escape << false;
    QTest::newRow("question, close box") << question << Action::CloseBox << false;
}

void TestMessageWindow::answer()
{
    QFETCH(MessageWindow::Variant, variant);
    QFETCH(Action, action);
    QFETCH(bool, expected);

    MessageWindow window(variant, QStringLiteral("Czy zapisać?"), Alignment::Center, 0, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No answer is given before a button is pressed.
    QVERIFY(!window.answer());

    press(&window, action);
    QCOMPARE(window.answer(), expected);
    // Every way of answering hides the window.
    QVERIFY(!window.isVisible());
}

void TestMessageWindow::pokazKomunikat()
{
    // showNotice blocks in its modal loop; answerNext reads and answers the window from inside
    // that loop.
    const Answered answerer =
        answerNext([] { showNotice(QStringLiteral("Brak produktu.")); }, Action::FirstButton);

    const Seen &seen = answerer.seen;
    QVERIFY(seen.found);
    QVERIFY(!answerer.forced);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(seen.text, QStringLiteral("Brak produktu."));
    QCOMPARE(int(seen.alignment), int(Qt::AlignHCenter));
    QCOMPARE(seen.firstCaption, QStringLiteral("&OK"));
    QVERIFY(!seen.secondVisible);
    // A notice of kind 0 shows the Error picture.
    QCOMPARE(seen.picture, expectedPicture(MessageWindow::Picture::Error));
}

void TestMessageWindow::pytanieTakNie_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("expected");

    QTest::newRow("TAK") << Action::FirstButton << true;
    QTest::newRow("NIE") << Action::SecondButton << false;
    QTest::newRow("Esc") << Action::Escape << false;
    QTest::newRow("close box") << Action::CloseBox << false;
}

void TestMessageWindow::pytanieTakNie()
{
    QFETCH(Action, action);
    QFETCH(bool, expected);

    bool answer = false;
    const Answered answerer =
        answerNext([&] { answer = askYesNo(QStringLiteral("Czy usunąć?")); }, action);

    const Seen &seen = answerer.seen;
    QVERIFY(seen.found);
    QVERIFY(!answerer.forced);
    QVERIFY(seen.modal);
    QCOMPARE(answer, expected);
    QCOMPARE(seen.title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(seen.text, QStringLiteral("Czy usunąć?"));
    QCOMPARE(int(seen.alignment), int(Qt::AlignHCenter));
    QCOMPARE(seen.firstCaption, QStringLiteral("TAK"));
    QCOMPARE(seen.secondCaption, QStringLiteral("NIE"));
    QVERIFY(seen.secondVisible);
    // A question of kind 0 shows the Question picture.
    QCOMPARE(seen.picture, expectedPicture(MessageWindow::Picture::Question));
}

void TestMessageWindow::promptNotify_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageWindow::Picture>("picture");
    QTest::addColumn<int>("shownAlignment");
    QTest::addColumn<QString>("shownTitle");

    using P = MessageWindow::Picture;
    // The same defaults as showNotice: kind 0, centred, empty title.
    QTest::newRow("defaults") << 0 << Alignment::Center << QString() << P::Error
                              << int(Qt::AlignHCenter) << "UWAGA !!!";
    QTest::newRow("information, left, titled")
        << 64 << Alignment::Left << "Informacja" << P::Information << int(Qt::AlignLeft)
        << "Informacja";
    QTest::newRow("warning, right")
        << 48 << Alignment::Right << QString() << P::Warning << int(Qt::AlignRight) << "UWAGA !!!";
}

void TestMessageWindow::promptNotify()
{
    QFETCH(int, kind);
    QFETCH(Alignment, alignment);
    QFETCH(QString, title);
    QFETCH(MessageWindow::Picture, picture);
    QFETCH(int, shownAlignment);
    QFETCH(QString, shownTitle);

    // The prompter passes kind, alignment and title through to the window it opens.
    MessagePrompter prompter;
    const Answered answerer =
        answerNext([&] { prompter.notify(QStringLiteral("Zapisano."), kind, alignment, title); },
                   Action::FirstButton);

    const Seen &seen = answerer.seen;
    QVERIFY(seen.found);
    QVERIFY(!answerer.forced);
    QVERIFY(seen.modal);
    QCOMPARE(seen.text, QStringLiteral("Zapisano."));
    QCOMPARE(seen.firstCaption, QStringLiteral("&OK"));
    QVERIFY(!seen.secondVisible);
    QCOMPARE(seen.picture, expectedPicture(picture));
    QCOMPARE(int(seen.alignment), shownAlignment);
    QCOMPARE(seen.title, shownTitle);
}

void TestMessageWindow::promptAsk_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<MessageWindow::Picture>("picture");
    QTest::addColumn<int>("shownAlignment");
    QTest::addColumn<QString>("shownTitle");

    using P = MessageWindow::Picture;
    QTest::newRow("TAK, defaults") << Action::FirstButton << 0 << Alignment::Center << QString()
                                   << true << P::Question << int(Qt::AlignHCenter) << "UWAGA !!!";
    // Kind 32 gives a question the Warning picture; a given title replaces "UWAGA !!!".
    QTest::newRow("NIE, warning, left, titled")
        << Action::SecondButton << 32 << Alignment::Left << "Pytanie ?" << false << P::Warning
        << int(Qt::AlignLeft) << "Pytanie ?";
    QTest::newRow("Esc, error, right") << Action::Escape << 16 << Alignment::Right << QString()
                                       << false << P::Error << int(Qt::AlignRight) << "UWAGA !!!";
    // The close box on a question counts as NIE.
    QTest::newRow("close box") << Action::CloseBox << 0 << Alignment::Center << QString() << false
                               << P::Question << int(Qt::AlignHCenter) << "UWAGA !!!";
}

void TestMessageWindow::promptAsk()
{
    QFETCH(Action, action);
    QFETCH(int, kind);
    QFETCH(Alignment, alignment);
    QFETCH(QString, title);
    QFETCH(bool, expected);
    QFETCH(MessageWindow::Picture, picture);
    QFETCH(int, shownAlignment);
    QFETCH(QString, shownTitle);

    MessagePrompter prompter;
    bool answer = false;
    const Answered answerer = answerNext(
        [&] { answer = prompter.ask(QStringLiteral("Czy drukować?"), kind, alignment, title); },
        action);

    const Seen &seen = answerer.seen;
    QVERIFY(seen.found);
    QVERIFY(!answerer.forced);
    QVERIFY(seen.modal);
    QCOMPARE(answer, expected);
    QCOMPARE(seen.text, QStringLiteral("Czy drukować?"));
    QCOMPARE(seen.firstCaption, QStringLiteral("TAK"));
    QCOMPARE(seen.secondCaption, QStringLiteral("NIE"));
    QVERIFY(seen.secondVisible);
    QCOMPARE(seen.picture, expectedPicture(picture));
    QCOMPARE(int(seen.alignment), shownAlignment);
    QCOMPARE(seen.title, shownTitle);
}

QTEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"
