// The teacher's page's language: Arabic as written in the code, or the
// English translation.
#include "language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

namespace {

bool g_english = false;

bool wantsEnglish()
{
    const QStringList wanted = QLocale::system().uiLanguages();
    return !wanted.isEmpty() && wanted.first().startsWith(QLatin1String("en"));
}

} // namespace

namespace language {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The page is written in Arabic, the activities' settings in English:
    // either way one part is translated.
    const bool english = wantsEnglish();
    auto *translation = new QTranslator(QCoreApplication::instance());
    if (!translation->load(english ? QStringLiteral(":/i18n/huruf_en.qm") : QStringLiteral(":/i18n/huruf_ar.qm"))) {
        std::fputs("huruf: the teacher's page's translation is not built in; some of it is in another "
                   "language\n",
                   stderr);
        delete translation;
        return;
    }
    QCoreApplication::installTranslator(translation);
    g_english = english;
}

Qt::LayoutDirection direction()
{
    return g_english ? Qt::LeftToRight : Qt::RightToLeft;
}

QLocale locale()
{
    return g_english ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                     : QLocale(QLocale::Arabic, QLocale::Egypt);
}

} // namespace language
