// The report's words and colours.
#include "reportwords.h"

#include "language.h"

#include <QCoreApplication>

namespace {

// Right in eight of ten tries or more: known; half or more: growing.
constexpr int KnownPercent = 80, GrowingPercent = 50;

// Gives the free functions below a tr() of their own. Their texts are looked up under the context
// "reportwords", so renaming it would part them from their translations.
struct Words
{
    Q_DECLARE_TR_FUNCTIONS(reportwords)
};

// Takes qint64 so that int counts and a list's size both fit without narrowing; the language's
// locale chooses the digits.
QString number(qint64 n)
{
    return language::locale().toString(n);
}

} // namespace

namespace reportwords {

Band band(const LetterShare &share)
{
    // Must come before the percentage, which divides by tries.
    if (share.tries <= 0)
        return Band::NotYet;
    // Whole-number division drops the fraction: 4 of 5 gives 80 and is Known, while 7 of 9 gives
    // 77 and stays Growing.
    const int percent = share.right * 100 / share.tries;
    if (percent >= KnownPercent)
        return Band::Known;
    return percent >= GrowingPercent ? Band::Growing : Band::Starting;
}

QString bandName(Band band)
{
    switch (band) {
    case Band::NotYet:
        return Words::tr("لم يُجرَّب بعد");
    case Band::Starting:
        return Words::tr("في بداية الطريق");
    case Band::Growing:
        return Words::tr("يتقدّم");
    case Band::Known:
        return Words::tr("يعرفه جيدًا");
    }
    // Each Band returns above. With no default case, the compiler can warn when a new Band is left
    // out; getting here would be undefined behaviour.
    Q_UNREACHABLE();
}

QColor bandColour(Band band)
{
    switch (band) {
    case Band::NotYet:
        return QColor(0xff, 0xff, 0xff);
    case Band::Starting:
        return QColor(0xfb, 0xdf, 0xb4);
    case Band::Growing:
        return QColor(0xe2, 0xa6, 0x2e);
    case Band::Known:
        return QColor(0x2e, 0x6e, 0x36);
    }
    Q_UNREACHABLE();
}

bool hatched(Band band)
{
    return band == Band::NotYet;
}

QString times(int count)
{
    // One and two have wordings of their own without a number, and only for exactly 1 and 2: 101
    // and 102 go on to the last line.
    if (count == 1)
        return Words::tr("مرة واحدة");
    if (count == 2)
        return Words::tr("مرتين");
    // Arabic counts three to ten with the plural, from eleven with the singular.
    const int lastTwo = count % 100;
    // Going by the last two digits, 7 and 103 take the plural, while 11, 100 and 111 take the
    // singular form; so does 0.
    return (lastTwo >= 3 && lastTwo <= 10 ? Words::tr("%1 مرات") : Words::tr("%1 مرة")).arg(number(count));
}

QString confusion(const Confusion &c)
{
    // The three texts go in with one arg() call, so a percent sign inside one of them isn't taken
    // for a place to fill.
    return Words::tr("%1 بدل %2: %3").arg(c.clicked, c.target, times(c.count));
}

QString share(const LetterShare &s)
{
    return Words::tr("%1 من %2").arg(number(s.right), number(s.tries));
}

QString summary(const Report &report)
{
    // Counted over the letters alone; the forms don't enter the sentence. Known needs at least one
    // try, so known never exceeds tried.
    int known = 0, tried = 0;
    for (const LetterShare &s : report.letters) {
        if (s.tries > 0)
            ++tried;
        if (band(s) == Band::Known)
            ++known;
    }
    if (tried == 0)
        return Words::tr("لا إجابات بعد: سيظهر هنا ما يتعلمه الطفل بعد أول لعبة.");
    QString line = Words::tr("يعرف جيدًا %1 من %2 حرفًا، وقد جرّب %3.")
                       .arg(number(known), number(report.letters.size()), number(tried));
    if (!report.practiseNext.isEmpty())
        line += u' ' + Words::tr("الخطوة التالية: %1.").arg(practiseNext(report));
    return line;
}

QString answerTime(int medianMs)
{
    // A negative median stands for no answer, and asText() leaves the line out when it gets an
    // empty string. Zero still counts as a time.
    if (medianMs < 0)
        return {};
    // Dividing by 1000.0, not 1000, keeps the fraction: 1500 ms is shown as 1.5, with one decimal.
    return Words::tr("يجيب عادةً في %1 ثانية.").arg(language::locale().toString(medianMs / 1000.0, 'f', 1));
}

QString practiseNext(const Report &report)
{
    return report.practiseNext.join(u' ');
}

// Puts the other functions' lines in a fixed order: summary, letters, forms, confusions, answer
// time. Letters and forms without a try are skipped, so a report with no data comes down to the
// summary's one sentence.
QString asText(const Report &report)
{
    QStringList lines{summary(report)};
    for (const LetterShare &s : report.letters) {
        if (s.tries > 0)
            lines << Words::tr("%1: %2").arg(s.letter, share(s));
    }
    for (const LetterShare &s : report.forms) {
        if (s.tries > 0)
            lines << Words::tr("%1: %2").arg(s.letter, share(s));
    }
    for (const Confusion &c : report.confusions)
        lines << confusion(c);
    if (const QString time = answerTime(report.medianMs); !time.isEmpty())
        lines << time;
    return lines.join(u'\n');
}

} // namespace reportwords
