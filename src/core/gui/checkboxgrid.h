#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;

// A numbered list of check boxes laid out in columns, top to bottom (the fourteen allergens in
// two columns of seven). Which boxes are ticked is a set of bits: bit n for the n-th box,
// counting from 1, as the allergens are numbered.
class CheckBoxGrid : public QWidget
{
    Q_OBJECT

public:
    // Box n is named `namePrefix` + n.
    CheckBoxGrid(const QStringList &captions, int rowsPerColumn, const QString &namePrefix,
                 QWidget *parent = nullptr);

    quint32 ticked() const;
    void setTicked(quint32 bits);
    QCheckBox *box(int number) const;

signals:
    void changed();
    // A box was ticked (not cleared) by the user or by setTicked.
    void boxTicked();

private:
    QList<QCheckBox *> m_boxes;
};
