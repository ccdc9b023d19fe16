// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TCalDocumentView.h"

#include "foundation/Globals.h"
#include "foundation/RtfText.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"

#include <QFile>

TCalDocumentView::TCalDocumentView(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("PageText"));
    setReadOnly(true);
    // Links in a document are not followed, so clicking one never replaces the page.
    setOpenLinks(false);
}

QString TCalDocumentView::documentsFolder() { return Pellorin ? Pellorin->DocumentsFolder : QString(); }

bool TCalDocumentView::loadDocument(const QString &fileName, QString *error)
{
    // Only plain file names are looked up, inside the documents folder.
    const bool plainName = TextFile::isPlainName(fileName);
    // The folder ends with a separator, so the name is appended directly: "docs/" and
    // "AICalIntro.rtf" give "docs/AICalIntro.rtf".
    const QString path = documentsFolder() + fileName;
    QFile f(path);
    QString why;
    // A name that is not plain, a missing folder and a file that cannot be opened all give the
    // same "Cannot open" message.
    if (!plainName || documentsFolder().isEmpty() || !f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("Cannot open the document \"%1\".").arg(fileName);
    } else {
        QString parseError;
        const QString html = RtfText::toHtml(f.readAll(), &parseError);
        // Any parse error rejects the document, even when some HTML came back; the view keeps its
        // old text and name.
        if (!parseError.isEmpty()) {
            why = QStringLiteral("Cannot read the document \"%1\": %2").arg(fileName, parseError);
        } else {
            setHtml(html);
            // The name changes only on success, so documentName() always names the text being
            // shown.
            m_name = fileName;
            return true;
        }
    }
    if (error)
        *error = why;
    return false;
}
