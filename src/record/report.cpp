// What a record says about a child, or a whole class.
#include "report.h"

#include "record.h"

Report buildReport(const Record &, std::optional<qint64>, QDate, int)
{
    return {};
}
