#pragma once

class QLineEdit;

// A date field takes at most "yyyy-mm-dd": blanks around a pasted or typed date are trimmed
// before the length limit applies, so that " 2024-12-31" becomes 2024-12-31 and never the
// 2024-12-3 a plain ten-character limit would leave.
namespace DateField {

void limit(QLineEdit *field);

} // namespace DateField
