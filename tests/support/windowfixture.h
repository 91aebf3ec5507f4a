#pragma once

#include <memory>

class GridView;
class MainWindow;
class Prompter;
class QWidget;
class TestDatabase;

// The program's main window over the test database, its data folders in the database's folder.
std::unique_ptr<MainWindow> makeMainWindow(TestDatabase &database, Prompter &prompter,
                                           bool wheelPaging = true);

// Shows the window and makes it the active one; false if it never became active.
bool showActive(QWidget *window);

// The main window made, shown, made active and turned to the tab of index `tab` (none: the tab
// it opens on); null if it never became active.
std::unique_ptr<MainWindow> openMainWindow(TestDatabase &database, Prompter &prompter,
                                           int tab = -1);

// A click (or a double click) on the cell of the row in `column`, as the mouse gives it; false
// when that cell is not shown.
enum class Click
{
    Once,
    Twice
};
bool clickRow(GridView *grid, int row, Click click = Click::Once, int column = 1);
