// What a teacher sets for the activities, kept with QSettings.
#include "activitysettings.h"

#include "frmgameb.h"
#include "host.h"

#include <QSettings>

namespace {

namespace keys {
// These names are what is stored on the teacher's machine: after a rename, load() no longer finds
// the saved value and goes back to the default.
constexpr char ListenLetter[] = "activities/listenLetter";
constexpr char ListenMark[] = "activities/listenMark";
constexpr char LetterForms[] = "activities/letterForms";
constexpr char Help[] = "activities/help";
constexpr char TryAgain[] = "activities/tryAgain";
constexpr char Shuffled[] = "activities/shuffled";
constexpr char WaitForMe[] = "activities/waitForMe";
constexpr char Letters[] = "activities/letters";
} // namespace keys

constexpr QChar Tatweel(0x0640);

// Both load() and save() go through here, so they use the same place. A QSettings can't be copied;
// returning it this way builds it directly in the caller's variable.
QSettings store()
{
    return QSettings(host::settingsFormat(), QSettings::UserScope, QStringLiteral("huruf"), QStringLiteral("huruf"));
}

// A letter as the groups write it, without the tatweel that stands beside a
// lone heh.
QString bare(const char *caption)
{
    QString letter = QString::fromUtf8(caption);
    letter.remove(Tatweel);
    return letter;
}

// Matches exactly what waitName() writes, so the two must change together. A missing key arrives
// as an empty string and, like an unknown word, gives the fallback.
ActivitySettings::Wait waitFrom(const QString &text, ActivitySettings::Wait fallback)
{
    if (text == QLatin1String("never"))
        return ActivitySettings::Wait::Never;
    if (text == QLatin1String("slowest"))
        return ActivitySettings::Wait::SlowestSpeed;
    if (text == QLatin1String("always"))
        return ActivitySettings::Wait::Always;
    return fallback;
}

QString waitName(ActivitySettings::Wait wait)
{
    switch (wait) {
    case ActivitySettings::Wait::Never:
        return QStringLiteral("never");
    case ActivitySettings::Wait::SlowestSpeed:
        return QStringLiteral("slowest");
    case ActivitySettings::Wait::Always:
        break;
    }
    return QStringLiteral("always");
}

} // namespace

bool ActivitySettings::anyShown() const
{
    return listenLetter || listenMark || letterForms;
}

ActivitySettings ActivitySettings::load()
{
    const QSettings settings = store();
    // The fresh object holds the defaults, and each value() below passes its field back as the
    // default, so a setting never saved keeps its initial value.
    ActivitySettings s;
    s.listenLetter = settings.value(keys::ListenLetter, s.listenLetter).toBool();
    s.listenMark = settings.value(keys::ListenMark, s.listenMark).toBool();
    s.letterForms = settings.value(keys::LetterForms, s.letterForms).toBool();
    s.help = settings.value(keys::Help, s.help).toBool();
    s.tryAgain = settings.value(keys::TryAgain, s.tryAgain).toBool();
    s.shuffled = settings.value(keys::Shuffled, s.shuffled).toBool();
    s.waitForMe = waitFrom(settings.value(keys::WaitForMe).toString(), s.waitForMe);
    s.letters = settings.value(keys::Letters, s.letters).toString();
    return s;
}

void ActivitySettings::save() const
{
    QSettings settings = store();
    settings.setValue(keys::ListenLetter, listenLetter);
    settings.setValue(keys::ListenMark, listenMark);
    settings.setValue(keys::LetterForms, letterForms);
    settings.setValue(keys::Help, help);
    settings.setValue(keys::TryAgain, tryAgain);
    settings.setValue(keys::Shuffled, shuffled);
    settings.setValue(keys::WaitForMe, waitName(waitForMe));
    settings.setValue(keys::Letters, letters);
    // Writes at once, so that the status checked next includes a failure to reach the storage. A
    // failure is only logged; the caller isn't told.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("huruf: the activities' settings could not be kept");
}

// The letters come in the groups' order, and chosenLetters() keeps that order in its result.
QStringList ActivitySettings::allLetters()
{
    QStringList all;
    for (const auto &group : frmgameB::LetterGroup())
        for (const char *caption : group)
            all << bare(caption);
    return all;
}

QStringList ActivitySettings::chosenLetters() const
{
    const QStringList all = allLetters();
    // Alif as a teacher may type it: the groups write it with its hamza.
    QString typed = letters;
    // Plain alif, alif with hamza below and alif with madda all become alif with hamza above, the
    // one form compared below.
    for (const QChar alif : {QChar(0x0627), QChar(0x0625), QChar(0x0622)})
        typed.replace(alif, QChar(0x0623));
    QStringList chosen;
    // Looks for each known letter in the typed text, so separators and unknown characters don't
    // matter and order and repeats are ignored: "ب، ا ب" picks alif with hamza and ب.
    for (const QString &letter : all)
        if (typed.contains(letter))
            chosen << letter;
    // Text with no known letter counts as no choice and gives every letter, so an activity isn't
    // left without targets.
    return chosen.isEmpty() ? all : chosen;
}
