// The pictures a child is known by: a key kept in the record, the picture
// drawn for it, and its name for those who hear the page read.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace childpictures {

QStringList keys();
// The picture's name in the page's language; the key itself if unknown.
QString name(const QString &key);
// An unknown key (a record from a later version) shows the first picture.
QPixmap pixmap(const QString &key);
// A picture no child has yet, for the next child: the first free one.
QString firstFree(const QStringList &taken);

} // namespace childpictures
