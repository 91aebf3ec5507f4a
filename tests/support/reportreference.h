#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

class Report;

// A report's pages as the recording canvas keeps them, compared with a reference file kept beside
// the tests (tests/reports/data). KARMILON_UPDATE_REFERENCES=1 writes the files instead.
namespace ReportReference {

// Every page, marked "== strona n ==", and at least `minimumPages` of them.
QStringList recorded(const Report &report, int minimumPages = 0);
QStringList pageTexts(const Report &report, int page);
QStringList pageLines(const Report &report, int page);

// Empty when the recording matches the file at `path` (or has just been written to it);
// otherwise the first line that parts, with its surroundings.
QString mismatch(const QStringList &lines, const QString &path);

} // namespace ReportReference

#define COMPARE_WITH_REFERENCE(lines, name)                                                        \
    do {                                                                                           \
        const QString referenceMismatch_ =                                                         \
            ReportReference::mismatch(lines, QStringLiteral(KARMILON_TEST_DIR "/reports/data/") +  \
                                                 (name) + QStringLiteral(".txt"));                 \
        if (!referenceMismatch_.isEmpty())                                                         \
            QFAIL(qPrintable(referenceMismatch_));                                                 \
    } while (false)
