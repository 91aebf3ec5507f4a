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

namespace FieldChecks {

bool checkNumber(QLineEdit *field, const QString &message, Prompter &prompter)
{
    return (field && Numbers::isNumber(field->text())) || refuse(field, message, prompter);
}

bool checkNotEmpty(QLineEdit *field, const QString &message, Prompter &prompter)
{
    return (field && !field->text().isEmpty()) || refuse(field, message, prompter);
}

bool checkChosen(QComboBox *field, const QString &message, Prompter &prompter)
{
    return (field && !field->currentText().isEmpty()) || refuse(field, message, prompter);
}

} // namespace FieldChecks
