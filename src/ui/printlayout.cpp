/*
 * Turns a print job into numbered pages on a paint device, with the heading, the rule and the page
 * number common to all kinds of print. paginate() must come first: it takes the device's size and
 * resolution, sets the body rectangle and lets the subclass's layOut() place its content;
 * drawPage() then draws the frame and leaves the rest to drawBody(). Measuring and drawing share
 * one cache of font metrics. RenderPdf() sets up an A4 writer, picks the layout by the job's kind
 * and runs both steps through DrawAllPages().
 */
#include "ui/printlayout.h"

#include "ui/printcards.h"
#include "ui/printlist.h"
#include "ui/printprogress.h"
#include "ui/printtest.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace {
// One family on every page, the one the program's install brings: a PDF then looks the same
// wherever it is made, and its subset is embedded.
const QString kFamily = QStringLiteral("DejaVu Sans");
constexpr double kHeadingPoints = 8;
} // namespace

// The order matters: mm() and the metrics depend on the device, so its resolution is read, and the
// metrics of an earlier device dropped, before anything is measured. At 600 dpi, mm(4) is about
// 94.5 units. The count is at least 1, whatever layOut() returns.
void PrintLayout::paginate(const QPaintDevice& device) {
    m_device = &device;
    m_metrics.clear();
    m_dpi = device.logicalDpiY();
    m_page = QRectF(0, 0, device.width(), device.height());
    const QFont small = font(kHeadingPoints);
    const double line = lineHeight(small);
    m_body = m_page.adjusted(0, line + mm(4), 0, -(line + mm(3)));
    m_pageCount = std::max(1, layOut());
}

// A job without a valid date gets today's. One arg() call puts in all three texts, so a title that
// itself contains "%3" stays as it is.
QString PrintLayout::heading() const {
    const QDate date = m_job.date.isValid() ? m_job.date : QDate::currentDate();
    return QStringLiteral("%1 · %2 · %3")
        .arg(PrintKindCaption(m_job.kind), m_job.title,
             QLocale(QLocale::Italian).toString(date, QLocale::LongFormat));
}

void PrintLayout::drawPage(QPainter& painter, int page) const {
    const QFont small = font(kHeadingPoints);
    const double line = lineHeight(small);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    drawLines(painter, {heading()}, small,
              QRectF(m_page.left(), m_page.top(), m_page.width(), line));
    // The rule sits 1.5 mm under the heading, which leaves 2.5 mm before the body.
    painter.drawLine(QLineF(m_page.left(), m_page.top() + line + mm(1.5), m_page.right(),
                            m_page.top() + line + mm(1.5)));
    drawLines(painter, {QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(m_pageCount)}, small,
              QRectF(m_page.left(), m_page.bottom() - line, m_page.width(), line),
              Qt::AlignHCenter);
    // The grey is for the frame only; the layouts count on a black pen for their text.
    painter.setPen(Qt::black);
    drawBody(painter, page);
}

QFont PrintLayout::font(double points, bool bold) const {
    QFont f(kFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures: "fi" drawn as one glyph would be found, copied and read as another letter.
    // Qt 6.4 turns them off only for spaced text, so the spacing is a hair off none.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return f;
}

const QFontMetricsF& PrintLayout::metrics(const QFont& font) const {
    // Family and spacing are the same for every font made by font(), so size and weight are enough
    // as a key: 10 points bold gives {1000, true}. A std::map keeps its references valid when
    // entries are added, so a caller can hold one while another font is measured.
    const std::pair<int, bool> key{qRound(font.pointSizeF() * 100), font.bold()};
    auto found = m_metrics.find(key);
    if (found == m_metrics.end())
        found = m_metrics.emplace(key, QFontMetricsF(font, m_device)).first;
    return found->second;
}

double PrintLayout::lineHeight(const QFont& font) const {
    return metrics(font).lineSpacing();
}

QStringList PrintLayout::wrap(const QString& text, const QFont& font, double width,
                              QVector<double>* widths) const {
    if (widths)
        widths->clear();
    // A text that fits is returned as it is, untrimmed, without the cost of a QTextLayout.
    if (const double advance = metrics(font).horizontalAdvance(text);
        advance <= width && !text.contains(QLatin1Char('\n'))) {
        if (widths)
            widths->append(advance);
        return {text};
    }
    QTextLayout layout(text, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        if (widths)
            widths->append(line.naturalTextWidth());
    }
    layout.endLayout();
    if (lines.isEmpty()) {
        lines << QString();
        if (widths)
            widths->append(0);
    }
    return lines;
}

// The box gives only the top and the sides: lines are not cut at its bottom, so the caller must
// have reserved their height. drawText() takes a baseline, hence the ascent added to the top.
void PrintLayout::drawLines(QPainter& painter, const QStringList& lines, const QFont& font,
                            const QRectF& box, Qt::Alignment align,
                            const QVector<double>* widths) const {
    const QFontMetricsF& m = metrics(font);
    painter.setFont(font);
    double baseline = box.top() + m.ascent();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!line.isEmpty()) {
            const auto width = [&] {
                return widths && i < widths->size() ? widths->at(i) : m.horizontalAdvance(line);
            };
            double x = box.left();
            if (align & Qt::AlignHCenter)
                x += (box.width() - width()) / 2;
            else if (align & Qt::AlignRight)
                x = box.right() - width();
            painter.drawText(QPointF(x, baseline), line);
        }
        baseline += m.lineSpacing();
    }
}

// The layout keeps a reference to the job, not a copy, so the job must outlive it.
std::unique_ptr<PrintLayout> MakePrintLayout(const PrintJob& job) {
    switch (job.kind) {
    case PrintKind::List:
        return std::make_unique<PrintList>(job);
    case PrintKind::Test:
        return std::make_unique<PrintTest>(job);
    case PrintKind::Cards:
        return std::make_unique<PrintCards>(job);
    case PrintKind::Progress:
        return std::make_unique<PrintProgressSheet>(job);
    }
    return nullptr;
}

bool DrawAllPages(PrintLayout& layout, QPagedPaintDevice& device, int* pageCount,
                  const std::atomic_bool* cancel) {
    layout.paginate(device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (cancel && cancel->load())
            return false;
        // The device already starts on a first page, so three pages need only two calls.
        if (page > 0)
            device.newPage();
        layout.drawPage(painter, page);
    }
    painter.end();
    if (pageCount)
        *pageCount = layout.pageCount();
    return true;
}

QByteArray RenderPdf(const PrintJob& job, int* pageCount, const std::atomic_bool* cancel) {
    // The file grows by small writes; room for all of them at once saves copying it over.
    QByteArray bytes;
    bytes.reserve(qsizetype(job.entries.size()) * 250 + 100000);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Page size, margins and resolution must be set before DrawAllPages(), because paginate()
        // reads them; these margins leave 180 by 267 mm.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(600);
        writer.setTitle(QStringLiteral("%1 · %2").arg(PrintKindCaption(job.kind), job.title));
        writer.setCreator(QStringLiteral("Quarvelo"));
        const std::unique_ptr<PrintLayout> layout = MakePrintLayout(job);
        if (!DrawAllPages(*layout, writer, pageCount, cancel))
            return {};
    }
    buffer.close();
    return bytes;
}
