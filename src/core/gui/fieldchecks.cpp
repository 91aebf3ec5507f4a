#include "core/gui/fieldchecks.h"

#include "core/numbers.h"
#include "core/prompter.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

bool refuse(QWidget *field, const QString &message, Prompter &prompter)
{
    prompter.notify(message, MessageKind::Default, Alignment::Center);
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace

bool SprawdzLiczbe(QLineEdit *field, const QString &message, Prompter &prompter)
{
    return (field && Numbers::isNumber(field->text())) || refuse(field, message, prompter);
}

bool SprawdzPusty(QLineEdit *field, const QString &message, Prompter &prompter)
{
    return (field && !field->text().isEmpty()) || refuse(field, message, prompter);
}

bool SprawdzWybor(QComboBox *field, const QString &message, Prompter &prompter)
{
    return (field && !field->currentText().isEmpty()) || refuse(field, message, prompter);
}
