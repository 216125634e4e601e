// Ctrl+M on any window of the game mutes the voice, and unmutes it again.
#include "mutekey.h"

#include "voice.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

class MuteKey : public QObject
{
public:
    explicit MuteKey(Voice &voice) : QObject(&voice), m_voice(voice) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_M || key->modifiers() != Qt::ControlModifier)
            return false;
        // Held down, the key repeats: it still changes the voice only once.
        if (!key->isAutoRepeat())
            m_voice.toggleMuted();
        return true;
    }

private:
    Voice &m_voice;
};

} // namespace

void installMuteKey(Voice &voice)
{
    QCoreApplication::instance()->installEventFilter(new MuteKey(voice));
}
