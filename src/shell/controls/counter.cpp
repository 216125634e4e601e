// Counter fields: whole numbers kept as plain decimal digits in a field's text.
#include "counter.h"

#include <cmath>

namespace {

bool isPlainDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString counterIncrement(const QString &text)
{
    if (!isPlainDigits(text)) {
        // Only the game writes its counters, always as digits; anything else is
        // read as a number the way a plain field would read it.
        const double value = text.trimmed().toDouble() + 1.0;
        return QString::number(value, 'f', 0);
    }
    QString sum = text;
    int i = sum.size() - 1;
    while (i >= 0 && sum[i] == u'9') {
        sum[i] = u'0';
        --i;
    }
    if (i < 0)
        sum.prepend(u'1');
    else
        sum[i] = QChar(sum[i].unicode() + 1);
    // "007" reads as 7: drop leading zeros the way a number written back would.
    while (sum.size() > 1 && sum[0] == u'0')
        sum.remove(0, 1);
    return sum;
}

int counterRemainder(const QString &text, int divisor)
{
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    const QString digits = negative ? t.mid(1) : t;
    if (!isPlainDigits(digits)) {
        const double value = std::trunc(t.toDouble());
        return static_cast<int>(std::fmod(value, divisor));
    }
    long long r = 0;
    for (const QChar c : digits)
        r = (r * 10 + (c.unicode() - u'0')) % divisor;
    return negative ? -static_cast<int>(r) : static_cast<int>(r);
}
