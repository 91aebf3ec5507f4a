#pragma once

#include <QString>

class Report;

// Writes every page of a report into one PDF (A4 portrait, at natural size, the report type
// embedded). The file appears whole or not at all.
namespace PdfExport {

// Empty on success, else why the file could not be written.
QString write(const Report &report, const QString &path);

} // namespace PdfExport
