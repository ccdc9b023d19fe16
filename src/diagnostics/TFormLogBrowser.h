// SPDX-License-Identifier: GPL-2.0-or-later
// The log file browser of the browser panel: an embedded file panel starting in the user folder
// with the filters "Log files (.lgr)" and "Event logs (.evt)", whose open button reads
// "&Proceed". Proceed with exactly one file loads it into AnalysisFiles' log and posts the data
// log or event log message (".evt" in the name); with several files it only closes the panel.
// Cancel posts CloseSelection.
#pragma once

#include <QWidget>

class QFileDialog;

class TFormLogBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TFormLogBrowser(QWidget *parent = nullptr, const QString &startFolder = {});

    QFileDialog *filePanel() const { return m_panel; }

private:
    void proceed(const QStringList &files);
    void cancel();

    QFileDialog *m_panel;
};
