// The game's voice: which clip speaks which caption, the one switch that mutes
// it, and the player behind it.
#include "voice.h"

#include <QFile>
#include <QHash>

namespace {

struct Table
{
    QStringList names;
    QHash<QString, QString> byCaption;
};

// clips.tsv, embedded beside the clips: name, text for the generator, caption.
const Table &table()
{
    static const Table t = [] {
        Table made;
        QFile file(QStringLiteral(":/voice/clips.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("voice: the clip table %s is missing", qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u'#'))
                continue;
            const QStringList columns = line.split(u'\t');
            made.names.append(columns.at(0));
            if (columns.size() > 2 && !columns.at(2).isEmpty())
                made.byCaption.insert(columns.at(2), columns.at(0));
        }
        return made;
    }();
    return t;
}

} // namespace

namespace clips {

QString forCaption(const QString &caption)
{
    return table().byCaption.value(caption);
}

QStringList names()
{
    return table().names;
}

QString path(const QString &clip)
{
    return QStringLiteral(":/voice/") + clip + QStringLiteral(".wav");
}

} // namespace clips

Voice::Voice(ClipPlayer *player, QObject *parent)
    : QObject(parent), m_player(player)
{
}

void Voice::say(const QString &clip)
{
    if (!m_muted && m_player && !clip.isEmpty())
        m_player->play(clip);
}

void Voice::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (m_muted && m_player)
        m_player->stop();
}
