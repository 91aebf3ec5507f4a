#pragma once

#include <QFrame>
#include <QHash>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The column of buttons at the left edge of a tab, in groups headed by small
// bold yellow labels.
class ButtonColumn : public QFrame
{
    Q_OBJECT

public:
    explicit ButtonColumn(QWidget *parent = nullptr);

    QLabel *addGroup(const QString &label);
    QPushButton *addButton(const QString &caption, const QString &objectName);
    void finish();

private:
    QVBoxLayout *m_layout = nullptr;
};
