// The teacher's page of children: add, rename, change a picture, remove.
#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class Record;

class ChildrenPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChildrenPage(Record &record, QWidget *parent = nullptr);

    // Shows the record's children again.
    void refresh();

    // The page's commands, as its buttons give them; tests drive the
    // dialogs' answers through these too.
    void addChild(const QString &name, const QString &picture);
    void changeChild(qint64 id, const QString &name, const QString &picture);
    void removeChild(qint64 id);

signals:
    void childrenChanged();

private:
    void askToAdd();
    void askToChange();
    void askToRemove();
    qint64 selectedId() const;
    void selectionChanged();

    Record &m_record;
    QListWidget *m_list;
    QPushButton *m_change, *m_remove;
};
