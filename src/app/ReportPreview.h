// SPDX-License-Identifier: GPL-2.0-or-later
// The preview of a printed report: the platform's print preview with its printer choice and
// "Print" button, and "Save as PDF" beside it. The printer, the preview and the PDF file are
// all painted by ReportPainter from the same document.
#pragma once

#include "app/core/ReportDocument.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;

class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    ReportPreview(ReportDocument doc, QWidget *parent = nullptr);

    const ReportDocument &document() const { return m_doc; }
    QAction *saveAsPdfAction() const { return m_saveAsPdf; }
    QPrintPreviewWidget *previewWidget() const;
    /// Pages the last painting produced.
    int paintedPages() const { return m_pages; }

public slots:
    /// Asks for a file name and writes the report there as PDF, on the printer's paper size.
    void saveAsPdf();

private:
    ReportDocument m_doc;
    QAction *m_saveAsPdf = nullptr;
    int m_pages = 0;
};
