#include "menus/gui/mealframe.h"

#include "core/gui/readonlyfield.h"
#include "core/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QLineEdit *readOnlyNumber(QWidget *parent, const QString &name)
{
    return ReadOnlyField::lineEdit(parent, name, Qt::AlignRight, ReadOnlyField::Shade::Plain);
}

} // namespace

MealFrame::MealFrame(int meal, QWidget *parent) : QGroupBox(parent), m_meal(meal)
{
    setObjectName(QStringLiteral("mealFrame%1").arg(meal));
    m_dishes = new QPlainTextEdit(this);
    m_dishes->setObjectName(QStringLiteral("dishes"));
    m_dishes->setTabChangesFocus(true);
    m_childrenLabel = new QLabel(QStringLiteral("Liczba posiłków dla dzieci:"), this);
    m_children = readOnlyNumber(this, QStringLiteral("children"));
    m_staffLabel = new QLabel(QStringLiteral("personel:"), this);
    m_staff = readOnlyNumber(this, QStringLiteral("staff"));
    m_costLabel = new QLabel(QStringLiteral("Średni koszt jednej porcji:"), this);
    m_cost = readOnlyNumber(this, QStringLiteral("cost"));
    setCostShown(false);
}

void MealFrame::setCostShown(bool shown)
{
    m_costLabel->setVisible(shown);
    m_cost->setVisible(shown);
}

bool MealFrame::costShown() const
{
    return !m_cost->isHidden();
}

void MealFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    const int left = Twips::toPixels(120);
    const int rowHeight = Twips::toPixels(300);
    const int labelWidth = Twips::toPixels(2300);
    const int numberWidth = Twips::toPixels(450);
    const int top = Twips::toPixels(270);
    m_dishes->setGeometry(left, top, width() - 2 * left, Twips::toPixels(900));
    const int countsTop = top + Twips::toPixels(960);
    m_childrenLabel->setGeometry(left, countsTop, labelWidth, rowHeight);
    m_children->setGeometry(left + labelWidth, countsTop, numberWidth, rowHeight);
    const int staffLeft = left + labelWidth + numberWidth + Twips::toPixels(120);
    m_staffLabel->setGeometry(staffLeft, countsTop, Twips::toPixels(850), rowHeight);
    m_staff->setGeometry(staffLeft + Twips::toPixels(850), countsTop, numberWidth, rowHeight);
    const int costTop = countsTop + Twips::toPixels(330);
    m_costLabel->setGeometry(left, costTop, labelWidth, rowHeight);
    m_cost->setGeometry(left + labelWidth, costTop, numberWidth + Twips::toPixels(200), rowHeight);
}
