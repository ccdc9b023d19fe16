// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TFormNotification.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"

#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormNotification::TFormNotification(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Application log"));
    HelpContext::set(this, HelpTopics::kApplicationLog);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto makeButton = [this, bar](const QString &name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setText(hint);
        bar->addWidget(b);
        return b;
    };
    m_print = makeButton(QStringLiteral("Print"), QStringLiteral("Print application log..."),
                         QStyle::SP_FileDialogDetailedView);
    m_delete = makeButton(QStringLiteral("Delete"), QStringLiteral("Delete application log entry"),
                          QStyle::SP_DialogDiscardButton);
    m_erase = makeButton(QStringLiteral("Erase"), QStringLiteral("Clear application log."),
                         QStyle::SP_TrashIcon);
    m_save = makeButton(QStringLiteral("Save"), QStringLiteral("Save application log as..."),
                        QStyle::SP_DialogSaveButton);
    bar->addStretch();
    layout->addLayout(bar);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LogList"));
    layout->addWidget(m_list);

    connect(m_print, &QToolButton::clicked, this, &TFormNotification::printLog);
    connect(m_delete, &QToolButton::clicked, this, &TFormNotification::deleteEntry);
    connect(m_erase, &QToolButton::clicked, this, &TFormNotification::eraseLog);
    connect(m_save, &QToolButton::clicked, this, &TFormNotification::saveLog);
    refresh();
}

void TFormNotification::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void TFormNotification::refresh()
{
    m_list->clear();
    if (NotificationLog)
        m_list->addItems(NotificationLog->Entries);
}

void TFormNotification::deleteEntry()
{
    const int row = m_list->currentRow();
    if (row < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected())
        return;
    delete m_list->takeItem(row);
    if (NotificationLog)
        NotificationLog->DeleteEntry(row);
}

void TFormNotification::eraseLog()
{
    m_list->clear();
    if (NotificationLog)
        NotificationLog->Clear();
}

bool TFormNotification::saveListTo(const QString &path, QString *error) const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return TextFile::writeLines(path, lines, error);
}

void TFormNotification::saveLog()
{
    const QString folder = Pellorin ? Pellorin->UserFolder : QString();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save application log as..."),
                                                      folder, QStringLiteral("Text file (*.txt);;Any file (*.*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!saveListTo(path, &error))
        QMessageBox::warning(this, QStringLiteral("Application log"), error);
}

void TFormNotification::printLog()
{
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries << m_list->item(i)->text();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print application log..."));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A PDF target prints directly; a printer first shows the preview.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        PrintLog(&printer, entries);
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&entries](QPrinter *p) { PrintLog(p, entries); });
    preview.exec();
}

int TFormNotification::PrintLog(QPrinter *printer, const QStringList &entries)
{
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    const int dpiX = printer->logicalDpiX();
    const int dpiY = printer->logicalDpiY();
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QFont body(QStringLiteral("Arial"), 10);
    QFont title(QStringLiteral("Arial"), 14);
    title.setBold(true);
    const int line = QFontMetrics(body, printer).height();
    const int headerLines = 3 + 1 + 2;
    const int linesPerPage = std::max(headerLines + 3, page.height() / std::max(1, line));
    // A page holds body lines until fewer than three lines remain.
    const int bodyPerPage = std::max(1, linesPerPage - headerLines - 2);
    const int pages = std::max(1, int((entries.size() + bodyPerPage - 1) / bodyPerPage));
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    int index = 0;
    for (int n = 1; n <= pages; ++n) {
        if (n > 1)
            printer->newPage();
        int y = 3 * line;
        painter.setFont(body);
        painter.drawText(QRect(int(0.75 * dpiX), y, page.width(), line), Qt::AlignLeft, date);
        painter.setFont(title);
        painter.drawText(QRect(0, y, page.width(), QFontMetrics(title, printer).height()),
                         Qt::AlignHCenter, QStringLiteral("Application Log"));
        painter.setFont(body);
        painter.drawText(QRect(0, y, page.width() - int(0.5 * dpiX), line), Qt::AlignRight,
                         QStringLiteral("Page %1 of %2").arg(n).arg(pages));
        y += 3 * line;
        for (int k = 0; k < bodyPerPage && index < entries.size(); ++k, ++index) {
            painter.drawText(QRect(int(1.05 * dpiX), y, page.width() - int(1.05 * dpiX), line),
                             Qt::AlignLeft, entries[index]);
            y += line;
        }
    }
    Q_UNUSED(dpiY);
    painter.end();
    return pages;
}

bool TFormNotification::PrintLogToPdf(const QString &path, const QStringList &entries)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return PrintLog(&printer, entries) > 0;
}
