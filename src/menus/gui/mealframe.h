#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// One meal of the current menu on the menus tab: the dish text, the portions for
// children and for staff and, when products go to particular meals, the cost of
// one portion.
class MealFrame : public QGroupBox
{
    Q_OBJECT

public:
    MealFrame(int meal, QWidget *parent = nullptr);

    int meal() const { return m_meal; }
    void setCostShown(bool shown);
    bool costShown() const;

    QPlainTextEdit *dishes() const { return m_dishes; }
    QLineEdit *children() const { return m_children; }
    QLineEdit *staff() const { return m_staff; }
    QLineEdit *cost() const { return m_cost; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_meal;
    QPlainTextEdit *m_dishes = nullptr;
    QLabel *m_childrenLabel = nullptr;
    QLineEdit *m_children = nullptr;
    QLabel *m_staffLabel = nullptr;
    QLineEdit *m_staff = nullptr;
    QLabel *m_costLabel = nullptr;
    QLineEdit *m_cost = nullptr;
};
