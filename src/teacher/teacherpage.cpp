// The teacher's page: a list of pages beside the page shown, as a desktop's
// settings dialogs are laid out.
#include "teacherpage.h"

#include "activitysettingspage.h"
#include "childpictures.h"
#include "childrenpage.h"
#include "host.h"
#include "language.h"
#include "record.h"
#include "reportpage.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int PageIconPixels = 40, PageListWidth = 170;

} // namespace

// Builds the widgets first, then fills the list and the stack in step, then connects the pages to
// each other, and only at the end selects a page, so that the stack already follows the list. The
// record is handed on to the children's and reports' pages, and its problems are shown here.
TeacherPage::TeacherPage(Record &record, QWidget *parent)
    : QDialog(parent)
{
    // Ahead of each tr() below: the texts are fetched once, here, and kept by the widgets.
    language::install();
    setLayoutDirection(language::direction());
    setWindowTitle(tr("حروف: صفحة المعلم"));
    setObjectName(QStringLiteral("teacher"));
    setAccessibleName(tr("صفحة المعلم"));
    // As large as the report's page, within the screen (or the browser's page).
    QSize size(1120, 800);
    // There may be no screen, and then the size stays as it is. Otherwise width and height are
    // limited separately: a 1920 by 700 area gives 1120 by 700.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    auto *column = new QVBoxLayout(this);
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setAccessibleName(tr("تنبيه"));
    m_problem->setStyleSheet(QStringLiteral("background:#fff4ce; border:1px solid #e0c060; padding:6px;"));
    m_problem->hide();
    column->addWidget(m_problem);

    auto *row = new QHBoxLayout;
    // The stretch gives spare height to this row, so the problem line above and the buttons below
    // keep their own.
    column->addLayout(row, 1);
    m_pages = new QListWidget(this);
    m_pages->setAccessibleName(tr("صفحات"));
    m_pages->setIconSize(QSize(PageIconPixels, PageIconPixels));
    m_pages->setFixedWidth(PageListWidth);
    m_stack = new QStackedWidget(this);
    row->addWidget(m_pages);
    row->addWidget(m_stack, 1);

    m_children = new ChildrenPage(record, this);
    m_reports = new ReportPage(record, this);
    m_activities = new ActivitySettingsPage(this);
    // The order must match enum Page: showPage() uses the enum's value as the list's row, and the
    // row is in turn the stack's index.
    const struct
    {
        QString name;
        QString picture;
        QWidget *page;
    } pages[] = {
        {tr("الأطفال"), QStringLiteral("rabbit"), m_children},
        {tr("التقارير"), QStringLiteral("apple"), m_reports},
        {tr("الأنشطة"), QStringLiteral("bee"), m_activities},
    };
    // An item made with the list as its parent is appended to it and owned by it, so row and stack
    // index grow together.
    for (const auto &p : pages) {
        new QListWidgetItem(QIcon(childpictures::pixmap(p.picture)), p.name, m_pages);
        p.page->setAccessibleName(p.name);
        m_stack->addWidget(p.page);
    }
    connect(m_pages, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    // A screen reader selects a page without making it current.
    connect(m_pages, &QListWidget::itemSelectionChanged, this, [this] {
        // The selection can be empty, and then the page shown stays. Setting an item that is
        // already current changes nothing, so this doesn't loop with the connection above.
        if (const QList<QListWidgetItem *> chosen = m_pages->selectedItems(); !chosen.isEmpty())
            m_pages->setCurrentItem(chosen.first());
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(tr("إغلاق"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(tr("إغلاق"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // A report may concern a child just changed on the other page, so it is refreshed at once and
    // not on the next visit.
    connect(m_children, &ChildrenPage::childrenChanged, m_reports, &ReportPage::refresh);
    connect(m_reports, &ReportPage::practiseChosen, this, &TeacherPage::practise);
    // Each change is kept as it is made, as on a desktop's settings pages
    // that have no Apply button.
    connect(m_activities, &ActivitySettingsPage::changed, this, [this] {
        m_activities->save();
        host::keepStorage();
    });
    connect(&record, &Record::problemRaised, this, &TeacherPage::showProblem);
    // A problem raised before the connection above sent no signal here, so the record is also
    // asked once.
    if (const QString problem = record.problem(); !problem.isEmpty())
        showProblem(problem);
    showPage(Children);
}

void TeacherPage::showPage(Page page)
{
    // Moves the stack too, through currentRowChanged. The refresh below is outside that signal, so
    // it runs even when the reports are already the current page.
    m_pages->setCurrentRow(page);
    if (page == Reports)
        m_reports->refresh();
}

void TeacherPage::practise(const QString &letters)
{
    // Set, then saved, then kept, before the page is shown: the teacher lands on settings that are
    // already stored, without having to confirm them.
    m_activities->setLetters(letters);
    m_activities->save();
    host::keepStorage();
    showPage(Activities);
}

void TeacherPage::showProblem(const QString &line)
{
    // A later problem replaces the text of an earlier one, and the line then stays visible while
    // the page is open.
    m_problem->setText(tr("لا يُحفظ شيء الآن: %1").arg(line));
    m_problem->show();
}
