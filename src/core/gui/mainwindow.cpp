#include "core/gui/mainwindow.h"

#include "core/database.h"
#include "core/datarepairs.h"
#include "core/prompter.h"
#include "core/twips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int minimumWidthTwips = 17205;
constexpr int minimumHeightTwips = 9360;

} // namespace

MainWindow::MainWindow(Database &database, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_database(database), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Karmilon"));
    setWindowTitle(QStringLiteral("Karmilon"));
    setMinimumSize(Twips::toPixels(minimumWidthTwips), Twips::toPixels(minimumHeightTwips));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    const QStringList captions{QStringLiteral("                  Karmilon  "),
                               QStringLiteral("  Magazyn  "), QStringLiteral("  Ustawienia  ")};
    const QStringList names{QStringLiteral("menusTab"), QStringLiteral("warehouseTab"),
                            QStringLiteral("settingsTab")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(names.at(i));
        m_tabs->addTab(page, captions.at(i));
    }
    layout->addWidget(m_tabs, 1);

    auto *bottom = new QHBoxLayout;
    m_exitButton = new QPushButton(QStringLiteral("&Koniec"), central);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setToolTip(QString());
    m_exitButton->setStatusTip(QStringLiteral(" Kliknij by zakończyć działanie programu."));
    bottom->addWidget(m_exitButton);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    setCentralWidget(central);
    statusBar();

    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // "&Koniec" is the window's cancel button: Esc asks the same question.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Once per database: stored unit prices rounded to 5 decimals.
    DataRepairs::migratePrices(m_database);

    // The window opens on the warehouse tab.
    m_tabs->setCurrentIndex(1);
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
}

bool MainWindow::confirmExit()
{
    return m_prompter.ask(exitQuestion, MessageKind::Error, Alignment::Center,
                          QStringLiteral("Pytanie ?"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_exitConfirmed)
        m_exitConfirmed = confirmExit();
    if (m_exitConfirmed)
        event->accept();
    else
        event->ignore();
}
