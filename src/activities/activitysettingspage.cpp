// The teacher's page for the activities: one form row per setting.
#include "activitysettingspage.h"

#include "frmgameb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// groupLetters() strips this stretching character from the captions, so the page compares, shows
// and hands on bare letters.
constexpr QChar Tatweel(0x0640);

// Joins the captions of one group in the group's own order. The index counts from 0 and is not
// checked here, so callers must keep it within LetterGroup(). showLetters() recognises a group by
// comparing with this exact string.
QString groupLetters(int group)
{
    QString letters;
    for (const char *caption : frmgameB::LetterGroup()[group])
        letters += QString::fromUtf8(caption).remove(Tatweel);
    return letters;
}

QCheckBox *checkBox(const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    return box;
}

} // namespace

ActivitySettingsPage::ActivitySettingsPage(QWidget *parent)
    : QWidget(parent)
{
    auto *form = new QFormLayout(this);

    auto *shown = new QWidget(this);
    auto *shownColumn = new QVBoxLayout(shown);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    m_listenLetter = checkBox(tr("Hear and find the letter"), shown);
    m_listenMark = checkBox(tr("Hear and find the mark"), shown);
    m_letterForms = checkBox(tr("Letter forms"), shown);
    shownColumn->addWidget(m_listenLetter);
    shownColumn->addWidget(m_listenMark);
    shownColumn->addWidget(m_letterForms);
    form->addRow(tr("On the menu:"), shown);

    m_help = checkBox(tr("Show the right answer after a mistake"), this);
    form->addRow(tr("Help:"), m_help);
    m_tryAgain = checkBox(tr("A wrong answer leaves the turn open"), this);
    form->addRow(tr("Try again:"), m_tryAgain);

    m_wait = new QComboBox(this);
    // Each row carries its enum value as data, so settings() and setSettings() go by value and the
    // rows can be reordered freely.
    m_wait->addItem(tr("Never"), int(ActivitySettings::Wait::Never));
    m_wait->addItem(tr("At the slowest speed"), int(ActivitySettings::Wait::SlowestSpeed));
    m_wait->addItem(tr("Always"), int(ActivitySettings::Wait::Always));
    m_wait->setAccessibleName(tr("Wait for the child"));
    form->addRow(tr("Wait for the child:"), m_wait);

    m_shuffled = checkBox(tr("Shuffle the choices; missed letters come more often"), this);
    form->addRow(tr("Shuffled:"), m_shuffled);

    m_letterChoice = new QComboBox(this);
    // The row order must match LetterChoice: row 0 is all letters, rows 1 to 7 the groups, row 8
    // the own set. OwnSet is a fixed 8, so another number of groups needs the enum changed too.
    m_letterChoice->addItem(tr("All 28 letters"));
    for (int g = 0; g < int(frmgameB::LetterGroup().size()); ++g)
        m_letterChoice->addItem(tr("Group %1: %2").arg(g + 1).arg(groupLetters(g)));
    m_letterChoice->addItem(tr("Letters of my own"));
    m_letterChoice->setAccessibleName(tr("Letters"));
    form->addRow(tr("Letters:"), m_letterChoice);
    m_ownLetters = new QLineEdit(this);
    m_ownLetters->setLayoutDirection(Qt::RightToLeft);
    m_ownLetters->setAccessibleName(tr("Letters of my own"));
    m_ownLetters->setPlaceholderText(tr("The letters, e.g. بتث"));
    form->addRow(tr("My letters:"), m_ownLetters);

    // Filled in before the connections below, so that showing the stored settings does not emit
    // changed().
    setSettings(ActivitySettings::load());

    // toggled and currentIndexChanged also fire when code changes a control, so a later
    // setSettings() emits changed() once for each of these controls that really changes.
    for (QCheckBox *box : {m_listenLetter, m_listenMark, m_letterForms, m_help, m_tryAgain, m_shuffled})
        connect(box, &QCheckBox::toggled, this, &ActivitySettingsPage::changed);
    connect(m_wait, &QComboBox::currentIndexChanged, this, &ActivitySettingsPage::changed);
    // activated comes only from the user's choice, so showLetters() can set the row without
    // lettersChosen() rewriting the line.
    connect(m_letterChoice, &QComboBox::activated, this, &ActivitySettingsPage::lettersChosen);
    // textEdited is silent on setText(), so only typing lands here. Typing makes the set the
    // teacher's own, and as setting the row does not raise activated, changed() goes out once.
    connect(m_ownLetters, &QLineEdit::textEdited, this, [this] {
        m_letterChoice->setCurrentIndex(OwnSet);
        emit changed();
    });
}

ActivitySettings ActivitySettingsPage::settings() const
{
    ActivitySettings s;
    s.listenLetter = m_listenLetter->isChecked();
    s.listenMark = m_listenMark->isChecked();
    s.letterForms = m_letterForms->isChecked();
    s.help = m_help->isChecked();
    s.tryAgain = m_tryAgain->isChecked();
    s.shuffled = m_shuffled->isChecked();
    // With no row selected the data is invalid and toInt() gives 0, which is Wait::Never.
    s.waitForMe = ActivitySettings::Wait(m_wait->currentData().toInt());
    const int choice = m_letterChoice->currentIndex();
    if (choice == AllLetters)
        s.letters.clear();
    else if (choice == OwnSet)
        s.letters = m_ownLetters->text().simplified().remove(QLatin1Char(' '));
    else
        s.letters = groupLetters(choice - FirstGroup);
    return s;
}

// The letters are shown without a signal, so a call that changes nothing but them does not emit
// changed().
void ActivitySettingsPage::setSettings(const ActivitySettings &s)
{
    m_listenLetter->setChecked(s.listenLetter);
    m_listenMark->setChecked(s.listenMark);
    m_letterForms->setChecked(s.letterForms);
    m_help->setChecked(s.help);
    m_tryAgain->setChecked(s.tryAgain);
    m_shuffled->setChecked(s.shuffled);
    m_wait->setCurrentIndex(m_wait->findData(int(s.waitForMe)));
    showLetters(s.letters);
}

// showLetters() raises no signal that the page listens to, so changed() is emitted here by hand.
void ActivitySettingsPage::setLetters(const QString &letters)
{
    showLetters(letters);
    emit changed();
}

void ActivitySettingsPage::save() const
{
    settings().save();
}

void ActivitySettingsPage::showLetters(const QString &letters)
{
    // Only an exact match selects a group: the letters of group 0 give row 1, while the same
    // letters in another order stay the own set.
    int choice = letters.isEmpty() ? AllLetters : OwnSet;
    for (int g = 0; g < int(frmgameB::LetterGroup().size()); ++g)
        if (letters == groupLetters(g))
            choice = FirstGroup + g;
    m_letterChoice->setCurrentIndex(choice);
    // The line is filled for a group as well, and emptied for all 28.
    m_ownLetters->setText(letters);
}

void ActivitySettingsPage::lettersChosen(int choice)
{
    // Choosing the own set leaves the line as it was, so a teacher can pick a group first and then
    // edit its letters.
    if (choice == AllLetters)
        m_ownLetters->clear();
    else if (choice != OwnSet)
        m_ownLetters->setText(groupLetters(choice - FirstGroup));
    emit changed();
}
