// The report as files: a one-page PDF for a parent, and the command line's
// --report NAME --csv FILE --pdf FILE.
#pragma once

#include "report.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class Record;

namespace reportfiles {

// The report's title and the weeks it covers, as the page and the PDF show them.
QString title(const Record &record, std::optional<qint64> child);
QString period(QDate today, int weeks);

// One A4 page; empty if it could not be drawn.
QByteArray pdf(const Report &report, const QString &title, const QString &period);

// Writes the named child's report to the files given (an empty name: not
// that file). Returns the status the program ends with: 0, 2 for a name
// no child has, 1 for a file that could not be written; one line on
// standard error for each problem.
int write(Record &record, const QString &name, const QString &csv, const QString &pdf);

} // namespace reportfiles
