// The teacher's page for the activities: one form row per setting.
#pragma once

#include "activitysettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

class ActivitySettingsPage : public QWidget
{
    Q_OBJECT
public:
    // Shows the settings as they are kept.
    explicit ActivitySettingsPage(QWidget *parent = nullptr);

    ActivitySettings settings() const;
    void setSettings(const ActivitySettings &settings);
    // The letters to practise, e.g. a report's "to practise next", as the
    // teacher's own set.
    void setLetters(const QString &letters);
    // Keeps what the page shows.
    void save() const;

signals:
    // The teacher changed a control.
    void changed();

private:
    // The letters' choices: all 28, then the seven groups, then the own set.
    enum LetterChoice { AllLetters = 0, FirstGroup = 1, OwnSet = 8 };
    void showLetters(const QString &letters);
    void lettersChosen(int choice);

    QCheckBox *m_listenLetter, *m_listenMark, *m_letterForms;
    QCheckBox *m_help, *m_tryAgain, *m_shuffled;
    QComboBox *m_wait, *m_letterChoice;
    QLineEdit *m_ownLetters;
};
