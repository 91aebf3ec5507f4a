#include "core/gui/tablebrowserwindow.h"

#include "core/gui/pictures.h"
#include "core/prompter.h"
#include "core/twips.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TableBrowserWindow::TableBrowserWindow(Database &database, Prompter &prompter, AfterEdit afterEdit,
                                       QWidget *parent)
    : QDialog(parent, Qt::Window), m_database(database), m_prompter(prompter),
      m_afterEdit(std::move(afterEdit)), m_model(new TableBrowser::Model(database, this))
{
    setObjectName(QStringLiteral("AdmPanel"));
    setWindowTitle(QStringLiteral("Panel administracyjny"));
    auto *layout = new QHBoxLayout(this);
    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("tables"));
    m_tables->setFixedWidth(Twips::toPixels(2295));
    layout->addWidget(m_tables);

    auto *right = new QVBoxLayout;
    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Sortowanie:"), this));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("sortColumn"));
    m_sort->setMinimumWidth(Twips::toPixels(1800));
    controls->addWidget(m_sort);
    controls->addSpacing(Twips::toPixels(300));
    controls->addWidget(new QLabel(QStringLiteral("Filtrowanie:"), this));
    m_filterColumn = new QComboBox(this);
    m_filterColumn->setObjectName(QStringLiteral("filterColumn"));
    m_filterColumn->setMinimumWidth(Twips::toPixels(1800));
    controls->addWidget(m_filterColumn);
    controls->addWidget(new QLabel(QStringLiteral("="), this));
    m_filterValue = new QLineEdit(this);
    m_filterValue->setObjectName(QStringLiteral("filterValue"));
    m_filterValue->setMinimumWidth(Twips::toPixels(2000));
    controls->addWidget(m_filterValue);
    auto *apply = new QToolButton(this);
    apply->setObjectName(QStringLiteral("applyFilter"));
    apply->setIcon(Pictures::saveRow());
    apply->setToolTip(QStringLiteral("Filtruj"));
    controls->addWidget(apply);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("counter"));
    controls->addWidget(m_counter);
    controls->addStretch();
    right->addLayout(controls);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(Twips::toPixels(270));
    right->addWidget(m_grid, 1);
    layout->addLayout(right, 1);

    connect(m_tables, &QListWidget::currentTextChanged, this, &TableBrowserWindow::chooseTable);
    connect(m_sort, &QComboBox::activated, this, &TableBrowserWindow::refill);
    connect(apply, &QToolButton::clicked, this, &TableBrowserWindow::refill);
    connect(m_filterValue, &QLineEdit::returnPressed, this, &TableBrowserWindow::refill);
    connect(m_grid, &QTableView::doubleClicked, this, &TableBrowserWindow::editCell);
    connect(m_model, &TableBrowser::Model::readFailed, this, [this](const QString &error) {
        m_prompter.notify(QStringLiteral("Nie udało się odczytać tabeli ") + m_model->view().table +
                          QStringLiteral(" - Przerywam !\r") + error);
    });

    const std::optional<QStringList> tables = TableBrowser::tables(database);
    if (!tables)
        m_prompter.notify(QStringLiteral("Nie udało się odczytać listy tabel - Przerywam !\r") +
                          m_database.lastError());
    else
        m_tables->addItems(*tables);
    if (m_tables->count() > 0)
        m_tables->setCurrentRow(0);
}

void TableBrowserWindow::chooseTable(const QString &table)
{
    m_sort->clear();
    m_filterColumn->clear();
    m_filterValue->clear();
    if (!m_model->setView({table, QString(), QString(), QString()})) {
        m_counter->setText(m_model->lastError());
        return;
    }
    m_sort->addItem(QString());
    m_sort->addItems(m_model->columnNames());
    m_filterColumn->addItems(m_model->columnNames());
    refill();
}

void TableBrowserWindow::refill()
{
    const QString table = m_tables->currentItem() ? m_tables->currentItem()->text() : QString();
    const QString value = m_filterValue->text();
    TableBrowser::View view{table, m_sort->currentText(),
                            value.isEmpty() ? QString() : m_filterColumn->currentText(), value};
    if (!m_model->setView(view)) {
        m_counter->setText(m_model->lastError());
        return;
    }
    m_counter->setText(QStringLiteral("%1").arg(m_model->totalRows()));
    // The first page now, so that the columns take the width of what they show.
    if (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    m_grid->resizeColumnsToContents();
    // The first page sets the widths; "Lp" and the ID grow on later pages, so they are as wide
    // as the last row's number and the largest ID from the start.
    const QFontMetrics metrics(m_grid->font());
    const int wholeLp = metrics.horizontalAdvance(QString::number(m_model->totalRows()));
    const int wholeId = metrics.horizontalAdvance(m_model->largestId());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = m_grid->columnWidth(column);
        if (column == 0)
            width = std::max(width, wholeLp + Twips::toPixels(120));
        else if (column == 1)
            width = std::max(width, wholeId + Twips::toPixels(120));
        m_grid->setColumnWidth(column, width + Twips::toPixels(120));
    }
    // A new order or filter starts at its first row, not where the last one was scrolled to.
    m_grid->scrollToTop();
}

bool TableBrowserWindow::writeCell(const QModelIndex &index, const QString &text)
{
    const std::optional<QString> refusal = m_model->setCell(index.row(), index.column(), text);
    if (refusal) {
        m_prompter.notify(*refusal);
        return false;
    }
    if (m_afterEdit) {
        const QString warning = m_afterEdit(m_model->view().table, m_model->idAt(index.row()));
        if (!warning.isEmpty())
            m_prompter.notify(warning, MessageKind::Warning);
    }
    return true;
}

void TableBrowserWindow::editCell(const QModelIndex &index)
{
    if (!index.isValid() || index.column() < 2)
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("cellEditor"));
    dialog.setWindowTitle(m_model->column(index.column()).name);
    auto *layout = new QVBoxLayout(&dialog);
    auto *field = new QLineEdit(m_model->data(index).toString(), &dialog);
    field->setObjectName(QStringLiteral("cellValue"));
    field->setMinimumWidth(Twips::toPixels(4000));
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&Zapisz"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() == QDialog::Accepted)
        writeCell(index, field->text());
}
