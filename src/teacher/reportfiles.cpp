// The report's PDF, and the command line's report files.
#include "reportfiles.h"

#include "language.h"
#include "record.h"
#include "reportwidget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

namespace {

// Turns a report into a PDF held in memory, and serves the command line by writing a named child's
// CSV and PDF to disk. The title and period texts are made here too, so that page and file carry
// the same words. The write function finds the child first, then handles the two files
// independently, keeping the worst outcome as its status.
constexpr int PdfDotsPerInch = 150, Weeks = 4;

void say(const QString &line)
{
    std::fputs(("huruf: " + line + u'\n').toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

namespace reportfiles {

QString title(const Record &record, std::optional<qint64> child)
{
    if (child) {
        for (const Child &c : record.children()) {
            if (c.id == *child)
                return c.name;
        }
    }
    // Reached for no child, and also for an id that is no longer in the record.
    return QCoreApplication::translate("reportfiles", "كل الأطفال");
}

QString period(QDate today, int weeks)
{
    const QLocale locale = language::locale();
    return QCoreApplication::translate("reportfiles", "آخر %1 أسابيع، حتى %2")
        .arg(locale.toString(weeks), locale.toString(today, QLocale::LongFormat));
}

QByteArray pdf(const Report &report, const QString &title, const QString &period)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before bytes is returned, so the PDF is finished and
        // wholly in the buffer by then.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setResolution(PdfDotsPerInch);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Huruf"));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        // Only the size is used: the painter's origin already lies inside the margins, and adding
        // the rectangle's own offset would count them twice. A4 less 12 mm on each side is 186 mm
        // wide, about 1098 dots at 150 per inch.
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        ReportWidget::draw(painter, QRectF(QPointF(0, 0), page.size()), report, title, period,
                           language::direction());
        painter.end();
    }
    return bytes;
}

int write(Record &record, const QString &name, const QString &csv, const QString &pdfFile)
{
    // Must come before period and pdf, which take their language, digits and direction from what
    // is installed.
    language::install();
    const std::optional<Child> child = record.childNamed(name);
    if (!child) {
        say(QStringLiteral("no child is named '%1' on this computer").arg(name));
        return 2;
    }
    int status = 0;
    if (!csv.isEmpty() && !record.exportCsv(child->id, csv)) {
        say(QStringLiteral("could not write %1").arg(csv));
        status = 1;
    }
    if (!pdfFile.isEmpty()) {
        // Taken once, so the report and its printed period agree even if midnight passes between
        // them.
        const QDate today = QDate::currentDate();
        const QByteArray bytes =
            pdf(buildReport(record, child->id, today, Weeks), child->name, period(today, Weeks));
        QFile out(pdfFile);
        // The tests run in order and stop at the first failure, so an empty PDF does not open, and
        // so empty, an existing file. The flush brings out errors that buffered writing would
        // hide.
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()
            || !out.flush()) {
            say(QStringLiteral("could not write %1").arg(pdfFile));
            status = 1;
        }
    }
    return status;
}

} // namespace reportfiles
