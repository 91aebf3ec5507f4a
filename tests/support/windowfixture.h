#pragma once

#include <memory>

class MainWindow;
class Prompter;
class QWidget;
class TestDatabase;

// The program's main window over the test database, its data folders in the database's folder.
std::unique_ptr<MainWindow> makeMainWindow(TestDatabase &database, Prompter &prompter,
                                           bool wheelPaging = true);

// Shows the window and makes it the active one; false if it never became active.
bool showActive(QWidget *window);
