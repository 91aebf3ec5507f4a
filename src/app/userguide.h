#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The user guide for the cook, `podrecznik/index.html` among the program's files: one page with a
// section for each window, which F1 opens at the window in front.
namespace UserGuide {

inline const QString pagePath = QStringLiteral("podrecznik/index.html");

// The section of the first of `objectNames` (the innermost window or page first) that the guide
// describes; an empty text when it describes none of them, so that the page opens at its top.
QString sectionFor(const QStringList &objectNames);

// The page in the first of `programFolders` that holds it, at `section` (none: the top); an
// invalid address when no folder holds the page.
QUrl pageUrl(const QStringList &programFolders, const QString &section);

} // namespace UserGuide
