#include "core/gui/checkboxgrid.h"

#include <QCheckBox>
#include <QGridLayout>

CheckBoxGrid::CheckBoxGrid(const QStringList &captions, int rowsPerColumn,
                           const QString &namePrefix, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    const int rows = std::max(1, rowsPerColumn);
    for (int index = 0; index < captions.size(); ++index) {
        auto *box = new QCheckBox(captions.at(index), this);
        box->setObjectName(namePrefix + QString::number(index + 1));
        grid->addWidget(box, index % rows, index / rows);
        m_boxes << box;
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                emit boxTicked();
            emit changed();
        });
    }
}

quint32 CheckBoxGrid::ticked() const
{
    quint32 bits = 0;
    for (int index = 0; index < m_boxes.size(); ++index) {
        if (m_boxes.at(index)->isChecked())
            bits |= 1u << (index + 1);
    }
    return bits;
}

void CheckBoxGrid::setTicked(quint32 bits)
{
    for (int index = 0; index < m_boxes.size(); ++index)
        m_boxes.at(index)->setChecked((bits & (1u << (index + 1))) != 0);
}

QCheckBox *CheckBoxGrid::box(int number) const
{
    return number >= 1 && number <= m_boxes.size() ? m_boxes.at(number - 1) : nullptr;
}
