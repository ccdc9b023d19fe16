// SPDX-License-Identifier: GPL-2.0-or-later
// A printed report before it meets a page: its title, the lines repeated at the top of every
// page, and its body lines. Every position is in inches from the paper's left edge, so the same
// document fits any page size; ReportPainter breaks it into pages and paints it.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct ReportCell
{
    enum class Align {
        Left,    ///< text starts at x
        Right,   ///< text ends at x
        Decimal, ///< the decimal point stands at x (a number without one ends at x)
        Center,  ///< centred on the page; x is not used
    };
    QString text;
    double x = 0.0;
    Align align = Align::Left;
    /// Drawn after the text, one blank apart (the units of a value).
    QString suffix;
    /// Widest extent in inches before the text is cut with an ellipsis; 0 for no limit.
    double maxWidth = 0.0;

    static ReportCell at(const QString &text, double x, Align align = Align::Left, double maxWidth = 0.0)
    {
        ReportCell c;
        c.text = text;
        c.x = x;
        c.align = align;
        c.maxWidth = maxWidth;
        return c;
    }
};

struct ReportLine
{
    enum class Kind {
        Plain,     ///< cells in the body font
        Bold,      ///< cells in the bold body font (headings, column titles)
        Blank,     ///< an empty line
        PageBreak, ///< the next line starts a new page
        Picture,   ///< `picture`, centred on the page, `span` body lines high
    };
    Kind kind = Kind::Plain;
    QList<ReportCell> cells;
    /// A picture line's image: scaled to `span` lines' height and at most `pictureWidth` inches
    /// wide, its proportions kept.
    QImage picture;
    double pictureWidth = 6.0;
    /// Body lines the line takes on its page: 1, or a picture's height. A line never starts on a
    /// page where fewer remain (a picture higher than a page is shrunk to the page).
    int span = 1;
    /// A table's heading: printed again at the top of every further page its table goes on to,
    /// until the next such heading or a page break.
    bool repeatsOnNewPage = false;
    /// At least this many lines must remain on the page for this line to start there
    /// (a heading keeps its first register line with it).
    int keepLines = 1;
};

struct ReportDocument
{
    QString title;
    /// Title font size in points (bold Arial).
    int titlePointSize = 14;
    /// Lines printed under the title on every page (the register contents' tag and columns).
    QList<ReportLine> pageHeader;
    QList<ReportLine> lines;
    /// Problems met while the document was made (a missing label file); the report is still
    /// complete, but the user is told.
    QStringList warnings;
};
