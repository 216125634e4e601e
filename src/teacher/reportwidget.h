// The report drawn on one page: the letters' grid with its legend, the
// marks' grid, what was taken for what, tries per day, the answer time.
// The same drawing goes to the screen and to a parent's PDF.
#pragma once

#include "report.h"

#include <QWidget>

class QPainter;

class ReportWidget : public QWidget
{
    Q_OBJECT
public:
    // The page's own size, in the units it is drawn in (A4's shape).
    static constexpr int PageWidth = 800, PageHeight = 1130;

    explicit ReportWidget(QWidget *parent = nullptr);

    // title: whose report; period: the weeks it covers.
    void setReport(const Report &report, const QString &title, const QString &period);
    const Report &report() const { return m_report; }

    // Draws a report to fill the rect, keeping the page's shape.
    static void draw(QPainter &painter, const QRectF &rect, const Report &report, const QString &title,
                     const QString &period, Qt::LayoutDirection direction);

    QSize sizeHint() const override { return {PageWidth, PageHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Report m_report;
    QString m_title, m_period;
};
