// Pictures decoded once for all screens: the 78 stars of a screen share one.
#include "picturecache.h"

#include <QHash>
#include <QImageReader>

namespace {

// The value made for path the first time it is asked for.
template<class T, class Make>
T cached(QHash<QString, T> &cache, const char *path, Make make)
{
    const QString key = QString::fromLatin1(path);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, make(key));
    return *it;
}

QPixmap decode(const QString &path)
{
    QImageReader reader(path);
    QImage best;
    // An icon file holds several sizes; show the largest.
    do {
        QImage image = reader.read();
        if (!image.isNull() && image.width() * image.height() > best.width() * best.height())
            best = image;
    } while (reader.imageCount() > 1 && reader.jumpToNextImage());
    return QPixmap::fromImage(best);
}

} // namespace

namespace picturecache {

QPixmap picture(const char *path)
{
    static QHash<QString, QPixmap> cache;
    return cached(cache, path, decode);
}

QIcon icon(const char *path)
{
    static QHash<QString, QIcon> cache;
    return cached(cache, path, [](const QString &key) { return QIcon(key); });
}

} // namespace picturecache
