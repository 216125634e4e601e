// The teacher's page speaks Arabic, right to left, and English where the
// system's language is English (translations built by lrelease: the page's
// English, and the Arabic of the activities' settings, written in English).
#pragma once

#include <QLocale>
#include <QString>

namespace language {

// Loads the translation that fits the system's language, once; after the
// application object exists. Says in one line if it is not built in.
void install();

// Right to left unless the page is in English.
Qt::LayoutDirection direction();

// Numbers and dates as the page's language writes them (٣ in Arabic).
QLocale locale();

} // namespace language
