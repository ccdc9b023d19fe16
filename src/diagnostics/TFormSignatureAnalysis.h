// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program's main window ("Analysis"). Its creation creates the application context
// (when the process has none), sets the menu bar font and the help file; its destruction frees
// the context it created and the file objects still held.
//
// Left: the tree "Choices" (Signatures > Process, Valve > Standard, Friction; Logs). Right: the
// graph area, which holds at most one graph screen (or shows the hint), and over it the browser
// panel, which holds at most one selection screen (the signature file wizard or the log
// browser). Screens are created by name through the ScreenRegistry; a name this build lacks
// shows the registry's message. The screens talk to the window with the messages of
// AnalysisMessages.h; "Files" exports a file's points to a workbook or a text file and imports
// older ".sig" signatures.
#pragma once

#include "foundation/widgets/TFormHelp.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QToolButton;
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
    /// The mode message last sent to the wizard (0: none, the log browser).
    int selectionMode() const { return m_selectionMode; }
    QWidget *browserPanel() const { return m_browserPanel; }
    QWidget *graphArea() const { return m_graphArea; }
    /// The graph screen shown (in the graph area or floating); nullptr when none.
    QWidget *graphScreen() const { return m_graph; }
    bool graphFloating() const;
    QLabel *hint() const { return m_hint; }
    QAction *backAction() const { return m_back; }
    QAction *printAction() const { return m_print; }
    QAction *printGraphAction(int index) const { return m_printGraph[index]; }
    QAction *exportExcelAction() const { return m_exportExcel; }
    QAction *exportTextAction() const { return m_exportText; }
    QAction *importAction() const { return m_import; }
    QAction *helpAction() const { return m_help; }
    QToolButton *printButton() const { return m_printButton; }
    TFormHelp *helpWindow() const { return m_helpWindow; }
    /// The help topic of the graph screen shown; 0 when none.
    int helpContext() const;

    /// Node n of the analysis tree in display order: 1 process, 3 valve, 4 friction, 5 logs.
    void chooseNode(int n);
    /// Opens files given on the command line: one or two signatures show the valve graph
    /// (standard or overlay), a ".lgr" or ".evt" the log graph. Files beyond those are named in
    /// a message. False when none could be opened.
    bool openFiles(const QStringList &paths);
    /// The valve history window ("Valve History") on the history the settings name; with
    /// `valve` (tag or serial) that valve's timeline is shown at once.
    void openValveHistory(const QString &valve = QString());
    /// Opens stored files of the valve history as evidence: an opening and a closing one-way
    /// ramp go to the friction graph (the pair the friction figures come from); anything else
    /// as openFiles() does.
    bool openEvidence(const QStringList &paths);
    /// The open "Valve Fleet" and "Valve History" windows. They are windows of their own, not
    /// kept above this one, so the graphs they open come to the front; they close with it.
    QList<QWidget *> historyWindows() const;

public slots:
    void showHelp();
    void showHelpTopic(int context);
    void exportToExcel();
    void exportToText();
    void importSignature();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showSelection(const QString &name);
    void freeSelection();
    void freeGraph();
    void showGraph(const QString &name, int id, qintptr wParam);
    void toggleFloating();
    void postPrint(qintptr wParam, qintptr lParam);
    bool chooseExportSource(QString &path, int &filterIndex);
    int focusedHelpContext() const;

    bool m_ownsContext = false;
    QString m_helpFile;
    QString m_selectionName;
    int m_selectionMode = 0;
    QTreeWidget *m_choices;
    QWidget *m_graphArea;
    QLabel *m_hint;
    QWidget *m_browserPanel;
    QPointer<QWidget> m_selection;
    QPointer<QWidget> m_graph;
    QPointer<TFormHelp> m_helpWindow;
    QList<QPointer<QWidget>> m_historyWindows;
    /// Shows a fleet or history window as one of this window's history windows.
    void showHistoryWindow(QWidget *window);
    QList<QTreeWidgetItem *> m_nodes;
    QAction *m_back;
    QAction *m_print;
    QAction *m_printGraph[4];
    QAction *m_help;
    QAction *m_exportExcel;
    QAction *m_exportText;
    QAction *m_import;
    QToolButton *m_printButton;
};
