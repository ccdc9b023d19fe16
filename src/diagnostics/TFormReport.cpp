// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormReport.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/DiagnosticsIcon.h"
#include "diagnostics/ReportChart.h"
#include "foundation/SafeSave.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <pwd.h>
#include <unistd.h>

namespace {
// entryValue cuts valve data texts to this many characters.
constexpr int kValueLength = 17; ///< characters of a valve data text in the report

// One line of the valve section. A non-null group starts a new underlined heading above the line.
struct ValveEntry
{
    const char *group;
    const char *caption;
    // Negative slots encode a gain index: -1 is gains[0] and -4 is gains[3].
    int slot; ///< valve data slot, or -1 - gain index
};

// Array order is the print order, and each non-null group opens its section.
const ValveEntry kValveEntries[] = {
    {"Actuator Information", "Actuator Size", 11},
    {nullptr, "Spring Type", 13},
    {nullptr, "Fail Position", 12},
    {nullptr, "Air Action", 14},
    {"Trim Information", "Number/Size", 0},
    {nullptr, "Characteristic", 1},
    {nullptr, "Trim Type", 2},
    {nullptr, "Packing Style", 8},
    {"Body Information", "Model", 4},
    {nullptr, "Body Size", 6},
    {nullptr, "Body Material", 7},
    {nullptr, "Flow Direction", 5},
    {nullptr, "Pressure Class", 3},
    {"Positioner Information", "Embedded Software Version", 16},
    {nullptr, "Proportional Gain", -1},
    {nullptr, "Static Gain", -2},
    {nullptr, "Error Gain", -3},
    {nullptr, "Null Offset", -4},
};

// For example, slot -3 becomes index 2, the error gain. A non-negative slot beyond valveData gives
// an empty text through value().
QString entryValue(const SignatureReportItems &items, int slot)
{
    if (slot < 0)
        return QString::number(items.gains[static_cast<size_t>(-1 - slot)]);
    return items.valveData.value(slot).left(kValueLength);
}

// Starts from the painter's current font and changes only family, size, weight and underline.
QFont fontOf(const QPainter &painter, qreal points, bool bold, bool underline = false)
{
    QFont f = painter.font();
    f.setFamily(QStringLiteral("Helvetica"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// An empty path gives empty text instead of going through QFileInfo.
QString baseName(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}
} // namespace

// The paint rectangle, moved to the origin, plus the scale from points to device pixels. At 300
// dpi, pt is 300/72 ≈ 4.17, so a 13-pt line is about 54 pixels.
struct TFormReport::Page
{
    QRectF rect; ///< device pixels
    qreal pt;    ///< device pixels per point
};

// The user name is read once, when the report is constructed.
TFormReport::TFormReport(const QString &title)
    : m_title(title), m_userName(systemUserName())
{
}

TFormReport::~TFormReport() = default;

// The effective user is looked up with getpwuid_r in a 512-byte buffer. A failed lookup or an
// empty name falls back to LOGNAME, USER and USERNAME in that order, then "unknown".
QString TFormReport::systemUserName()
{
    // the account's name from the user database, else the login's environment
    char buffer[512];
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char *name : {"LOGNAME", "USER", "USERNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("unknown");
}

// The name list always starts with the first file's name. The second name is added only when the
// second item set is not empty.
void TFormReport::setFiles(const SignatureReportItems &first, const SignatureReportItems &second)
{
    m_first = first;
    m_second = second;
    m_fileNames = {first.fileName};
    if (!second.isEmpty())
        m_fileNames << second.fileName;
}

// The charts are held as QPointer entries, so paint skips any chart destroyed after this call.
void TFormReport::setCharts(const QList<AnalysisChartView *> &charts)
{
    m_charts.clear();
    for (AnalysisChartView *c : charts)
        m_charts.append(c);
}

void TFormReport::setTable(const QString &caption, const QList<QStringList> &rows)
{
    m_tableCaption = caption;
    m_table = rows;
}

// The full report is Letter portrait and a single-graph page is Letter landscape, both with
// 36-point (half-inch) margins.
QPageLayout TFormReport::pageLayout(bool full)
{
    return QPageLayout(QPageSize(QPageSize::Letter), full ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

// Builds one row per kValveEntries entry. A second value column is added only when a second file
// is present.
QList<TFormReport::ValveRow> TFormReport::valveRows() const
{
    QList<ValveRow> rows;
    for (const ValveEntry &e : kValveEntries) {
        ValveRow row{e.group ? QString::fromLatin1(e.group) : QString(), QString::fromLatin1(e.caption), {}};
        row.values << entryValue(m_first, e.slot);
        if (!m_second.isEmpty())
            row.values << entryValue(m_second, e.slot);
        rows.append(row);
    }
    return rows;
}

// Paints the title, page label, logo and two columns of caption/value pairs. It returns the y 12
// points below the separator line, where the caller continues.
qreal TFormReport::paintHeader(QPainter &painter, const Page &page, int number, const QString &tagCaption) const
{
    const QRectF r = page.rect;
    const qreal pt = page.pt;
    const qreal line = 13 * pt;
    const bool second = !m_second.isEmpty();
    // title and page label on the first line, the logo at the right
    const qreal logo = 40 * pt;
    painter.drawPixmap(QRectF(r.right() - logo, r.top(), logo, logo).toRect(), DiagnosticsIcon::icon().pixmap(256));
    painter.setFont(fontOf(painter, 16, true));
    painter.drawText(QRectF(r.left(), r.top(), r.width(), 20 * pt), Qt::AlignHCenter | Qt::AlignTop, m_title);
    painter.setFont(fontOf(painter, 9, true));
    painter.drawText(QRectF(r.left(), r.top(), r.width() / 3, line), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Page %1").arg(number));

    // caption / value pairs in two columns
    struct Pair
    {
        QString caption, value;
    };
    const QDateTime now = QDateTime::currentDateTime();
    QList<Pair> left = {{QStringLiteral("User Name"), m_userName},
                        {tagCaption, m_first.tag},
                        {QStringLiteral("Description"), m_first.typeDescription},
                        {QStringLiteral("Filename"), baseName(m_fileNames.value(0))}};
    QList<Pair> right = {{QStringLiteral("Report Date/Time"),
                          QLocale().toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ")
                              + QLocale().toString(now.time(), QLocale::ShortFormat)}};
    // The second file's tag and description appear in the right column only when a second file was
    // set.
    if (second)
        right << Pair{tagCaption + QStringLiteral(" #2"), m_second.tag}
              << Pair{QStringLiteral("Description #2"), m_second.typeDescription};
    // File names from index 1 on are numbered from 2, so two files give one "Filename #2" row.
    for (int i = 1; i < m_fileNames.size(); ++i)
        right << Pair{QStringLiteral("Filename #%1").arg(i + 1), baseName(m_fileNames.at(i))};
    const qreal top = r.top() + 24 * pt;
    const qreal captionWidth = 100 * pt;
    // The width left of the logo is split into two equal columns, and each value fills its column
    // minus the caption and a 6-point gap.
    const qreal half = (r.width() - logo) / 2;
    auto drawPairs = [&](const QList<Pair> &pairs, qreal x) {
        qreal y = top;
        for (const Pair &p : pairs) {
            painter.setFont(fontOf(painter, 9, true));
            painter.drawText(QRectF(x, y, captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter, p.caption);
            painter.setFont(fontOf(painter, 9, false));
            painter.drawText(QRectF(x + captionWidth, y, half - captionWidth - 6 * pt, line),
                             Qt::AlignLeft | Qt::AlignVCenter, p.value);
            y += line;
        }
        return y;
    };
    // The separator goes under whichever column ends lower.
    const qreal bottom = std::max(drawPairs(left, r.left()), drawPairs(right, r.left() + half));
    painter.setPen(QPen(Qt::black, 1 * pt));
    painter.drawLine(QPointF(r.left(), bottom + 4 * pt), QPointF(r.right(), bottom + 4 * pt));
    return bottom + 12 * pt;
}

// Prints the tag name header, then every valve row under its group headings. It returns the y one
// blank line below the last row.
qreal TFormReport::paintValveData(QPainter &painter, const Page &page, qreal top) const
{
    const QRectF r = page.rect;
    const qreal pt = page.pt;
    const qreal line = 13 * pt;
    const qreal valueX = r.left() + 200 * pt;
    const qreal columnWidth = 130 * pt;
    qreal y = top;
    painter.setFont(fontOf(painter, 10, true));
    painter.drawText(QRectF(valueX, y, columnWidth, line), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tag Name"));
    if (!m_second.isEmpty())
        painter.drawText(QRectF(valueX + columnWidth, y, columnWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Tag Name #2"));
    y += line;
    painter.setFont(fontOf(painter, 10, false));
    painter.drawText(QRectF(valueX, y, columnWidth, line), Qt::AlignLeft | Qt::AlignVCenter, m_first.tag);
    if (!m_second.isEmpty())
        painter.drawText(QRectF(valueX + columnWidth, y, columnWidth, line), Qt::AlignLeft | Qt::AlignVCenter, m_second.tag);
    y += line;
    for (const ValveRow &row : valveRows()) {
        if (!row.group.isEmpty()) {
            // A group heading adds half a line of space and then its own line.
            y += line / 2;
            painter.setFont(fontOf(painter, 10, true, true));
            painter.drawText(QRectF(r.left(), y, valueX - r.left(), line), Qt::AlignLeft | Qt::AlignVCenter, row.group);
            y += line;
        }
        painter.setFont(fontOf(painter, 10, false));
        const QString caption = row.caption + u' ';
        const qreal captionX = r.left() + 12 * pt;
        painter.drawText(QRectF(captionX, y, valueX - captionX, line), Qt::AlignLeft | Qt::AlignVCenter, caption);
        // dotted leader from the caption to the value column
        const qreal dotsFrom = captionX + painter.fontMetrics().horizontalAdvance(caption);
        const qreal dot = painter.fontMetrics().horizontalAdvance(u'.');
        // Fills with dots from the end of the caption to 6 points before the value column. For
        // example, a 60-pixel gap with 5-pixel dots gives 12 dots. The dot > 0 test avoids
        // dividing by zero.
        const int dots = dot > 0 ? static_cast<int>((valueX - 6 * pt - dotsFrom) / dot) : 0;
        if (dots > 0)
            painter.drawText(QRectF(dotsFrom, y, valueX - dotsFrom, line), Qt::AlignLeft | Qt::AlignVCenter,
                             QString(dots, u'.'));
        for (int c = 0; c < row.values.size(); ++c)
            painter.drawText(QRectF(valueX + c * columnWidth, y, columnWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                             row.values.at(c));
        y += line;
    }
    return y + line;
}

// Prints the caption, then the rows with the first row in bold. It returns the y below the last
// row.
qreal TFormReport::paintTable(QPainter &painter, const Page &page, qreal top) const
{
    const QRectF r = page.rect;
    const qreal pt = page.pt;
    const qreal line = 12 * pt;
    qreal y = top;
    painter.setFont(fontOf(painter, 10, true, true));
    painter.drawText(QRectF(r.left(), y, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, m_tableCaption);
    y += line * 1.3;
    // each column as wide as its widest text, all narrowed together when the page is too narrow
    QList<qreal> widths;
    for (int i = 0; i < m_table.size(); ++i) {
        painter.setFont(fontOf(painter, 8, i == 0));
        for (int c = 0; c < m_table[i].size(); ++c) {
            if (widths.size() <= c)
                widths.append(0);
            // Each column is as wide as its widest text plus 8 points, measured in the same font
            // each row is drawn with.
            widths[c] = std::max(widths[c], painter.fontMetrics().horizontalAdvance(m_table[i][c]) + 8 * pt);
        }
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // For example, columns totalling 1000 pixels on an 800-pixel page are all scaled by 0.8.
    const qreal shrink = total > r.width() ? r.width() / total : 1.0;
    for (int i = 0; i < m_table.size(); ++i) {
        painter.setFont(fontOf(painter, 8, i == 0));
        qreal x = r.left();
        for (int c = 0; c < m_table[i].size(); ++c) {
            painter.drawText(QRectF(x, y, widths[c] * shrink, line), Qt::AlignLeft | Qt::AlignVCenter, m_table[i][c]);
            x += widths[c] * shrink;
        }
        y += line;
    }
    return y;
}

// The height below top is split evenly among the charts, each drawn its share minus a 6-point gap.
// For example, 3 charts in 900 pixels get 300 each and are drawn 300 - gap tall.
void TFormReport::paintCharts(QPainter &painter, const Page &page, qreal top, const QList<AnalysisChartView *> &charts) const
{
    if (charts.isEmpty())
        return;
    const qreal gap = 6 * page.pt;
    const qreal each = (page.rect.bottom() - top) / charts.size();
    qreal y = top;
    for (AnalysisChartView *chart : charts) {
        ReportChart::paint(*chart->chart(), painter, QRectF(page.rect.left(), y, page.rect.width(), each - gap), page.pt);
        y += each;
    }
}

// Charts that have been destroyed are dropped first, so graph indexes count only the live ones.
// The error text shows the 0-based graph as 1-based.
bool TFormReport::paint(QPagedPaintDevice &device, bool full, int graph, QString *error) const
{
    QList<AnalysisChartView *> charts;
    for (const QPointer<AnalysisChartView> &c : m_charts)
        if (c)
            charts.append(c);
    if (!full && (graph < 0 || graph >= charts.size())) {
        if (error)
            *error = QStringLiteral("The report has no graph #%1.").arg(graph + 1);
        return false;
    }
    device.setPageLayout(pageLayout(full));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not start the report.");
        return false;
    }
    // A device that reports no logical dpi falls back to 72, which makes pt exactly 1.
    const int dpi = device.logicalDpiX() > 0 ? device.logicalDpiX() : 72;
    Page page{device.pageLayout().paintRectPixels(dpi), dpi / 72.0};
    // The painter's origin is the top-left of the paintable area inside the margins, so every
    // coordinate is measured from (0, 0).
    page.rect.moveTopLeft(QPointF(0, 0));
    if (full) {
        qreal y = paintHeader(painter, page, 1, QStringLiteral("Tag Name"));
        y = paintValveData(painter, page, y);
        int number = 1;
        if (!m_table.isEmpty()) {
            // Estimates the table at its rows plus 2 lines of 12 points. For example, 10 rows need
            // 144 points. If that does not fit below the valve data, the table gets a new page
            // with a new header.
            const qreal needed = (m_table.size() + 2) * 12 * page.pt;
            if (y + needed > page.rect.bottom()) {
                device.newPage();
                y = paintHeader(painter, page, ++number, QStringLiteral("Tag Name"));
            }
            paintTable(painter, page, y);
        }
        // The charts always get their own last page, whose header uses m_graphTagCaption for the
        // tag caption.
        device.newPage();
        y = paintHeader(painter, page, ++number, m_graphTagCaption);
        paintCharts(painter, page, y, charts);
    } else {
        const qreal y = paintHeader(painter, page, 1, QStringLiteral("Tag Name"));
        paintCharts(painter, page, y, {charts.at(graph)});
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The printer could not finish the report.");
        return false;
    }
    return true;
}

// The writer's scope closes before the buffer's bytes are handed to SafeSave. Either a paint
// failure or a save failure leaves its reason in error.
bool TFormReport::writePdf(const QString &path, bool full, int graph, QString *error) const
{
    // painted in memory, then saved by the save rule (regular files only, never through a link)
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Diagnostics"));
        writer.setTitle(m_title);
        painted = paint(writer, full, graph, &reason);
    }
    if (painted && SafeSave::writeBytes(path, buffer.data(), &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}
