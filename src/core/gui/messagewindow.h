#pragma once

#include "core/prompter.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// The program's own message window: a notice with "&OK", or a question with
// "TAK" and "NIE". It sizes itself to the text, shows one of four pictures and
// beeps. Esc and the close box answer "NIE".
class MessageWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Variant
    {
        Notice,
        Question
    };

    MessageWindow(Variant variant, const QString &text, Alignment alignment, int kind,
                  const QString &title, QWidget *parent = nullptr);

    // True only after the first button was pressed.
    bool answer() const { return m_answer; }

    enum class Picture
    {
        Error,
        Warning,
        Information,
        Question
    };
    static Picture pictureFor(Variant variant, int kind);
    static QPixmap drawPicture(Picture picture, int size);

    static inline const QString defaultTitle = QStringLiteral("UWAGA !!!");

protected:
    void showEvent(QShowEvent *event) override;

private:
    void layOut(Variant variant);

    QLabel *m_picture = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_second = nullptr;
    bool m_answer = false;
};

// `PokazKomunikat`: a notice; kind 0 shows the error picture.
void showNotice(const QString &text, Alignment alignment = Alignment::Center,
                int kind = MessageKind::Default, const QString &title = QString());
// `PytanieTakNie`: a question; kind 0 shows the question picture.
bool askYesNo(const QString &text, Alignment alignment = Alignment::Center,
              int kind = MessageKind::Default, const QString &title = QString());
