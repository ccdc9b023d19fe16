// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/ReportPreview.h"

#include "app/UserPrompt.h"
#include "app/core/ReportPainter.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

ReportPreview::ReportPreview(ReportDocument doc, QWidget *parent) : QPrintPreviewDialog(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_doc.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { m_pages = ReportPainter::Paint(printer, m_doc); });
    m_saveAsPdf = new QAction(QStringLiteral("Save as PDF"), this);
    m_saveAsPdf->setObjectName(QStringLiteral("SaveAsPdf"));
    m_saveAsPdf->setToolTip(QStringLiteral("Save the report as a PDF file"));
    connect(m_saveAsPdf, &QAction::triggered, this, &ReportPreview::saveAsPdf);
    if (auto *bar = findChild<QToolBar *>())
        bar->addAction(m_saveAsPdf);
    else
        addAction(m_saveAsPdf);
}

QPrintPreviewWidget *ReportPreview::previewWidget() const { return findChild<QPrintPreviewWidget *>(); }

void ReportPreview::saveAsPdf()
{
    UserPrompt::FileRequest request;
    request.mode = UserPrompt::FileMode::Save;
    request.caption = QStringLiteral("Save as PDF");
    request.folder = Pellorin ? Pellorin->UserFolder : QString();
    request.filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
    QString path = UserPrompt::chooseFile(this, request);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString reason;
    if (!ReportPainter::WritePdf(path, m_doc, printer()->pageLayout(), nullptr, &reason))
        UserPrompt::error(this, QStringLiteral("The report could not be saved as %1.\n%2").arg(path, reason));
}
