// What a teacher sets for the activities: which of them the menu shows, and
// how forgiving they are. Kept with QSettings; reading never writes a file.
#pragma once

#include <QString>
#include <QStringList>

struct ActivitySettings {
    bool listenLetter = false, listenMark = false, letterForms = false; // which activities the menu shows
    bool help = true, tryAgain = true, shuffled = true;
    enum class Wait { Never, SlowestSpeed, Always } waitForMe = Wait::SlowestSpeed;
    QString letters; // empty: all 28; otherwise the letters themselves
    bool anyShown() const;
    static ActivitySettings load();
    void save() const;

    // The 28 letters as the letter groups hold them, in group order.
    static QStringList allLetters();
    // The letters chosen, each once, in the order of allLetters(); letters
    // that are not among the 28 are left out, and an empty choice is all 28.
    QStringList chosenLetters() const;
};
