// The report's page, drawn with QPainter in page units.
#include "reportwidget.h"

#include "fonts.h"
#include "language.h"
#include "reportwords.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {

using reportwords::Band;

// Paints the whole report as one page of fixed size, measured in page units, and scales it to the
// rectangle given, so that screen and PDF share the same drawing. The draw function works
// downwards with a running y: most sections take the y to start at and return the y below them.
// Page places boxes from the reading side, so the sections are laid out once for both directions.
// Colours, shares and sentences come from reportwords, leaving only the placing here.
constexpr qreal Margin = 36;
constexpr int LetterColumns = 7, FormColumns = 14, Marks = 4, ConfusionsShown = 8;
// Same order as the sample scores in legend, which are matched to these by index.
constexpr Band Bands[] = {Band::NotYet, Band::Starting, Band::Growing, Band::Known};
const QColor Ink(0x22, 0x2a, 0x33), Faint(0x8a, 0x94, 0x9e);

QFont face(qreal pixels, bool bold = false)
{
    QFont f;
    f.setFamilies(fonts::familiesFor(QString::fromLatin1(fonts::TraditionalArabic)));
    // Pixels here are page units: the painter's scale enlarges the text along with the boxes,
    // which a size in points would tie to the device's resolution instead.
    f.setPixelSize(qRound(pixels));
    f.setBold(bold);
    return f;
}

// Page units with the reading side first: x counts from the right in Arabic.
struct Page
{
    QPainter &p;
    bool rtl;

    QRectF box(qreal x, qreal y, qreal w, qreal h) const
    {
        // In Arabic the box is mirrored across the page: x = 36 puts its right edge 36 units from
        // the page's right side. Only the place is mirrored, not what is drawn in it.
        return rtl ? QRectF(ReportWidget::PageWidth - x - w, y, w, h) : QRectF(x, y, w, h);
    }
    Qt::Alignment start() const { return rtl ? Qt::AlignRight : Qt::AlignLeft; }

    qreal text(qreal x, qreal y, qreal w, const QString &s, const QFont &f, const QColor &c = Ink) const
    {
        p.setFont(f);
        p.setPen(c);
        // The height is just generous room for wrapped lines. The text starts at the top, and the
        // height really used is returned so the caller can move y on.
        const QRectF r = box(x, y, w, 1000);
        const QRectF used = p.boundingRect(r, int(start()) | Qt::TextWordWrap, s);
        p.drawText(r, int(start()) | Qt::TextWordWrap, s);
        return used.height();
    }

    void cell(const QRectF &r, const LetterShare &s, qreal letterPixels, bool number) const
    {
        const Band b = reportwords::band(s);
        p.setPen(QPen(Faint, 1));
        p.setBrush(reportwords::bandColour(b));
        p.drawRoundedRect(r, 5, 5);
        // A second pass lays the stripes over the band's colour, which shows between them, so the
        // band can be told by more than its colour.
        if (reportwords::hatched(b)) {
            p.setBrush(QBrush(QColor(0xc8, 0xcc, 0xd0), Qt::BDiagPattern));
            p.drawRoundedRect(r, 5, 5);
        }
        const QColor on = b == Band::Known ? Qt::white : Ink;
        p.setPen(on);
        p.setFont(face(letterPixels, true));
        // With a number below, the letter gets the upper 68 percent. In a cell 62 high that is
        // about 42 units, and the number's box starts about 37 down, in digits 12 high.
        const QRectF top = number ? r.adjusted(0, 0, 0, -r.height() * 0.32) : r;
        p.drawText(top, Qt::AlignCenter, s.letter);
        if (number) {
            p.setFont(face(r.height() * 0.2));
            p.drawText(r.adjusted(0, r.height() * 0.6, 0, -2), Qt::AlignCenter,
                       s.tries > 0 ? reportwords::share(s) : QStringLiteral("–"));
        }
    }
};

qreal heading(const Page &page, qreal y, const QString &s)
{
    page.text(Margin, y, ReportWidget::PageWidth - 2 * Margin, s, face(20, true));
    // A fixed step, not the measured height. The daily chart's heading is drawn without this
    // function and relies on the same 34.
    return y + 34;
}

qreal letters(const Page &page, qreal y, const Report &report)
{
    constexpr qreal gap = 8;
    // Seven columns have six gaps between them, so the row fills the width exactly from margin to
    // margin.
    const qreal w = (ReportWidget::PageWidth - 2 * Margin - gap * (LetterColumns - 1)) / LetterColumns;
    constexpr qreal h = 62;
    for (int i = 0; i < report.letters.size(); ++i) {
        // Cells run along the row first: index 9 is row 1, column 2.
        const int row = i / LetterColumns, col = i % LetterColumns;
        page.cell(page.box(Margin + col * (w + gap), y + row * (h + gap), w, h), report.letters[i], 28, true);
    }
    // Rounded up so a part-filled row still gets its room: 28 letters make 4 rows, 29 make 5, and
    // none make 0.
    const int rows = (int(report.letters.size()) + LetterColumns - 1) / LetterColumns;
    return y + rows * (h + gap);
}

qreal legend(const Page &page, qreal y)
{
    constexpr qreal swatch = 22, step = 182;
    for (int i = 0; i < int(std::size(Bands)); ++i) {
        const qreal x = Margin + i * step;
        // A letter of the band's, right in that many of ten tries.
        constexpr int RightOfTen[] = {0, 2, 6, 10};
        // The swatch is drawn by the same cell as real letters, so its colour comes from the
        // score, while the label comes from Bands. If the limits in reportwords::band change,
        // these scores must still fall in the bands named beside them.
        const LetterShare sample{QString(), i == 0 ? 0 : 10, RightOfTen[i]};
        page.cell(page.box(x, y, swatch, swatch), sample, 10, false);
        page.text(x + swatch + 6, y, step - swatch - 10, reportwords::bandName(Bands[i]), face(14));
    }
    return y + swatch + 14;
}

qreal forms(const Page &page, qreal y, const Report &report)
{
    constexpr qreal gap = 4, h = 30;
    const qreal w = (ReportWidget::PageWidth - 2 * Margin - gap * (FormColumns - 1)) / FormColumns;
    // A column per letter, a row per mark; two bands of fourteen letters.
    for (int i = 0; i < report.forms.size(); ++i) {
        // The list holds four marks for each letter in turn. Index 61 is letter 15, mark 1: second
        // band, column 1, and its top is 146 + 34 = 180 units below y.
        const int letter = i / Marks, mark = i % Marks;
        const int band = letter / FormColumns, col = letter % FormColumns;
        const qreal top = y + band * (Marks * (h + gap) + 10) + mark * (h + gap);
        page.cell(page.box(Margin + col * (w + gap), top, w, h), report.forms[i], 19, false);
    }
    // Both divisions round up. 112 forms are 28 letters in 2 bands, which take 292 units.
    const int letterCount = (int(report.forms.size()) + Marks - 1) / Marks;
    const int bands = (letterCount + FormColumns - 1) / FormColumns;
    return y + bands * (Marks * (h + gap) + 10);
}

qreal confusions(const Page &page, qreal y, qreal width, const Report &report)
{
    if (report.confusions.isEmpty())
        return y + page.text(Margin, y, width, ReportWidget::tr("لم يخلط بين حرفين بعد."), face(15), Faint);
    for (int i = 0; i < std::min<int>(report.confusions.size(), ConfusionsShown); ++i)
        y += page.text(Margin, y, width, reportwords::confusion(report.confusions[i]), face(16)) + 2;
    return y;
}

void days(const Page &page, qreal x, qreal y, qreal width, qreal height, const Report &report)
{
    if (report.days.isEmpty())
        return;
    // Starts at 1, not 0, because the bars are divided by it and every day may be without tries.
    int most = 1;
    for (const DayCount &d : report.days)
        most = std::max(most, d.tries);
    const qreal slot = width / report.days.size();
    // Leaves 18 units under the line for the dates.
    const qreal base = y + height - 18;
    page.p.setPen(QPen(Faint, 1));
    page.p.drawLine(page.box(x, base, width, 0).topLeft(), page.box(x, base, width, 0).topRight());
    page.p.setPen(Qt::NoPen);
    page.p.setBrush(QColor(0x3b, 0x7d, 0xc4));
    for (int i = 0; i < report.days.size(); ++i) {
        // The busiest day fills height - 40. For a height of 150 that is 110 units, ending 22
        // below y, which leaves room for the caption above; a day with half as many tries gets 55.
        const qreal h = (height - 40) * report.days[i].tries / most;
        // The days run in reading order, the oldest first.
        page.p.drawRect(page.box(x + i * slot + 1, base - h, std::max<qreal>(slot - 2, 1), h));
    }
    const QLocale locale = language::locale();
    page.text(x, y, width, ReportWidget::tr("أكثر يوم: %1 محاولة").arg(locale.toString(most)), face(12), Faint);
    page.text(x, base + 2, width / 2,
              locale.toString(report.days.first().day, QStringLiteral("d MMM")), face(12), Faint);
    // Today under the last bar, at the far end.
    page.p.setFont(face(12));
    page.p.setPen(Faint);
    // Drawn directly because Page::text aligns to the reading side, and this date belongs at the
    // opposite end.
    page.p.drawText(page.box(x + width / 2, base + 2, width / 2, 20),
                    int(page.rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
                    locale.toString(report.days.last().day, QStringLiteral("d MMM")));
}

} // namespace

ReportWidget::ReportWidget(QWidget *parent)
    : QWidget(parent)
{
    // One page unit is one widget pixel, so on screen draw works at scale 1 and the scroll area
    // shows what does not fit.
    setFixedSize(PageWidth, PageHeight);
    setAccessibleName(tr("التقرير"));
}

void ReportWidget::setReport(const Report &report, const QString &title, const QString &period)
{
    m_report = report;
    m_title = title;
    m_period = period;
    // The page is only painted, so a screen reader would find no text in it without this.
    setAccessibleDescription(reportwords::asText(report));
    update();
}

void ReportWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, rect(), m_report, m_title, m_period, layoutDirection());
}

void ReportWidget::draw(QPainter &painter, const QRectF &rect, const Report &report, const QString &title,
                        const QString &period, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the page's proportions and fits it whole; any room left over stays
    // at the far side or the bottom.
    const qreal scale = std::min(rect.width() / PageWidth, rect.height() / PageHeight);
    // Moved before scaling, so the offset counts in the caller's units and is not scaled itself.
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, PageWidth, PageHeight), Qt::white);
    const Page page{painter, direction == Qt::RightToLeft};
    const qreal width = PageWidth - 2 * Margin;

    qreal y = Margin;
    y += page.text(Margin, y, width, title, face(30, true));
    y += page.text(Margin, y, width, period, face(14), Faint) + 8;
    y += page.text(Margin, y, width, reportwords::summary(report), face(17)) + 14;

    y = heading(page, y, tr("الحروف (آخر عشر محاولات لكل حرف)"));
    y = letters(page, y, report) + 4;
    y = legend(page, y);

    y = heading(page, y, tr("الحركات: الفتحة والكسرة والضمة والسكون"));
    y = forms(page, y, report) + 6;

    const qreal half = (width - 24) / 2;
    // Kept so that the two half-width columns, confusions and daily tries, start level.
    const qreal top = y;
    y = heading(page, top, tr("ما يخلط بينه"));
    confusions(page, y, half, report);
    const Page other{painter, page.rtl};
    other.text(Margin + half + 24, top, half, tr("المحاولات في كل يوم"), face(20, true));
    days(other, Margin + half + 24, top + 34, half, 150, report);

    // Measured from the columns' shared top: 34 for the heading, 150 for the chart and 10 of
    // space.
    y = top + 34 + 160;
    // An empty sentence takes no room, so the line about practising moves up into its place.
    if (const QString time = reportwords::answerTime(report.medianMs); !time.isEmpty())
        y += page.text(Margin, y, width, time, face(16)) + 6;
    if (!report.practiseNext.isEmpty())
        page.text(Margin, y, width, tr("للتدرّب بعد ذلك: %1").arg(reportwords::practiseNext(report)), face(18, true));
    // Gives back the caller's transform, pen, brush and font, all changed on the way.
    painter.restore();
}
