// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program's main window ("Analysis"). Its creation creates the application
// context (when the process has none), sets the menu bar font and the help file; its
// destruction frees the context it created. The tree "Choices" leads to the selection screens,
// looked up by name in the ScreenRegistry; a name this build lacks shows the registry's message.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class TFormSignatureAnalysis : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormSignatureAnalysis(QWidget *parent = nullptr);
    ~TFormSignatureAnalysis() override;

    QTreeWidget *choices() const { return m_choices; }
    /// The file the help command opens.
    QString helpFile() const { return m_helpFile; }
    /// Name of the selection screen shown in the browser panel; empty when none.
    QString selectionScreenName() const { return m_selectionName; }
    QWidget *selectionScreen() const { return m_selection; }

    /// Node n of the analysis tree in display order: 1 process, 3 valve, 4 friction, 5 logs.
    void chooseNode(int n);

public slots:
    void showHelp();

private:
    void showSelection(const QString &name);

    bool m_ownsContext = false;
    QString m_helpFile;
    QString m_selectionName;
    QTreeWidget *m_choices;
    QWidget *m_browserPanel;
    QPointer<QWidget> m_selection;
    QList<QTreeWidgetItem *> m_nodes;
};
