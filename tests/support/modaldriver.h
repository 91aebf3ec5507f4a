#pragma once

#include <functional>

class QDialog;

// Runs `steps` on the modal dialog that `open` brings up, from inside its event loop. A dialog
// still open after them is rejected, so a failed check never leaves the test waiting. Tells
// whether a modal dialog came up at all.
bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &steps);
