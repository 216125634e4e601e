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
    if (installed || !wantsEnglish())
        return;
    installed = true;
    auto *english = new QTranslator(QCoreApplication::instance());
    if (!english->load(QStringLiteral(":/i18n/huruf_en.qm"))) {
        std::fputs("huruf: the English translation is not built in; the teacher's page is in Arabic\n", stderr);
        delete english;
        return;
    }
    QCoreApplication::installTranslator(english);
    g_english = true;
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
