// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ReportPainter.h"

#include "foundation/SafeSave.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace {
// Every position on the page is measured down from the paper's top edge, so the top margin is
// added before the header's three blank lines.
constexpr double kTopMargin = 0.25;    // inches above the header's blank lines
constexpr double kBottomMargin = 0.6;  // inches kept free at the foot of a page
constexpr int kBodyPointSize = 9;
constexpr double kLineSpacing = 1.15;  // line pitch as a multiple of the font's height

// Body cells, the date and the page number are all set in this font; only the title has its own.
QFont bodyFont(bool bold)
{
    QFont f(QStringLiteral("Arial"), kBodyPointSize);
    f.setBold(bold);
    return f;
}

// Works out the page geometry in device pixels once, from the device's layout, so that
// linesPerPage (which Paginate needs) and paintPage measure with the same line pitch. It paints
// through a painter the caller has already begun on the device.
class PagePainter
{
public:
    PagePainter(QPainter &painter, QPagedPaintDevice *device, const ReportDocument &doc)
        : m_painter(painter), m_device(device), m_doc(doc), m_dpiX(device->logicalDpiX()), m_dpiY(device->logicalDpiY())
    {
        const QPageLayout layout = device->pageLayout();
        const QRectF full = layout.fullRectPoints();
        // Layout sizes are in points, 1/72 inch: a page 612 points wide on a 300 dpi device is 612
        // / 72 * 300 = 2550 pixels.
        m_pageWidth = full.width() / 72.0 * m_dpiX;
        m_pageHeight = full.height() / 72.0 * m_dpiY;
        // the painter's origin is the printable area's corner; work from the paper's corner
        const QRectF paint = layout.paintRectPoints();
        m_painter.translate(-paint.left() / 72.0 * m_dpiX, -paint.top() / 72.0 * m_dpiY);
        // One body line's pitch; a picture's span is also a whole number of these pitches.
        m_line = QFontMetricsF(bodyFont(false), device).height() * kLineSpacing;
        QFont title(QStringLiteral("Arial"), doc.titlePointSize);
        title.setBold(true);
        m_titleFont = title;
        m_titleLine = QFontMetricsF(title, device).height() * kLineSpacing;
    }

    // Counts the body rows that fit between the margins below the header. It is at least 1, so
    // Paginate always gets a usable page even when the header fills it; a 900-pixel body with an
    // 18-pixel pitch gives 50.
    int linesPerPage() const
    {
        const double body = m_pageHeight - (kTopMargin + kBottomMargin) * m_dpiY - headerHeight();
        return std::max(1, int(std::floor(body / m_line)));
    }

    // n is 1-based, and lines holds indices into the document's body as Paginate listed them. y
    // runs down the page, each paintLine returning where the next line starts.
    void paintPage(int n, int pages, const QList<int> &lines)
    {
        double y = kTopMargin * m_dpiY + 3 * m_line;
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        // The date, the title and the page number share one baseline, three quarters of the way
        // down the title line.
        const double baseline = y + m_titleLine * 0.75;
        m_painter.setFont(bodyFont(false));
        m_painter.drawText(QPointF(0.75 * m_dpiX, baseline), date);
        const QString page = QStringLiteral("Page %1 of %2").arg(n).arg(pages);
        m_painter.drawText(QPointF(m_pageWidth - 1.0 * m_dpiX - QFontMetricsF(bodyFont(false), m_device).horizontalAdvance(page), baseline), page);
        m_painter.setFont(m_titleFont);
        const double titleWidth = QFontMetricsF(m_titleFont, m_device).horizontalAdvance(m_doc.title);
        m_painter.drawText(QPointF((m_pageWidth - titleWidth) / 2, baseline), m_doc.title);
        y += m_titleLine;
        for (const ReportLine &l : m_doc.pageHeader)
            y = paintLine(l, y);
        for (int index : lines)
            y = paintLine(m_doc.lines.at(index), y);
    }

private:
    // Must add up the same space paintPage uses above the body: three blank lines, the title line
    // and one pitch per header line.
    double headerHeight() const { return 3 * m_line + m_titleLine + m_doc.pageHeader.size() * m_line; }

    double paintLine(const ReportLine &l, double y)
    {
        if (l.kind == ReportLine::Kind::Picture)
            return paintPicture(l, y);
        const QFont font = bodyFont(l.kind == ReportLine::Kind::Bold);
        const QFontMetricsF fm(font, m_device);
        m_painter.setFont(font);
        const double baseline = y + fm.ascent();
        for (const ReportCell &c : l.cells) {
            QString text = c.text;
            // A positive maxWidth shortens the text before it is aligned, so a right or decimal
            // anchor is placed against the shortened text.
            if (c.maxWidth > 0)
                text = fm.elidedText(text, Qt::ElideRight, c.maxWidth * m_dpiX);
            const double anchor = c.x * m_dpiX;
            double x = anchor;
            switch (c.align) {
            case ReportCell::Align::Left:
                break;
            case ReportCell::Align::Right:
                x = anchor - fm.horizontalAdvance(text);
                break;
            // On a 100 dpi device, "12.50" anchored at 5.5 in starts at 550 minus the width of
            // "12", so its point lands at 550. "125" has no point and ends at 550.
            case ReportCell::Align::Decimal: {
                const qsizetype point = text.indexOf(u'.');
                x = anchor - fm.horizontalAdvance(point < 0 ? text : text.left(point));
                break;
            }
            case ReportCell::Align::Center:
                x = (m_pageWidth - fm.horizontalAdvance(text)) / 2;
                break;
            }
            m_painter.drawText(QPointF(x, baseline), text);
            if (!c.suffix.isEmpty())
                m_painter.drawText(QPointF(x + fm.horizontalAdvance(text + u' '), baseline), c.suffix);
        }
        return y + m_line;
    }

    double paintPicture(const ReportLine &l, double y)
    {
        // Uses the same clamp as Paginate, so the height painted is the height the page was
        // planned for.
        const int span = std::clamp(l.span, 1, linesPerPage());
        const double height = span * m_line;
        if (!l.picture.isNull()) {
            // Fits both the width limit and the span's height while keeping proportions, then
            // centres the image across the page and within the span. A null picture still takes
            // its height.
            QSizeF size = QSizeF(l.picture.size()).scaled(QSizeF(l.pictureWidth * m_dpiX, height), Qt::KeepAspectRatio);
            const QRectF target(QPointF((m_pageWidth - size.width()) / 2, y + (height - size.height()) / 2), size);
            m_painter.save();
            m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
            m_painter.drawImage(target, l.picture);
            m_painter.restore();
        }
        return y + height;
    }

    QPainter &m_painter;
    QPagedPaintDevice *m_device;
    const ReportDocument &m_doc;
    double m_dpiX;
    double m_dpiY;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_line = 0;
    double m_titleLine = 0;
    QFont m_titleFont;
};
} // namespace

QList<QList<int>> ReportPainter::Paginate(const ReportDocument &doc, int linesPerPage)
{
    // Starts with one empty page, so a document with no body lines still yields one page.
    QList<QList<int>> pages{{}};
    int remaining = linesPerPage;
    int heading = -1; // the table heading in force, printed again on the pages its table goes on to
    for (int i = 0; i < doc.lines.size(); ++i) {
        const ReportLine &l = doc.lines.at(i);
        if (l.kind == ReportLine::Kind::PageBreak) {
            heading = -1;
            // A break on a page that is still empty opens no new page, so a break at the top or
            // two breaks in a row leave no blank page.
            if (!pages.last().isEmpty()) {
                pages.append(QList<int>());
                remaining = linesPerPage;
            }
            continue;
        }
        if (l.kind == ReportLine::Kind::Blank && pages.last().isEmpty())
            continue;
        const int span = std::clamp(l.span, 1, linesPerPage);
        // With 10 lines per page and 2 remaining, a heading with keepLines 3 moves to a new page.
        // The demand is capped at a full page, so a line asking for more still lands on a fresh
        // page rather than pushing forever.
        if (!pages.last().isEmpty() && remaining < std::min(std::max(l.keepLines, span), linesPerPage)) {
            pages.append(QList<int>());
            remaining = linesPerPage;
            // A blank line that would open a page is dropped.
            if (l.kind == ReportLine::Kind::Blank)
                continue;
            // Reprints the heading in force above a continuing row, using one line. This is
            // skipped when the line is itself a heading or fills the whole page.
            if (heading >= 0 && !l.repeatsOnNewPage && span < linesPerPage) {
                pages.last().append(heading);
                --remaining;
            }
        }
        if (l.repeatsOnNewPage)
            heading = i;
        pages.last().append(i);
        remaining -= span;
    }
    // Drops a trailing page that only a final page break opened.
    if (pages.size() > 1 && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

int ReportPainter::Paint(QPagedPaintDevice *device, const ReportDocument &doc)
{
    QPainter painter;
    if (!device || !painter.begin(device))
        return 0;
    PagePainter pagePainter(painter, device, doc);
    // The page count is fixed before any painting, so every "Page n of m" shows the final total.
    const QList<QList<int>> pages = Paginate(doc, pagePainter.linesPerPage());
    for (int n = 0; n < pages.size(); ++n) {
        // The device starts with its first page, so newPage is called only between pages.
        if (n > 0)
            device->newPage();
        pagePainter.paintPage(n + 1, int(pages.size()), pages.at(n));
    }
    painter.end();
    return int(pages.size());
}

bool ReportPainter::WritePdf(const QString &path, const ReportDocument &doc, const QPageLayout &layout, int *pages,
                             QString *error)
{
    int painted = 0;
    // painted in memory, then saved by the save rule: a failed run leaves any earlier file of
    // that name as it was
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        // The writer lives only within this block, so it is finished with the buffer before the
        // buffer's bytes are saved.
        QPdfWriter writer(&file);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Pellorin XP"));
        if (layout.isValid())
            writer.setPageLayout(layout);
        painted = Paint(&writer, doc);
    }
    if (pages)
        *pages = painted;
    // Nothing is saved when no page was painted, so the file on disk is left alone.
    if (painted <= 0) {
        if (error)
            *error = QStringLiteral("The report could not be painted.");
        return false;
    }
    return SafeSave::writeBytes(path, file.data(), error);
}
