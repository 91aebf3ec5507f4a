#include "windowfixture.h"

#include "app/gui/mainwindow.h"
#include "testdatabase.h"

#include <QApplication>
#include <QTest>

std::unique_ptr<MainWindow> makeMainWindow(TestDatabase &database, Prompter &prompter,
                                           bool wheelPaging)
{
    return std::make_unique<MainWindow>(
        database.db(), prompter,
        MainWindow::Options{database.folder(), {database.folder()}, wheelPaging});
}

bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}
