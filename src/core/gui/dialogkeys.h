#pragma once

class QDialog;

// Return typed in a field, a grid or a pick-list must never commit a step that cannot be taken
// back (an issue, a save of many rows, marking orders): a window whose button does such a step
// has no default button at all, so Return only ever acts where the focus is.
namespace DialogKeys {

// Call once every button of `dialog` exists.
void withoutDefaultButton(QDialog &dialog);

} // namespace DialogKeys
