// "من يلعب؟": each child's picture with the name under it, the last child to
// play first and largest, and a guest, who records nothing. One tap chooses.
#pragma once

#include "record.h"

#include <QWidget>

#include <optional>

class QToolButton;

class WhoIsPlaying : public QWidget
{
    Q_OBJECT
public:
    // The children in the record's order: the last to play first.
    explicit WhoIsPlaying(const QList<Child> &children, QWidget *parent = nullptr);

    // The tiles in reading order: the children's, then the guest's.
    QList<QToolButton *> tiles() const { return m_tiles; }

    static constexpr int FirstPicture = 176, OtherPicture = 104;
    // Tiles in a row below the first one.
    static constexpr int Columns = 6;

signals:
    // nullopt: the guest.
    void chosen(std::optional<qint64> child);
    // F11, as on the game's own windows.
    void fullScreenAsked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addTile(const QString &name, const QString &picture, int size);

    QList<QToolButton *> m_tiles;
};
