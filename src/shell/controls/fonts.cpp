// The fonts the screens ask for, mapped to the fonts that draw them: Amiri
// (installed, or else the copy built into the program) for the Arabic ones.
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
    QHash<QString, QStringList> resolved;
};

Catalog &catalog()
{
    static Catalog c;
    return c;
}

bool installed(const QString &family)
{
    if (catalog().missing.contains(family))
        return false;
    return QFontDatabase::hasFamily(family);
}

QStringList resolve(const QString &family)
{
    QStringList out;
    // The same letters everywhere: Amiri draws the Arabic captions even where
    // the named font is installed (on Windows, say).
    if (family == QLatin1String(fonts::TraditionalArabic) && installed(QStringLiteral("Amiri")))
        out << QStringLiteral("Amiri");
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
        if (scale != 1.0 && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        return font;
    }
    font.setFamilies(familiesFor(QString::fromLatin1(face.family)));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(face.points * 96.0 / 72.0 * scale))));
    font.setWeight(face.bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QStringList addEmbedded()
{
    QStringList added;
    for (const char *face : {":/fonts/Amiri-Regular.ttf", ":/fonts/Amiri-Bold.ttf"})
        added << QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QString::fromLatin1(face)));
    return added;
}

void install()
{
    // Installed, it is the same font: reading it in again would only cost
    // time at start-up.
    if (QFontDatabase::hasFamily(QStringLiteral("Amiri")))
        return;
    if (addEmbedded().isEmpty())
        std::fprintf(stderr, "huruf: the built-in Arabic font cannot be read, so letters may show as empty "
                             "boxes; install the Debian package fonts-hosny-amiri.\n");
}

void resetForTesting(const QStringList &missingFamilies)
{
    catalog().missing = missingFamilies;
    catalog().resolved.clear();
}

} // namespace fonts
