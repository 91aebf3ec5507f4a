#pragma once

class QWidget;

// The program's windows as the user sees them stacked on the screen.
namespace WindowStack {

// Brings the main window forward, and with it the question or dialog that holds the
// program's input (a modal window over a minimised preview, say) together with every
// window it stands over: raising the main window alone would show a window that ignores
// every click and looks frozen.
void bringForward(QWidget *mainWindow);

} // namespace WindowStack
