#include "settings/gui/referencelistpanel.h"

#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/gui/pictures.h"
#include "core/gui/refusalview.h"
#include "core/prompter.h"
#include "core/tablemodel.h"
#include "core/twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReferenceListPanel::ReferenceListPanel(Database &database, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_database(database), m_prompter(prompter)
{
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setIcon(Pictures::deleteRow());
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setIcon(Pictures::saveRow());

    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ReferenceListPanel::startEditing);
    connect(m_save, &QPushButton::clicked, this, &ReferenceListPanel::save);
    connect(m_delete, &QPushButton::clicked, this, &ReferenceListPanel::removeCurrent);
}

QLineEdit *ReferenceListPanel::addField(const QString &objectName, int maxLength, int column)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setMaxLength(maxLength);
    m_fields << field;
    m_fieldColumns << column;
    return field;
}

void ReferenceListPanel::build(TableModel *model, QWidget *above, QWidget *below)
{
    m_model = model;
    m_grid->setTableModel(m_model);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_rememberedRow = current.row();
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    if (above)
        layout->addWidget(above);
    layout->addWidget(m_grid, 1);

    // The fields stand under the grid columns they fill; the buttons under the
    // number column and at the right end.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const int lpWidth = Twips::toPixels(m_model->columnWidthTwips(0));
    m_delete->setFixedSize(lpWidth, Twips::toPixels(330));
    row->addWidget(m_delete);
    int column = 1;
    for (int i = 0; i < m_fields.size(); ++i) {
        for (; column < m_fieldColumns.at(i); ++column)
            row->addSpacing(Twips::toPixels(m_model->columnWidthTwips(column)));
        m_fields.at(i)->setFixedWidth(Twips::toPixels(m_model->columnWidthTwips(column)));
        row->addWidget(m_fields.at(i));
        ++column;
    }
    m_save->setFixedSize(Twips::toPixels(600), Twips::toPixels(330));
    row->addWidget(m_save);
    row->addStretch(1);
    layout->addLayout(row);
    if (below)
        layout->addWidget(below);
}

std::optional<int> ReferenceListPanel::currentKey() const
{
    const int row = m_grid->currentRowIndex();
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    return m_model->keyAt(row);
}

void ReferenceListPanel::refill()
{
    if (!reload())
        m_prompter.notify(failureMessage(readWhat(), m_database), MessageKind::Default,
                          Alignment::Center);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(std::min(m_rememberedRow, m_model->rowCount() - 1));
}

void ReferenceListPanel::startEditing()
{
    const std::optional<int> key = currentKey();
    if (!key)
        return;
    const QStringList texts = textsOf(m_grid->currentRowIndex());
    for (int i = 0; i < m_fields.size() && i < texts.size(); ++i)
        m_fields.at(i)->setText(texts.at(i));
    setEditing(key);
    m_fields.first()->setFocus();
}

void ReferenceListPanel::leaveEditing()
{
    if (!isEditing())
        return;
    setEditing(std::nullopt);
    for (QLineEdit *field : m_fields)
        field->clear();
}

void ReferenceListPanel::setEditing(std::optional<int> key)
{
    m_editedKey = key;
    QPalette palette = m_grid->palette();
    const QColor highlight = key ? editingSelection : QWidget::palette().color(QPalette::Highlight);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Highlight, highlight);
    m_grid->setPalette(palette);
    m_grid->setEnabled(!key);
    m_delete->setEnabled(!key);
}

void ReferenceListPanel::save()
{
    QStringList texts;
    for (QLineEdit *field : m_fields)
        texts << field->text();
    if (const std::optional<Refusal> refusal = store(texts, m_editedKey)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    setEditing(std::nullopt);
    for (QLineEdit *field : m_fields)
        field->clear();
    refill();
    saved();
}

void ReferenceListPanel::removeCurrent()
{
    const std::optional<int> key = currentKey();
    if (!key || isEditing())
        return;
    if (!m_prompter.ask(deleteQuestion(), MessageKind::Default, Alignment::Center))
        return;
    if (!removeRow(*key))
        m_prompter.notify(failureMessage(QStringLiteral("usunąć pozycji"), m_database),
                          MessageKind::Default, Alignment::Center);
    refill();
}

void ReferenceListPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isEditing()) {
        leaveEditing();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
