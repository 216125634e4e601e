// The fonts the screens ask for, mapped to the fonts that draw them: Amiri
// (installed, or else the copy built into the program) for the Arabic ones.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

struct Typeface
{
    const char *family = nullptr; // nullptr: the toolkit's ordinary font
    double points = 0;
    bool bold = false;
};

namespace fonts {

inline constexpr char TraditionalArabic[] = "Traditional Arabic";
inline constexpr char TimesNewRoman[] = "Times New Roman";

// Families to try, in order, for a family the layouts name. The Arabic one is
// drawn in Amiri wherever the game runs; otherwise the named font comes first
// where it is installed, and classical Naskh fonts that draw vowel marks well
// stand in for what it lacks. Resolved once, on first use.
QStringList familiesFor(const QString &family);

// The font for a layout cell, sized in pixels at 96 dots per inch so that the
// text keeps its size against the twips layout; at scale s, s times that size,
// so that text drawn larger is laid out again rather than magnified.
QFont make(const Typeface &face, double scale = 1.0);

// Makes the Amiri built into the program available where none is installed
// (Windows, a browser, a desktop without the font). Call once, after the
// application object exists. Says in one line if it cannot be read.
void install();

// Registers the built-in Amiri faces, Regular and Bold; the family of each
// face it could read.
QStringList addEmbedded();

// Test hook: forget what was resolved and pretend these families are missing.
void resetForTesting(const QStringList &missingFamilies);

} // namespace fonts
