#include "warehouse/gui/stockcorrectiondialog.h"

#include "core/gui/refusalview.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/gui/numberfields.h"
#include "warehouse/stockcorrection.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

StockCorrectionDialog::StockCorrectionDialog(Database &database, Prompter &prompter, int productId,
                                             const QString &productName, const QDate &today,
                                             QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_productId(productId),
      m_today(today)
{
    setObjectName(QStringLiteral("KorektaM"));
    setWindowTitle(QStringLiteral("Korekta stanów magazynowych"));

    auto *name = new QLabel(productName, this);
    name->setObjectName(QStringLiteral("productName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    QPalette red = name->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    name->setPalette(red);
    m_quantity = new QLineEdit(QStringLiteral("0,00"), this);
    m_quantity->setObjectName(StockCorrection::quantityField);
    m_quantity->setAlignment(Qt::AlignRight);
    NumberFields::fitBound(m_quantity, FieldBounds::correctionQuantity);
    m_value = new QLineEdit(QStringLiteral("0,00"), this);
    m_value->setObjectName(StockCorrection::valueField);
    m_value->setAlignment(Qt::AlignRight);
    NumberFields::fitBound(m_value, FieldBounds::correctionValue);
    m_reason = new QPlainTextEdit(this);
    m_reason->setObjectName(StockCorrection::reasonField);
    m_reason->setTabChangesFocus(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa produktu:"), name);
    form->addRow(QStringLiteral("Stan magazynu zmień o:"), m_quantity);
    form->addRow(QStringLiteral("Wartość magazynu zmień o:"), m_value);
    form->addRow(QStringLiteral("Przyczyna:"), m_reason);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("&Zapisz"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(save, &QPushButton::clicked, this, &StockCorrectionDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, 300);
}

void StockCorrectionDialog::save()
{
    if (const std::optional<Refusal> refusal =
            StockCorrection::save(m_database, m_productId, m_quantity->text(), m_value->text(),
                                  m_reason->toPlainText(), m_today)) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
