// Registers the activities the teacher turned on, and names their buttons
// for the menu.
#pragma once

#include "activitysettings.h"
#include "frmgameaaaa.h"

#include <vector>

class FormRuntime;
class Record;
class Voice;

// The screens of the activities the settings show, registered with the
// runtime, and the menu's entries for them in the menu's order (none when
// none is shown). With a record, a child's answers in them are kept too.
std::vector<MenuEntry> registerActivities(FormRuntime &runtime, const ActivitySettings &settings,
                                          Voice *voice = nullptr, Record *record = nullptr);
