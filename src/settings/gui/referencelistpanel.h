#pragma once

#include "core/refusal.h"

#include <QWidget>

#include <optional>

class Database;
class GridView;
class Prompter;
class QLineEdit;
class TableModel;
class QPushButton;

// A reference list on the settings tab: a grid, a row of entry fields, a delete
// button on their left and an add/save button on their right. A double-click
// edits the current row (the grid greys out, its selection turns red, delete is
// off) until a successful save; Esc leaves editing without saving. Each list's panel owns the
// grid's record model and tells the fields from the record of a row.
class ReferenceListPanel : public QWidget
{
    Q_OBJECT

public:
    ReferenceListPanel(Database &database, Prompter &prompter, QWidget *parent = nullptr);

    // Reloads the list and reselects the row last clicked (the last row when the
    // list became shorter); a list that cannot be read is reported and left as it was.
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
    // Puts the stored list into the model; false when it could not be read.
    virtual bool reload() = 0;
    // What a failed read did not do, for the failure message.
    virtual QString readWhat() const = 0;
    // The entry fields' texts for the record in the row.
    virtual QStringList textsOf(int row) const = 0;
    virtual std::optional<Refusal> store(const QStringList &texts,
                                         std::optional<int> editedKey) = 0;
    virtual bool removeRow(int key) = 0;
    virtual QString deleteQuestion() const = 0;
    // Called after a successful save.
    virtual void saved() {}

    // Adds an entry field under the grid column `column`.
    QLineEdit *addField(const QString &objectName, int maxLength, int column);
    // Puts the model under the grid and lays the grid out with the field row under it;
    // `above`/`below` are extra widgets (a heading, a note).
    void build(TableModel *model, QWidget *above = nullptr, QWidget *below = nullptr);

    Database &m_database;
    Prompter &m_prompter;

    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEditing(std::optional<int> key);

    TableModel *m_model = nullptr;
    GridView *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_save = nullptr;
    QList<QLineEdit *> m_fields;
    QList<int> m_fieldColumns;
    std::optional<int> m_editedKey;
    int m_rememberedRow = 0;
};
