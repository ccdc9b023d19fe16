// SPDX-License-Identifier: GPL-2.0-or-later
// Paints a report document on a paged device - the printer, its preview or a PDF file - so all
// three show the same pages. Positions are inches from the paper's left edge on whatever paper
// the device has. Every page starts with the header: three blank lines, the date at 0.75 in,
// the title centred in bold Arial and "Page n of m" ending 1 in before the right edge, then the
// document's own header lines.
#pragma once

#include "app/core/ReportDocument.h"

#include <QList>

class QPagedPaintDevice;
class QPageLayout;
class QString;

class ReportPainter
{
public:
    /// Line indices of the document's body on each page, for a page with room for
    /// `linesPerPage` body lines. A page break line, or a line whose keepLines or span no longer fit,
    /// starts a new page; blank lines at the top of a page are dropped; a table heading
    /// (repeatsOnNewPage) is listed again first on the pages its table continues on. At least one page.
    static QList<QList<int>> Paginate(const ReportDocument &doc, int linesPerPage);
    /// Paints every page; answers the number of pages, 0 when the device cannot be painted on.
    static int Paint(QPagedPaintDevice *device, const ReportDocument &doc);
    /// The document as a PDF file on `layout`'s paper (the default page size when it is not
    /// valid), replaced atomically; false (an earlier file kept) when it cannot be written.
    /// `pages` receives the number of pages.
    static bool WritePdf(const QString &path, const ReportDocument &doc, const QPageLayout &layout, int *pages = nullptr,
                         QString *error = nullptr);
};
