// Counter fields: whole numbers kept as plain decimal digits in a field's text.
#pragma once

#include <QString>

// The text after adding 1 ("9" becomes "10"). Digits are added as digits, so a
// count never overflows and never loses its last place, however long it runs.
QString counterIncrement(const QString &text);

// The remainder of the count divided by divisor (> 0), with the sign of the
// count, as an integer division would give it; reads the whole count exactly.
int counterRemainder(const QString &text, int divisor);
