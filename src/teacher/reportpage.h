// The teacher's page of reports: one child's, or the whole class's; saved
// as CSV or PDF; a class's records brought together.
#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class Record;
class ReportWidget;

class ReportPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPage(Record &record, QWidget *parent = nullptr);

    // The children to choose from again, and the report drawn anew.
    void refresh();
    // nullopt: all the children together.
    void showChild(std::optional<qint64> child);
    std::optional<qint64> child() const;

    // The report's day; today unless a test says otherwise.
    void setToday(QDate today) { m_today = today; }

    ReportWidget *reportWidget() const { return m_report; }

    // A record file from another computer, added to this one's.
    void importRecord(const QString &file);

signals:
    // The report's "to practise next", for the activities' letter set.
    void practiseChosen(const QString &letters);

private:
    void redraw();
    void saveCsv();
    void savePdf();
    void exportRecord();
    void askToImport();
    void tell(const QString &line);

    Record &m_record;
    QDate m_today;
    QComboBox *m_whose;
    ReportWidget *m_report;
    QPushButton *m_practise;
    QLabel *m_said;
};
