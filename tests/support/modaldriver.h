#pragma once

#include <functional>

class QDialog;

// Runs `steps` on the modal dialog (or modal pop-up) that `open` brings up, from inside its event
// loop. A dialog still open after them is rejected, so a failed check never leaves the test
// waiting; `leftOpen` tells whether that had to happen. Tells whether a modal dialog came up at
// all.
bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &steps,
                bool *leftOpen = nullptr);
