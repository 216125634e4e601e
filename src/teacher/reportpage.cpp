// Reports, their files and the class's records.
#include "reportpage.h"

#include "language.h"
#include "record.h"
#include "reportfiles.h"
#include "reportwidget.h"
#include "reportwords.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Shows the report of the child chosen in the box, or of all together, and saves, exports and
// imports records. The choice lives only in the combo box: child reads it, redraw builds the
// report from it, and the widget then holds that report for the PDF and the practise button. Files
// leave the page as bytes and come in as bytes, passing through a temporary folder because the
// record works with file paths. Results of these actions are told in the label at the bottom.
constexpr int Weeks = 4;

// The bytes a record writes into a file, for the browser's download as much
// as for a desktop's save dialog.
template<class Write>
QByteArray written(Write write)
{
    // The folder and its file vanish when this returns, so the content is read back first. Failure
    // gives an empty array, which the callers take as the sign to report it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out"));
    if (!dir.isValid() || !write(file))
        return {};
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

ReportPage::ReportPage(Record &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
    , m_today(QDate::currentDate())
{
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_whose = new QComboBox(this);
    m_whose->setAccessibleName(tr("تقرير من"));
    form->addRow(tr("تقرير:"), m_whose);
    column->addLayout(form);

    auto *scroll = new QScrollArea(this);
    m_report = new ReportWidget;
    // The scroll area takes ownership of the widget, which is why it was made without a parent.
    scroll->setWidget(m_report);
    scroll->setAlignment(Qt::AlignHCenter);
    column->addWidget(scroll, 1);

    auto *row = new QHBoxLayout;
    m_practise = new QPushButton(tr("تدرّب على هذه الحروف"), this);
    m_practise->setAccessibleName(tr("تدرّب على هذه الحروف"));
    m_practise->setToolTip(tr("تجعل الأنشطة تسأل عن الحروف التي تحتاج إلى تدريب"));
    auto *csv = new QPushButton(tr("حفظ جدول CSV…"), this);
    csv->setAccessibleName(tr("حفظ جدول CSV"));
    auto *pdf = new QPushButton(tr("حفظ PDF لولي الأمر…"), this);
    pdf->setAccessibleName(tr("حفظ PDF لولي الأمر"));
    row->addWidget(m_practise);
    row->addStretch();
    row->addWidget(csv);
    row->addWidget(pdf);
    column->addLayout(row);

    auto *classRow = new QHBoxLayout;
    auto *exportAll = new QPushButton(tr("تصدير سجل هذا الجهاز…"), this);
    exportAll->setAccessibleName(tr("تصدير سجل هذا الجهاز"));
    exportAll->setToolTip(tr("ملف واحد بكل الأطفال وإجاباتهم، لجمع سجلات الصف على جهاز واحد"));
    auto *importOne = new QPushButton(tr("استيراد سجل جهاز آخر…"), this);
    importOne->setAccessibleName(tr("استيراد سجل جهاز آخر"));
    importOne->setToolTip(tr("استيراد الملف نفسه مرتين لا يضيف شيئًا"));
    classRow->addWidget(exportAll);
    classRow->addWidget(importOne);
    classRow->addStretch();
    column->addLayout(classRow);
    m_said = new QLabel(this);
    m_said->setAccessibleName(tr("النتيجة"));
    column->addWidget(m_said);

    connect(m_whose, &QComboBox::currentIndexChanged, this, &ReportPage::redraw);
    // The letters are read at the click, from the report then on show, and joined with nothing
    // between them.
    connect(m_practise, &QPushButton::clicked, this,
            [this] { emit practiseChosen(m_report->report().practiseNext.join(QString())); });
    connect(csv, &QPushButton::clicked, this, &ReportPage::saveCsv);
    connect(pdf, &QPushButton::clicked, this, &ReportPage::savePdf);
    connect(exportAll, &QPushButton::clicked, this, &ReportPage::exportRecord);
    connect(importOne, &QPushButton::clicked, this, &ReportPage::askToImport);
    refresh();
}

void ReportPage::refresh()
{
    // Read before the box is cleared, as the choice is stored nowhere else.
    const std::optional<qint64> kept = child();
    // Clearing, filling and choosing would each change the index and rebuild the report, at times
    // for a half-filled box. With signals held back, the redraw at the end does it once.
    const QSignalBlocker quiet(m_whose);
    m_whose->clear();
    // The invalid QVariant is what child turns into nullopt. This row must stay first, because
    // showChild uses index 0 for all the children.
    m_whose->addItem(tr("كل الأطفال"), QVariant());
    for (const Child &c : m_record.children())
        m_whose->addItem(c.name, c.id);
    showChild(kept);
    redraw();
}

void ReportPage::showChild(std::optional<qint64> child)
{
    const int at = child ? m_whose->findData(*child) : 0;
    // A child no longer in the box is found at -1, which becomes 0: the page falls back to all the
    // children rather than showing an empty choice.
    m_whose->setCurrentIndex(std::max(at, 0));
}

std::optional<qint64> ReportPage::child() const
{
    const QVariant id = m_whose->currentData();
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

void ReportPage::redraw()
{
    // The day is read here, so a call to setToday shows only at the next redraw.
    const Report report = buildReport(m_record, child(), m_today, Weeks);
    m_report->setReport(report, reportfiles::title(m_record, child()), reportfiles::period(m_today, Weeks));
    // With no letters to suggest, the button would send an empty set to the activities.
    m_practise->setEnabled(!report.practiseNext.isEmpty());
}

void ReportPage::saveCsv()
{
    const std::optional<qint64> whose = child();
    // The same choice serves the table and, below, the file's name, so the two cannot differ.
    const QByteArray bytes = written([&](const QString &file) { return m_record.exportCsv(whose, file); });
    if (bytes.isEmpty())
        return tell(tr("تعذّر إعداد الجدول."));
    QFileDialog::saveFileContent(bytes, reportfiles::title(m_record, whose) + QStringLiteral(".csv"));
}

void ReportPage::savePdf()
{
    // Uses the report already on show instead of building it again, so the parent's copy matches
    // the page.
    const QByteArray bytes = reportfiles::pdf(m_report->report(), reportfiles::title(m_record, child()),
                                              reportfiles::period(m_today, Weeks));
    if (bytes.isEmpty())
        return tell(tr("تعذّر إعداد ملف PDF."));
    QFileDialog::saveFileContent(bytes, reportfiles::title(m_record, child()) + QStringLiteral(".pdf"));
}

void ReportPage::exportRecord()
{
    const QByteArray bytes = written([this](const QString &file) { return m_record.exportTo(file); });
    if (bytes.isEmpty())
        return tell(tr("تعذّر تصدير السجل."));
    QFileDialog::saveFileContent(bytes, QStringLiteral("huruf-record.sqlite"));
}

void ReportPage::askToImport()
{
    // The browser's file picker hands over the bytes, as a desktop's dialog does.
    QFileDialog::getOpenFileContent(tr("سجلات حروف (*.sqlite);;كل الملفات (*)"),
                                    [this](const QString &, const QByteArray &bytes) {
                                        // Nothing came, as when the picker is cancelled; the page
                                        // stays silent and unchanged.
                                        if (bytes.isEmpty())
                                            return;
                                        // The record imports from a path, so the bytes go into a
                                        // file first. The folder lives until this function ends,
                                        // which is after the import has returned.
                                        QTemporaryDir dir;
                                        QFile file(dir.filePath(QStringLiteral("in.sqlite")));
                                        if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
                                            || file.write(bytes) != bytes.size()) {
                                            tell(tr("تعذّر قراءة الملف."));
                                            return;
                                        }
                                        // Closing writes out what is still buffered; without it
                                        // the import could read a shortened file.
                                        file.close();
                                        importRecord(file.fileName());
                                    });
}

void ReportPage::importRecord(const QString &file)
{
    // Negative means the file could not be used, zero that it held nothing new, and a positive
    // number counts the answers added.
    const int added = m_record.importFrom(file);
    if (added < 0)
        tell(tr("هذا الملف ليس سجلًّا من حروف، أو تعذّرت قراءته."));
    else if (added == 0)
        tell(tr("لا جديد في هذا الملف: كل إجاباته موجودة هنا."));
    else
        tell(tr("أُضيفت %1 إجابة.").arg(language::locale().toString(added)));
    // Imported children have to appear in the box, and the report has to count their answers. The
    // message stays, since refresh does not touch the label.
    refresh();
}

void ReportPage::tell(const QString &line)
{
    m_said->setText(line);
}
