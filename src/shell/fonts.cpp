// The fonts the screens ask for, mapped to the installed fonts that draw them.
#include "fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Naskh fonts with good vowel marks, best first.
const QStringList &arabicCandidates()
{
    static const QStringList list = {QStringLiteral("Amiri"), QStringLiteral("Noto Naskh Arabic"),
                                     QStringLiteral("Noto Sans Arabic"),
                                     QStringLiteral("DejaVu Sans")};
    return list;
}

struct Catalog
{
    QStringList missing; // for tests
    // Keyed by the family asked for, and emptied only by resetForTesting, so a font installed
    // while the program runs goes unnoticed for a family already resolved.
    QHash<QString, QStringList> resolved;
};

Catalog &catalog()
{
    static Catalog c;
    return c;
}

bool installed(const QString &family)
{
    // Looked at before the database, so that a test can hide a font that is really installed.
    if (catalog().missing.contains(family))
        return false;
    return QFontDatabase::hasFamily(family);
}

QStringList resolve(const QString &family)
{
    QStringList out;
    if (installed(family))
        out << family;
    if (family == QLatin1String(fonts::TimesNewRoman) && !installed(family)) {
        for (const auto &latin : {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")})
            if (installed(latin)) {
                out << latin;
                break;
            }
    }
    // Arabic fallbacks follow: they draw the letters a Latin font lacks.
    for (const QString &c : arabicCandidates())
        if (installed(c) && !out.contains(c))
            out << c;
    // The list is never empty: with no candidate installed the name asked for goes through, and Qt
    // picks a substitute.
    if (out.isEmpty())
        out << family;
    return out;
}

} // namespace

namespace fonts {

QStringList familiesFor(const QString &family)
{
    auto &c = catalog();
    auto it = c.resolved.constFind(family);
    if (it == c.resolved.constEnd())
        it = c.resolved.insert(family, resolve(family));
    return *it;
}

QFont make(const Typeface &face, double scale)
{
    QFont font = QGuiApplication::font();
    if (!face.family) {
        // pointSizeF() is -1 for a font sized in pixels; such a font is returned at its own size.
        if (scale != 1.0 && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        return font;
    }
    font.setFamilies(familiesFor(QString::fromLatin1(face.family)));
    // 12 points make 16 pixels, and at scale 1.8 28.8 rounds to 29. The floor of 1 is there
    // because Qt refuses a pixel size of 0, which a Typeface with its default points would give.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(face.points * 96.0 / 72.0 * scale))));
    font.setWeight(face.bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void warnIfNoArabicFont()
{
    if (QFontDatabase::families(QFontDatabase::Arabic).isEmpty())
        std::fprintf(stderr, "huruf: no installed font has Arabic letters, so every letter shows as an empty box; "
                             "install the Debian package fonts-hosny-amiri.\n");
}

void resetForTesting(const QStringList &missingFamilies)
{
    catalog().missing = missingFamilies;
    // Without this, families already resolved would keep answers from before the change.
    catalog().resolved.clear();
}

} // namespace fonts
