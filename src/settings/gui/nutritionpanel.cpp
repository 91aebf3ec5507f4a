#include "settings/gui/nutritionpanel.h"

#include "settings/nutritiontable.h"

#include <QLabel>
#include <QLineEdit>

NutritionPanel::NutritionPanel(Database &database, Prompter &prompter,
                               const QStringList &importFolders, QWidget *parent)
    : ReferenceListPanel(database, prompter, parent), m_importFolders(importFolders),
      m_model(new RecordTableModel<NutritionTable::Food>(NutritionTable::layout(), this))
{
    setObjectName(QStringLiteral("nutritionPanel"));
    QLineEdit *name = addField(NutritionTable::nameField, NutritionTable::nameLength, 1);
    addField(NutritionTable::energyField, 12, 2);
    addField(NutritionTable::proteinField, 12, 3);
    addField(NutritionTable::fatField, 12, 4);
    addField(NutritionTable::carbohydratesField, 12, 5);
    for (QLineEdit *number : fields().mid(1))
        number->setAlignment(Qt::AlignRight);
    // Enter in the name field saves, as the button does.
    connect(name, &QLineEdit::returnPressed, this, &ReferenceListPanel::save);

    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("heading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *note = new QLabel(disclaimer, this);
    note->setObjectName(QStringLiteral("disclaimer"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    build(m_model, title, note);
}

bool NutritionPanel::reload()
{
    if (!NutritionTable::importIfEmpty(m_database, m_importFolders, m_prompter))
        return false;
    std::optional<QList<NutritionTable::Food>> foods = NutritionTable::list(m_database);
    if (!foods)
        return false;
    m_model->setRecords(std::move(*foods));
    return true;
}

QString NutritionPanel::readWhat() const
{
    return NutritionTable::readWhat;
}

QStringList NutritionPanel::textsOf(int row) const
{
    const NutritionTable::Entry entry = NutritionTable::entryOf(m_model->record(row));
    return QStringList{entry.name, entry.energy, entry.protein, entry.fat, entry.carbohydrates};
}

std::optional<Refusal> NutritionPanel::store(const QStringList &texts, std::optional<int> editedKey)
{
    return NutritionTable::save(
        m_database,
        {texts.value(0), texts.value(1), texts.value(2), texts.value(3), texts.value(4)},
        editedKey);
}

bool NutritionPanel::removeRow(int key)
{
    return NutritionTable::remove(m_database, key);
}

QString NutritionPanel::deleteQuestion() const
{
    return NutritionTable::deleteQuestion;
}
