// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/FluidTablePrinter.h"

#include "fluids/core/FluidColumns.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

int FluidTablePrinter::Print(QPrinter *printer, const QList<QStringList> &rows)
{
    // The orientation is set before painting begins, so the paint rectangle read below is already
    // the landscape one.
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    // When painting cannot begin, 0 pages are returned, which PrintToPdf reports as false.
    if (!painter.begin(printer))
        return 0;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QFont body(QStringLiteral("Arial"), 9);
    QFont bold = body;
    bold.setBold(true);
    QFont title(QStringLiteral("Arial"), 14);
    title.setBold(true);
    // A line is a quarter taller than the body font: a height of 40 pixels gives 50.
    const int line = QFontMetrics(body, printer).height() * 5 / 4;
    const int titleHeight = QFontMetrics(title, printer).height();
    const int top = titleHeight + 2 * line;        // title, gap, column heads
    const int bottom = 2 * line;                   // footer
    const int perPage = std::max(1, (page.height() - top - bottom) / line - 1);
    // This is a rounded-up division with at least one page: 27 rows at 13 per page give 3 pages,
    // and no rows still give a page with heads only.
    const int pages = std::max(1, int((rows.size() + perPage - 1) / perPage));
    // column positions: the name takes 1.6 shares, each value one
    const double share = page.width() / (1.6 + (FluidColumns::kCount - 1));
    auto columnRect = [&](int c, int y) {
        // Column c after the name starts at (1.6 + c - 1) shares, so column 1 starts at 320 in
        // that example; every rectangle is 4 pixels narrower than its share to leave a gap.
        const int x = c == 0 ? 0 : int((1.6 + (c - 1)) * share);
        const int w = c == 0 ? int(1.6 * share) : int(share);
        return QRect(x, y, w - 4, line);
    };
    // The date is taken once, so every page shows the same date.
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    int index = 0;
    // index is not reset per page, so each page continues from the first row the page before did
    // not print.
    for (int n = 1; n <= pages; ++n) {
        if (n > 1)
            printer->newPage();
        painter.setFont(body);
        // The date, page number and title share one band at the top, aligned left, right and
        // centred.
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, date);
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page ") + QString::number(n) + QStringLiteral(" of ") + QString::number(pages));
        painter.setFont(title);
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Fluids Table"));
        int y = titleHeight + line;
        painter.setFont(bold);
        for (int c = 0; c < FluidColumns::kCount; ++c)
            painter.drawText(columnRect(c, y), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             FluidColumns::reportHeaders()[c]);
        // The rule is drawn along the bottom edge of the heads' line.
        painter.drawLine(0, y + line, page.width(), y + line);
        y += line;
        painter.setFont(body);
        for (int k = 0; k < perPage && index < rows.size(); ++k, ++index) {
            const QStringList &cells = rows[index];
            // Cells beyond kCount are not printed, and a short row leaves its remaining columns
            // blank.
            for (int c = 0; c < FluidColumns::kCount && c < cells.size(); ++c)
                painter.drawText(columnRect(c, y), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                 cells[c].trimmed());
            y += line;
        }
        // The footer takes the last line of the paint rectangle on every page.
        painter.drawText(QRect(0, page.height() - line, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Printed by Pellorin XP"));
    }
    painter.end();
    return pages;
}

bool FluidTablePrinter::PrintToPdf(const QString &path, const QList<QStringList> &rows)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Any page count above 0 counts as success.
    return Print(&printer, rows) > 0;
}
