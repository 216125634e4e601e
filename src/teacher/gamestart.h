// Where the game starts: the teacher's page (--teacher), "who is playing"
// when the record has children, or the menu at once, as with none.
#pragma once

#include <QString>

#include <optional>

class FormRuntime;
class QObject;
class Record;

namespace gamestart {

// --child NAME: that child plays. Returns the status to end with for a
// name no child has (one line on standard error), nothing otherwise.
std::optional<int> choosePlayer(Record &record, const QString &name);

// Opens the first window; returns it, for what waits for its first frame.
// With no child in the record nothing more is read and nothing written.
QObject *open(FormRuntime &runtime, Record &record, bool teacher);

} // namespace gamestart
