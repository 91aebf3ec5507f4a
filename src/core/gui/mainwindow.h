#pragma once

#include <QMainWindow>

class Database;
class Prompter;
class QPushButton;
class QTabWidget;

// The main window `Karmilon`: the program's only top-level window, with the
// menus, warehouse and settings tabs. Closing it ends the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(Database &database, Prompter &prompter, QWidget *parent = nullptr);

    static inline const QString exitQuestion = QStringLiteral("Czy zakończyć działanie programu?");

    // Brings the window to the front, as when a second copy of the program starts.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool confirmExit();

    Database &m_database;
    Prompter &m_prompter;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_exitButton = nullptr;
    bool m_exitConfirmed = false;
};
