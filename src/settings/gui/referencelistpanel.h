#pragma once

#include "core/refusal.h"
#include "core/texttablemodel.h"

#include <QWidget>

#include <optional>

class Database;
class GridView;
class Prompter;
class QLineEdit;
class QPushButton;

// A reference list on the settings tab: a grid, a row of entry fields, a delete
// button on their left and an add/save button on their right. A double-click
// edits the current row (the grid greys out, its selection turns red, delete is
// off) until a successful save; Esc leaves editing without saving.
class ReferenceListPanel : public QWidget
{
    Q_OBJECT

public:
    ReferenceListPanel(Database &database, Prompter &prompter,
                       QList<TextTableModel::Column> columns, QWidget *parent = nullptr);

    // Reloads the list and reselects the row last clicked (the last row when the
    // list became shorter).
    void refill();
    bool isEditing() const { return m_editedKey.has_value(); }
    std::optional<int> currentKey() const;

    GridView *grid() const { return m_grid; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *saveButton() const { return m_save; }
    const QList<QLineEdit *> &fields() const { return m_fields; }

    static inline const QColor editingSelection = QColor(255, 0, 0);

public slots:
    void save();
    void removeCurrent();
    void startEditing();
    void leaveEditing();

protected:
    virtual QList<TextTableModel::Row> loadRows() = 0;
    virtual std::optional<QStringList> textsOf(int key) = 0;
    virtual std::optional<Refusal> store(const QStringList &texts,
                                         std::optional<int> editedKey) = 0;
    virtual bool removeRow(int key) = 0;
    virtual QString deleteQuestion() const = 0;
    // Called after a successful save.
    virtual void saved() {}

    // Adds an entry field under the grid column `column`.
    QLineEdit *addField(const QString &objectName, int maxLength, int column);
    // Lays out the grid with the field row under it; `above`/`below` are extra
    // widgets (a heading, a note).
    void build(QWidget *above = nullptr, QWidget *below = nullptr);

    Database &m_database;
    Prompter &m_prompter;

    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEditing(std::optional<int> key);

    TextTableModel *m_model = nullptr;
    GridView *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_save = nullptr;
    QList<QLineEdit *> m_fields;
    QList<int> m_fieldColumns;
    std::optional<int> m_editedKey;
    int m_rememberedRow = 0;
};
