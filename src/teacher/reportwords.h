// What the report says, in the words a teacher would use to a parent:
// where a letter stands, what was taken for what, how quickly.
#pragma once

#include "report.h"

#include <QColor>
#include <QString>

namespace reportwords {

// Where a letter stands, by its share of right answers over its last tries.
enum class Band { NotYet, Starting, Growing, Known };
Band band(const LetterShare &share);
QString bandName(Band band);
// Lighter to darker in that order, so that the legend reads in grey too.
QColor bandColour(Band band);
// Not tried yet is hatched as well as white.
bool hatched(Band band);

// "٣ مرات", with the Arabic plural's forms.
QString times(int count);
// "ث بدل ت: ٥ مرات": ث clicked where ت was asked.
QString confusion(const Confusion &c);
// "٧ من ١٠"
QString share(const LetterShare &share);
// The opening sentence: what is known, what comes next; never "failed".
QString summary(const Report &report);
// "يجيب عادةً في ١٫٥ ثانية"; empty with no answer.
QString answerTime(int medianMs);
// The letters to practise next, e.g. "ث ذ ظ".
QString practiseNext(const Report &report);
// The whole report as lines of text, for those who hear the page read.
QString asText(const Report &report);

} // namespace reportwords
