#pragma once

#include "ui/printjob.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <map>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// The pages of one kind of print, laid out for one paint device and drawn one at a time, so
// that the preview, a printer and a PDF show the same pages. Laying out measures the texts
// for the device; it may run on any thread, and so may drawing.
//
// Everything is in the device's own units; sizes are given in points or millimetres and
// turned into those once.
class PrintLayout {
public:
    explicit PrintLayout(const PrintJob& job) : m_job(job) {}
    virtual ~PrintLayout() = default;
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;

    // Lays every page out for the device's page size and resolution.
    void paginate(const QPaintDevice& device);
    int pageCount() const { return m_pageCount; }
    // Draws one page (0-based) with the painter open on the device given to paginate.
    void drawPage(QPainter& painter, int page) const;

    const PrintJob& job() const { return m_job; }

protected:
    // What each kind lays out and draws within body(); returns the number of pages.
    virtual int layOut() = 0;
    virtual void drawBody(QPainter& painter, int page) const = 0;
    // The heading at the top of every page.
    virtual QString heading() const;

    double pt(double points) const { return points * m_dpi / 72.0; }
    double mm(double millimetres) const { return pt(millimetres * 72.0 / 25.4); }
    QRectF body() const { return m_body; }
    QRectF page() const { return m_page; }
    const QPaintDevice& device() const { return *m_device; }

    QFont font(double points, bool bold = false) const;
    // The metrics of a font on the device, measured once.
    const QFontMetricsF& metrics(const QFont& font) const;
    double lineHeight(const QFont& font) const;
    // The lines a text takes in a given width: broken between words, within a word only when
    // one word alone is wider. Never empty (an empty text takes one empty line).
    // widths, when given, receives the width of each line, which centring them needs.
    QStringList wrap(const QString& text, const QFont& font, double width,
                     QVector<double>* widths = nullptr) const;
    // Draws lines from the top of the rectangle, aligned left, right or centred (by the
    // widths wrap gave, when given; else measured again).
    void drawLines(QPainter& painter, const QStringList& lines, const QFont& font,
                   const QRectF& box, Qt::Alignment align = Qt::AlignLeft,
                   const QVector<double>* widths = nullptr) const;

private:
    const PrintJob& m_job;
    const QPaintDevice* m_device = nullptr;
    double m_dpi = 72;
    QRectF m_page;
    QRectF m_body;
    int m_pageCount = 0;
    mutable std::map<std::pair<int, bool>, QFontMetricsF> m_metrics;
};

// The layout of the job's kind.
std::unique_ptr<PrintLayout> MakePrintLayout(const PrintJob& job);

// Lays the job out on the writer's device and draws every page on it; false when *cancel
// turned true on the way. pageCount receives the number of pages drawn.
bool DrawAllPages(PrintLayout& layout, QPagedPaintDevice& device, int* pageCount = nullptr,
                  const std::atomic_bool* cancel = nullptr);

// The job as a PDF on A4, its texts as text with the fonts embedded; empty when cancelled.
QByteArray RenderPdf(const PrintJob& job, int* pageCount = nullptr,
                     const std::atomic_bool* cancel = nullptr);
