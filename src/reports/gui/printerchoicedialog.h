#pragma once

#include <QDialog>

class QListWidget;

// `DrukarkaD` ("Drukarka domyślna"): picks the installed printer the program prints on.
class PrinterChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterChoiceDialog(const QStringList &printers, QWidget *parent = nullptr);

    static inline const QString hint = QStringLiteral(" Wskaż drukarkę na którą kierować wydruki.");

private:
    void confirm();

    QListWidget *m_list = nullptr;
};
