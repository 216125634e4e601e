// The children's pictures, embedded from the generated PNGs.
#include "childpictures.h"

#include <QCoreApplication>

namespace {

// Holds a fixed table of pictures and answers from it: the keys there are, a picture's name, its
// image, and which to offer next. Lookups by key share one linear search, where null means an
// unknown key, and each caller picks its own fallback.
struct Picture
{
    const char *key;
    const char *name;
};

// The order counts: firstFree offers pictures from the top and pixmap falls back to the first row.
// A key is also its PNG's file name.
constexpr Picture Pictures[] = {
    {"cat", QT_TRANSLATE_NOOP("childpictures", "قطة")},
    {"fish", QT_TRANSLATE_NOOP("childpictures", "سمكة")},
    {"bird", QT_TRANSLATE_NOOP("childpictures", "عصفور")},
    {"rabbit", QT_TRANSLATE_NOOP("childpictures", "أرنب")},
    {"turtle", QT_TRANSLATE_NOOP("childpictures", "سلحفاة")},
    {"bee", QT_TRANSLATE_NOOP("childpictures", "نحلة")},
    {"apple", QT_TRANSLATE_NOOP("childpictures", "تفاحة")},
    {"banana", QT_TRANSLATE_NOOP("childpictures", "موزة")},
    {"pear", QT_TRANSLATE_NOOP("childpictures", "كمثرى")},
    {"cherry", QT_TRANSLATE_NOOP("childpictures", "كرز")},
    {"grapes", QT_TRANSLATE_NOOP("childpictures", "عنب")},
    {"watermelon", QT_TRANSLATE_NOOP("childpictures", "بطيخ")},
};

const Picture *find(const QString &key)
{
    for (const Picture &p : Pictures) {
        if (key == QLatin1String(p.key))
            return &p;
    }
    return nullptr;
}

} // namespace

namespace childpictures {

QStringList keys()
{
    QStringList all;
    for (const Picture &p : Pictures)
        all << QString::fromLatin1(p.key);
    return all;
}

QString name(const QString &key)
{
    const Picture *p = find(key);
    return p ? QCoreApplication::translate("childpictures", p->name) : key;
}

QPixmap pixmap(const QString &key)
{
    const Picture *p = find(key);
    // The path takes the table's key, not the argument, so an unknown key still names a picture in
    // the table.
    const QString path = QStringLiteral(":/pictures/children/%1.png")
                             .arg(QLatin1String(p ? p->key : Pictures[0].key));
    QPixmap picture(path);
    Q_ASSERT_X(!picture.isNull(), "childpictures::pixmap", "a child's picture is not embedded");
    return picture;
}

QString firstFree(const QStringList &taken)
{
    // With all twelve taken, the size of the list decides: 12 entries give index 0, the cat, and
    // 13 give index 1, the fish.
    for (const Picture &p : Pictures) {
        if (!taken.contains(QLatin1String(p.key)))
            return QString::fromLatin1(p.key);
    }
    // More children than pictures: they share, in turn.
    return QString::fromLatin1(Pictures[taken.size() % std::size(Pictures)].key);
}

} // namespace childpictures
