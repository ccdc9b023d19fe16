// SPDX-License-Identifier: GPL-2.0-or-later
// The help window: the HTML topics of the help folder, opened by context number, with the
// index as contents; links between topics are followed inside the window. Both programs use it.
#pragma once

#include <QWidget>

class QTextBrowser;

class TFormHelp : public QWidget
{
    Q_OBJECT
public:
    /// `title`: the window's caption (each program names its own help).
    explicit TFormHelp(const QString &helpFolder, QWidget *parent = nullptr,
                       const QString &title = QStringLiteral("Pellorin XP Help"));

    /// Shows the context's topic. A context without a topic shows the index, notes the missing
    /// topic in the operations log and answers false; so does a folder without any topic (the
    /// window then says so).
    bool showTopic(int context);
    QTextBrowser *browser() const { return m_browser; }
    QString currentTopic() const;

private:
    QString m_folder;
    QTextBrowser *m_browser;
};
