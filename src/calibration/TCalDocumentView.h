// SPDX-License-Identifier: GPL-2.0-or-later
// The page text of a calibration wizard: a rich-text document from the installation's
// documents folder, shown read-only.
#pragma once

#include <QTextBrowser>

class TCalDocumentView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TCalDocumentView(QWidget *parent = nullptr);

    /// Loads the document by file name from the documents folder. On failure the view keeps
    /// its text and `error` says why ("Cannot open the document ...").
    bool loadDocument(const QString &fileName, QString *error = nullptr);
    QString documentName() const { return m_name; }

    /// The documents folder (the application context's, with a trailing separator).
    static QString documentsFolder();

private:
    QString m_name;
};
