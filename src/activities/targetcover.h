// What an activity shows over the falling target in place of its caption: a
// speaker for a letter that is heard, or the letter as it looks inside a
// word. It only watches the engine: the caption stays as the engine keeps it,
// so the answer check is the drills' own.
#pragma once

#include "inkcaption.h"

#include <QPixmap>
#include <QWidget>

class DrillScreen;

class TargetCover : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Speaker, LetterForm };
    // Covers the screen's target for as long as the screen lives.
    TargetCover(DrillScreen &screen, Look look);

    Look look() const { return m_look; }
    // What the cover shows now: empty for the speaker.
    QString shownText() const { return m_text; }
    // The form of a letter that the n-th turn shows: alone, or initial,
    // medial or final with tatweels; a letter that joins only the letter
    // before it has no initial or medial form.
    static QString letterForm(const QString &caption, int turn);

signals:
    // The child tapped the speaker.
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();
    void fit();

    DrillScreen &m_screen;
    // Kept apart from the screen: its events reach the filter while the
    // screen is taken down.
    QWidget *m_target;
    Look m_look;
    QPixmap m_speaker;
    QString m_text;
    InkCaption m_ink;
    int m_turns = 0;
};
