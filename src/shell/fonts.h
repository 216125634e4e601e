// The fonts the screens ask for, mapped to the installed fonts that draw them.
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

// Families to try, in order, for a family the layouts name. Where the named
// font is installed it comes first; otherwise classical Naskh fonts that draw
// vowel marks well stand in for it. Resolved once, on first use.
QStringList familiesFor(const QString &family);

// The font for a layout cell, sized in pixels at 96 dots per inch so that the
// text keeps its size against the twips layout; at scale s, s times that size,
// so that text drawn larger is laid out again rather than magnified.
QFont make(const Typeface &face, double scale = 1.0);

// Says in one line on standard error when no installed font draws Arabic
// letters (every letter would be an empty box), naming the package to install.
void warnIfNoArabicFont();

// Test hook: forget what was resolved and pretend these families are missing.
void resetForTesting(const QStringList &missingFamilies);

} // namespace fonts
