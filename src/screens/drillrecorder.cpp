// What a drill writes into the player's record.
#include "drillrecorder.h"

#include "drillscreen.h"
#include "label.h"
#include "record.h"

#include <QEvent>

// Turns the drill's signals into Turn rows. turnBegan opens a turn and notes its target, choices
// and start time; answered closes it and writes the row, and a turn still open when the next
// begins is written as missed. The handlers that open or write turns first pass through
// recording(), which checks for a player and for a session of this recorder's own. Hiding the
// screen or destroying the recorder ends the session, and a turn still open then leaves no row.
DrillRecorder *DrillRecorder::attach(DrillScreen &screen, Record &record, const QString &activity, Clock clock)
{
    // The screen becomes the QObject parent and deletes the recorder, so the caller must not.
    return new DrillRecorder(screen, record, activity, std::move(clock));
}

DrillRecorder::DrillRecorder(DrillScreen &screen, Record &record, const QString &activity, Clock clock)
    : QObject(&screen), m_screen(screen), m_record(&record), m_activity(activity), m_clock(std::move(clock))
{
    // Each missing function is filled in on its own, so a caller may bring just one.
    if (!m_clock.elapsedMs) {
        m_elapsed.start();
        m_clock.elapsedMs = [this] { return m_elapsed.elapsed(); };
    }
    if (!m_clock.now)
        m_clock.now = [] { return QDateTime::currentDateTime(); };
    connect(&screen, &DrillScreen::turnBegan, this, &DrillRecorder::turnBegan);
    connect(&screen, &DrillScreen::fallStarted, this, &DrillRecorder::fallStarted);
    connect(&screen, &DrillScreen::answerChecked, this, &DrillRecorder::answered);
    connect(&screen, &DrillScreen::materialLoaded, this, &DrillRecorder::materialLoaded);
    // Leaving the screen (back, or its frame closed) ends the session.
    screen.installEventFilter(this);
}

DrillRecorder::~DrillRecorder()
{
    // When the screen deletes its children, its DrillScreen part is already gone, so nothing
    // called here may touch m_screen.
    endSession();
}

bool DrillRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_screen && event->type() == QEvent::Hide)
        endSession();
    return QObject::eventFilter(watched, event);
}

bool DrillRecorder::recording()
{
    if (!m_record || !m_record->player()) {
        // With no player the open turn is dropped, so it cannot be written later under another
        // child.
        m_open = false;
        return false;
    }
    // A session of our own: a new player, or another screen's session in
    // between, begins another.
    if (m_session.isEmpty() || m_record->session() != m_session) {
        m_session = m_record->beginSession();
        m_open = m_anyTurn = false;
    }
    return true;
}

void DrillRecorder::endSession()
{
    // A session begun by someone else since is left running.
    if (m_record && !m_session.isEmpty() && m_record->session() == m_session)
        m_record->endSession();
    m_session.clear();
    m_open = m_anyTurn = false;
}

QStringList DrillRecorder::choices() const
{
    QStringList list;
    for (int k = 0; k < ChoiceCount; ++k)
        list << m_screen.choice(k)->caption();
    return list;
}

void DrillRecorder::begin(const QString &target)
{
    m_open = m_anyTurn = true;
    m_target = target;
    m_choices = choices();
    m_startedMs = m_clock.elapsedMs();
}

void DrillRecorder::turnBegan(const QString &target)
{
    if (!recording())
        return;
    if (m_open)
        write(m_target, m_choices, QString(), false, -1);
    begin(target);
}

void DrillRecorder::fallStarted()
{
    if (!recording())
        return;
    // The very first start sets the target falling from where it stands: a
    // turn of its own. Later starts resume the turn, with the target the
    // start button may have picked anew.
    if (!m_anyTurn)
        begin(m_screen.target()->caption());
    else if (m_open)
        m_target = m_screen.target()->caption();
}

void DrillRecorder::materialLoaded(const QString &material)
{
    // Kept even while nobody is recorded, so that a child who starts later gets the right
    // material.
    m_material = material;
    if (m_open) {
        m_target = m_screen.target()->caption();
        m_choices = choices();
    }
}

void DrillRecorder::answered(const QString &target, const QString &clicked, bool right)
{
    if (!recording())
        return;
    // Started at 1200 and answered at 3450 gives 2250; a further answer in the same turn finds it
    // closed and gets -1.
    const int ms = m_open ? int(m_clock.elapsedMs() - m_startedMs) : -1;
    m_open = false;
    // Keeps a later fallStarted from opening a new turn after this answer.
    m_anyTurn = true;
    write(target, choices(), clicked, right, ms);
}

void DrillRecorder::write(const QString &target, const QStringList &choices, const QString &clicked, bool right,
                          int ms)
{
    Turn turn;
    // Needs a player: callers must have had true from recording() first.
    turn.child = *m_record->player();
    turn.session = m_session;
    turn.activity = m_activity;
    turn.screen = m_screen.name();
    turn.material = m_material;
    turn.target = target;
    turn.choices = choices;
    turn.clicked = clicked;
    turn.right = right;
    turn.ms = ms;
    turn.at = m_clock.now();
    m_record->addTurn(turn);
}
