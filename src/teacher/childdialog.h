// A child's name and picture, for a new child or one already in the record.
#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class ChildDialog : public QDialog
{
    Q_OBJECT
public:
    // others: the names of the other children, which this one may not take.
    ChildDialog(const QString &name, const QString &picture, const QStringList &others,
                QWidget *parent = nullptr);

    QString name() const;
    QString picture() const;

    // Why a name cannot be kept (empty: it can): none at all, or another
    // child's (the same letters, whatever the spaces around them).
    static QString problemWith(const QString &name, const QStringList &others);

private:
    void check();

    QStringList m_others;
    QLineEdit *m_name;
    QButtonGroup *m_pictures;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
};
