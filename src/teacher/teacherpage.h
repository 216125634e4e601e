// The teacher's page, out of a child's reach (huruf --teacher): the
// children, their reports, and the activities' settings, a page each.
#pragma once

#include <QDialog>

class ActivitySettingsPage;
class ChildrenPage;
class QLabel;
class QListWidget;
class QStackedWidget;
class Record;
class ReportPage;

class TeacherPage : public QDialog
{
    Q_OBJECT
public:
    enum Page { Children, Reports, Activities };

    explicit TeacherPage(Record &record, QWidget *parent = nullptr);

    void showPage(Page page);
    ChildrenPage *childrenPage() const { return m_children; }
    ReportPage *reportPage() const { return m_reports; }
    ActivitySettingsPage *activitiesPage() const { return m_activities; }

    // The report's letters become the activities' own set, kept at once.
    void practise(const QString &letters);

private:
    void showProblem(const QString &line);

    QListWidget *m_pages;
    QStackedWidget *m_stack;
    QLabel *m_problem;
    ChildrenPage *m_children;
    ReportPage *m_reports;
    ActivitySettingsPage *m_activities;
};
