#include "reports/gui/printerchoicedialog.h"

#include "core/gui/hintbar.h"
#include "reports/gui/programprinter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PrinterChoiceDialog::PrinterChoiceDialog(const QStringList &printers, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("DrukarkaD"));
    setWindowTitle(QStringLiteral("Drukarka domyślna"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Wskaż, która z drukarek, ma być drukarką domyślną programu"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("printers"));
    m_list->setSortingEnabled(true);
    QFont large = m_list->font();
    large.setPointSize(12);
    m_list->setFont(large);
    m_list->addItems(printers);
    m_list->setCurrentRow(0);
    if (HintBar *hints = HintBar::find(parent))
        hints->add(m_list, hint);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    auto *confirmButton = new QPushButton(QStringLiteral("&Zatwierdź"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    auto *cancelButton = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &PrinterChoiceDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &PrinterChoiceDialog::confirm);
    setFixedSize(sizeHint().expandedTo(QSize(420, 300)));
}

void PrinterChoiceDialog::confirm()
{
    if (m_list->currentItem())
        ProgramPrinter::choose(m_list->currentItem()->text());
    accept();
}
