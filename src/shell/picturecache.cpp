// Pictures decoded once for all screens: the 78 stars of a screen share one.
#include "picturecache.h"

#include <QHash>
#include <QImageReader>

namespace picturecache {

QPixmap picture(const char *path)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(path);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImageReader reader(key);
    QImage best;
    // An icon file holds several sizes; show the largest.
    do {
        QImage image = reader.read();
        if (!image.isNull() && image.width() * image.height() > best.width() * best.height())
            best = image;
    } while (reader.imageCount() > 1 && reader.jumpToNextImage());
    return *cache.insert(key, QPixmap::fromImage(best));
}

QIcon icon(const char *path)
{
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromLatin1(path);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    return *cache.insert(key, QIcon(key));
}

} // namespace picturecache
