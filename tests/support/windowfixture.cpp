#include "windowfixture.h"

#include "app/gui/mainwindow.h"
#include "core/gui/gridview.h"
#include "testdatabase.h"

#include <QApplication>
#include <QTabWidget>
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

std::unique_ptr<MainWindow> openMainWindow(TestDatabase &database, Prompter &prompter, int tab)
{
    std::unique_ptr<MainWindow> window = makeMainWindow(database, prompter);
    if (!showActive(window.get()))
        return nullptr;
    if (tab >= 0) {
        window->tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    return window;
}

bool clickRow(GridView *grid, int row, Click click, int column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    if (!cell.isValid())
        return false;
    if (click == Click::Twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}
