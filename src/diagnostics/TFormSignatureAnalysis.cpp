// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormSignatureAnalysis.h"

#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/DiagnosticsIcon.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/TFormValveFleet.h"
#include "diagnostics/TFormValveHistory.h"
#include "foundation/widgets/WindowPlacement.h"
#include "diagnostics/core/AnalysisExport.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/SignatureImport.h"
#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/Globals.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TFormHelp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Joined to the Pellorin context's HelpFolder in the constructor to form m_helpFile.
const QString kHelpFile = QStringLiteral("PLXPHelp.hlp");
// Shown centred in the graph area whenever no graph is embedded there: at start, after freeGraph,
// and while the graph floats in its own window.
const QString kHint = QStringLiteral("Click the desired signature type to begin the analysis.");
// The order must match m_nodes as built in the constructor, because an item's index in m_nodes is
// read as its Node. NodeSignatures and NodeValve are group items that chooseNode accepts without
// opening anything.
enum Node { NodeSignatures, NodeProcess, NodeValve, NodeStandard, NodeFriction, NodeLogs };
// Size given to WindowPlacement::centreOnParent when the graph leaves the graph area for a window
// of its own.
constexpr QSize kFloatingSize(960, 720);

// Judges by suffix only, ignoring case: "V12.SIG" and "v12.ana" count as signatures, while
// "v12.log" and a name with no suffix do not. The file's content is not read.
bool isSignatureFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("ana") || suffix == QLatin1String("sig");
}
} // namespace

TFormSignatureAnalysis::TFormSignatureAnalysis(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormSignatureAnalysis"));
    setWindowTitle(QStringLiteral("Analysis"));
    setWindowIcon(DiagnosticsIcon::icon());
    // With no Pellorin context yet, the window makes one and records that it owns it. The
    // destructor then deletes it and resets the global; a context made elsewhere is left alone.
    if (!Pellorin) {
        Pellorin = new TqnPellorin;
        m_ownsContext = true;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    menuBar()->setFont(font);
    // Pellorin is non-null here in either case, so the help path can be built at once.
    m_helpFile = Pellorin->HelpFolder + kHelpFile;

    QMenu *files = menuBar()->addMenu(QStringLiteral("&Files"));
    files->setObjectName(QStringLiteral("MenuFiles"));
    m_exportExcel = files->addAction(QStringLiteral("&Export to Excel..."), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                                     &TFormSignatureAnalysis::exportToExcel);
    m_exportText = files->addAction(QStringLiteral("E&xport to Text..."), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                                    &TFormSignatureAnalysis::exportToText);
    m_import = files->addAction(QStringLiteral("&Import..."), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                                &TFormSignatureAnalysis::importSignature);
    files->addSeparator();
    // Goes through QWidget::close, so event() sees the Close and, once it is accepted, closes the
    // history windows too.
    QAction *close = files->addAction(QStringLiteral("&Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // the valve history: which valves of the plant got worse since their baseline
    QMenu *history = menuBar()->addMenu(QStringLiteral("&History"));
    history->setObjectName(QStringLiteral("MenuHistory"));
    // Each choice makes a new fleet window; none is reused. Its openFiles goes through
    // openEvidence, so an opening and closing ramp pair lands on the friction graph.
    history->addAction(QStringLiteral("Valve &Fleet..."), this, [this] {
        auto *fleet = new TFormValveFleet;
        // the evidence of a rank: the signatures into these graphs, the timeline in its window
        connect(fleet, &TFormValveFleet::openFiles, this, &TFormSignatureAnalysis::openEvidence);
        connect(fleet, &TFormValveFleet::valveHistoryRequested, this, &TFormSignatureAnalysis::openValveHistory);
        showHistoryWindow(fleet);
    });
    // Called with no valve name, so the history window opens without selecting a valve.
    history->addAction(QStringLiteral("Valve &History..."), this, [this] { openValveHistory(); });

    QToolBar *tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    tools->setMovable(false);
    // Back stays disabled until a SelectionProceeded message. Triggering it runs chooseNode again
    // on the current tree item. That frees the graph and brings the selection panel back; an item
    // not in m_nodes gives index -1, which only clears the graph.
    m_back = tools->addAction(QStringLiteral("Back"));
    m_back->setObjectName(QStringLiteral("Back"));
    m_back->setEnabled(false);
    connect(m_back, &QAction::triggered, this, [this] {
        chooseNode(static_cast<int>(m_nodes.indexOf(m_choices->currentItem())));
    });
    // Every print choice goes through postPrint. "All" posts (0, 0); "Graph #n" posts (1, n-1), so
    // "Graph #2" posts (1, 1) with a 0-based graph index.
    auto *printMenu = new QMenu(this);
    m_printGraph[0] = printMenu->addAction(QStringLiteral("&All"), this, [this] { postPrint(0, 0); });
    for (int i = 1; i <= 3; ++i)
        m_printGraph[i] = printMenu->addAction(QStringLiteral("Graph #&%1").arg(i), this,
                                               [this, i] { postPrint(1, i - 1); });
    // Clicking the button itself prints "All"; its arrow opens printMenu. The arrow exists only
    // when the toolbar made a QToolButton for the action, hence the check below.
    m_print = new QAction(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("Print"));
    m_print->setMenu(printMenu);
    m_print->setEnabled(false);
    connect(m_print, &QAction::triggered, this, [this] { postPrint(0, 0); });
    tools->addAction(m_print);
    m_printButton = qobject_cast<QToolButton *>(tools->widgetForAction(m_print));
    if (m_printButton)
        m_printButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_help = tools->addAction(QStringLiteral("Help"));
    m_help->setObjectName(QStringLiteral("Help"));
    connect(m_help, &QAction::triggered, this, &TFormSignatureAnalysis::showHelp);
    // Takes up the free width so that the Close link sits at the right end of the toolbar.
    auto *spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto *closeLink = new QPushButton(QStringLiteral("  &Close"), tools);
    closeLink->setObjectName(QStringLiteral("CloseLink"));
    closeLink->setFlat(true);
    closeLink->setCursor(Qt::PointingHandCursor);
    connect(closeLink, &QPushButton::clicked, this, &QWidget::close);
    tools->addWidget(closeLink);

    auto *splitter = new QSplitter(this);
    m_choices = new QTreeWidget(splitter);
    m_choices->setObjectName(QStringLiteral("Choices"));
    m_choices->setHeaderLabel(QStringLiteral("Choices"));
    // The tree has Signatures, holding Process and Valve, with Standard and Friction under Valve,
    // plus Logs at the top level. m_nodes lists them in Node order.
    auto *signatures = new QTreeWidgetItem(m_choices, {QStringLiteral("Signatures")});
    auto *process = new QTreeWidgetItem(signatures, {QStringLiteral("Process")});
    auto *valve = new QTreeWidgetItem(signatures, {QStringLiteral("Valve")});
    auto *standard = new QTreeWidgetItem(valve, {QStringLiteral("Standard")});
    auto *friction = new QTreeWidgetItem(valve, {QStringLiteral("Friction")});
    auto *logs = new QTreeWidgetItem(m_choices, {QStringLiteral("Logs")});
    m_nodes = {signatures, process, valve, standard, friction, logs};
    m_choices->expandAll();
    // indexOf maps the clicked item to its Node; an item outside m_nodes gives -1.
    connect(m_choices, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { chooseNode(static_cast<int>(m_nodes.indexOf(item))); });

    // the graph area and, over it in the same place, the browser panel
    auto *right = new QWidget(splitter);
    // Both panels go into the same grid cell (0, 0), so they overlap. chooseNode shows and raises
    // the browser panel over the graph area, and CloseSelection hides it again.
    auto *stack = new QGridLayout(right);
    stack->setContentsMargins(0, 0, 0, 0);
    m_graphArea = new QWidget(right);
    m_graphArea->setObjectName(QStringLiteral("GraphArea"));
    auto *graphLayout = new QVBoxLayout(m_graphArea);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    m_hint = new QLabel(kHint, m_graphArea);
    m_hint->setObjectName(QStringLiteral("Hint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    graphLayout->addWidget(m_hint);
    m_browserPanel = new QWidget(right);
    m_browserPanel->setObjectName(QStringLiteral("BrowserPanel"));
    // Fills its own background, so the graph below does not show through while the panel lies over
    // it.
    m_browserPanel->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(m_browserPanel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    m_browserPanel->hide();
    stack->addWidget(m_graphArea, 0, 0);
    stack->addWidget(m_browserPanel, 0, 0);
    splitter->addWidget(m_choices);
    splitter->addWidget(right);
    // Extra width goes to the right side; the tree starts at 200 and the graph side at 900.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 900});
    setCentralWidget(splitter);
    resize(1100, 760);
}

TFormSignatureAnalysis::~TFormSignatureAnalysis()
{
    // History windows are deleted first. Each QPointer's data() is null once its widget is gone,
    // and deleting null does nothing. After the widgets, the shared signatures and log are freed,
    // then the context if this window made it.
    qDeleteAll(historyWindows());
    delete m_graph.data();
    delete m_selection.data();
    delete m_helpWindow.data();
    AnalysisFiles::shared().freeSignatures();
    AnalysisFiles::shared().freeLog();
    if (m_ownsContext) {
        delete Pellorin;
        Pellorin = nullptr;
    }
}

// False with no graph. True only while the graph widget is its own top-level window.
bool TFormSignatureAnalysis::graphFloating() const { return m_graph && m_graph->isWindow(); }

// ---------------------------------------------------------------------------------------------
// Choosing an analysis

void TFormSignatureAnalysis::chooseNode(int n)
{
    // Done for every node, including group items and -1, so any click first clears the graph and
    // disables Back and Print until the next SelectionProceeded.
    freeGraph();
    m_back->setEnabled(false);
    m_print->setEnabled(false);
    // Graph #3 is hidden only for friction; every other choice shows it again.
    m_printGraph[3]->setVisible(true);
    int mode = 0;
    switch (n) {
    case NodeProcess:
        mode = AnalysisMessage::ProcessMode;
        break;
    case NodeStandard:
        mode = AnalysisMessage::ValveMode;
        break;
    case NodeFriction:
        mode = AnalysisMessage::FrictionMode;
        m_printGraph[3]->setVisible(false); // the friction screen has two graphs
        break;
    case NodeLogs:
        // An existing log browser is kept. Otherwise one is made. No mode message is sent to it.
        if (!m_selection || m_selectionName != AnalysisScreen::LogBrowser)
            showSelection(AnalysisScreen::LogBrowser);
        m_selectionMode = 0;
        m_browserPanel->show();
        m_browserPanel->raise();
        return;
    default:
        return;
    }
    // The baseline wizard is reused only when it is already showing in the same mode. Going from
    // Standard to Friction recreates it. showSelection resets the mode to 0, so the mode is stored
    // only after the call.
    if (!m_selection || m_selectionName != AnalysisScreen::ValveBaselineWiz || m_selectionMode != mode) {
        showSelection(AnalysisScreen::ValveBaselineWiz);
        m_selectionMode = mode;
    }
    m_browserPanel->show();
    m_browserPanel->raise();
    // Sent synchronously, even to a reused wizard, so it has switched to the chosen mode before
    // chooseNode returns.
    SystemMessage message(mode);
    QCoreApplication::sendEvent(m_selection, &message);
}

void TFormSignatureAnalysis::freeSelection()
{
    // Clearing the name and mode makes the next chooseNode build a new selection screen.
    delete m_selection.data();
    m_selectionName.clear();
    m_selectionMode = 0;
}

void TFormSignatureAnalysis::showSelection(const QString &name)
{
    freeSelection();
    m_selectionName = name;
    // An unregistered name gets a label with the registry's message in its place. m_selectionName
    // is still set to the requested name.
    QWidget *w = ScreenRegistry::instance().create(name, m_browserPanel);
    if (!w) {
        auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(name), m_browserPanel);
        label->setObjectName(QStringLiteral("UnknownScreen"));
        label->setAlignment(Qt::AlignCenter);
        w = label;
    }
    m_selection = w;
    m_browserPanel->layout()->addWidget(w);
    w->show();
}

// ---------------------------------------------------------------------------------------------
// Graph screens

void TFormSignatureAnalysis::freeGraph()
{
    // Also removes a floating graph, since its parent is still this window. The QPointer clears
    // and the hint shows again.
    delete m_graph.data();
    m_hint->show();
}

void TFormSignatureAnalysis::showGraph(const QString &name, int id, qintptr wParam)
{
    freeGraph();
    QWidget *w = ScreenRegistry::instance().create(name, m_graphArea);
    if (!w) {
        auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(name), m_graphArea);
        label->setObjectName(QStringLiteral("UnknownScreen"));
        label->setAlignment(Qt::AlignCenter);
        w = label;
    }
    // Forces an embedded widget even if the screen was created as a window.
    w->setWindowFlags(Qt::Widget); // borderless, filling the graph area
    m_graph = w;
    m_hint->hide();
    m_graphArea->layout()->addWidget(w);
    // Only a TFormAnalysisGraph gets the main window and the (id, wParam) message; a placeholder
    // label gets neither. The message is sent synchronously, before the screen is shown.
    if (auto *graph = qobject_cast<TFormAnalysisGraph *>(w)) {
        graph->setMainWindow(this);
        SystemMessage message(id, wParam);
        QCoreApplication::sendEvent(graph, &message);
    }
    w->show();
    // Keyboard focus goes back to the choices tree after every new graph.
    m_choices->setFocus();
}

void TFormSignatureAnalysis::toggleFloating()
{
    QWidget *graph = m_graph;
    if (!graph)
        return;
    // Reparenting hides a widget, so show() follows each setParent. When floating, the graph stays
    // a child window of this one and gets an event filter to catch its close. The hint fills the
    // emptied area. Docking reverses each step.
    if (!graph->isWindow()) {
        m_graphArea->layout()->removeWidget(graph);
        graph->setParent(this, Qt::Window);
        graph->installEventFilter(this);
        WindowPlacement::centreOnParent(graph, this, kFloatingSize);
        graph->show();
        m_hint->show();
    } else {
        graph->removeEventFilter(this);
        graph->setParent(m_graphArea, Qt::Widget);
        m_graphArea->layout()->addWidget(graph);
        m_hint->hide();
        graph->show();
    }
}

bool TFormSignatureAnalysis::eventFilter(QObject *watched, QEvent *event)
{
    // closing the floating graph window puts the graph back into the graph area
    if (watched == m_graph && event->type() == QEvent::Close && m_graph->isWindow()) {
        event->ignore();
        toggleFloating();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormSignatureAnalysis::postPrint(qintptr wParam, qintptr lParam)
{
    // Posted rather than sent, so it is handled later by the event loop. It is dropped without a
    // graph, or while Print is disabled, that is before a SelectionProceeded.
    if (m_graph && m_print->isEnabled())
        QCoreApplication::postEvent(m_graph, new SystemMessage(AnalysisMessage::PrintGraphs, wParam, lParam));
}

bool TFormSignatureAnalysis::event(QEvent *event)
{
    if (event->type() == QEvent::Close) {
        // The base class decides first. The history windows close only if the main window's close
        // was accepted, and with WA_DeleteOnClose they are deleted as well.
        const bool handled = QMainWindow::event(event);
        if (event->isAccepted()) // the history windows end with the analysis window
            for (QWidget *w : historyWindows())
                w->close();
        return handled;
    }
    const int type = static_cast<int>(event->type());
    // Only event types from AnalysisFirst to AnalysisLast are taken as SystemMessage; all others
    // go to QMainWindow unchanged.
    if (type < SystemEvent::AnalysisFirst || type > SystemEvent::AnalysisLast)
        return QMainWindow::event(event);
    const auto *message = static_cast<SystemMessage *>(event);
    using namespace AnalysisMessage;
    switch (type) {
    case ToggleFloat:
        toggleFloating();
        return true;
    case CloseSelection:
        // Freeing the selection clears its name, so the next chooseNode builds a new selection
        // screen.
        freeSelection();
        m_browserPanel->hide();
        return true;
    case SelectionProceeded:
        // Enables Back and Print. Files opened from elsewhere post this just before the graph
        // message.
        m_back->setEnabled(true);
        m_print->setEnabled(true);
        return true;
    case ShowValveStandard:
    case ShowValveOverlay:
    case ShowValveDifference:
        // The valve screen receives the message type plus one as its id. The friction, process and
        // log screens below receive the type unchanged. Each passes the message's wParam on.
        showGraph(AnalysisScreen::ValveBaseline, type + 1, message->wParam);
        return true;
    case FrictionStandard:
    case FrictionOverlay:
    case FrictionDifference:
        showGraph(AnalysisScreen::Friction, type, message->wParam);
        return true;
    case ProcessStandard:
    case ProcessOverlay:
    case ProcessDifference:
        showGraph(AnalysisScreen::ProcessBaseline, type, message->wParam);
        return true;
    case ShowDataLog:
    case ShowEventLog:
        showGraph(AnalysisScreen::LogGraph, type, message->wParam);
        return true;
    default:
        return QMainWindow::event(event);
    }
}

// ---------------------------------------------------------------------------------------------
// Command line

void TFormSignatureAnalysis::openValveHistory(const QString &valve)
{
    HistoryLocation location;
    QString error;
    // The history location is filled from the Pellorin context. The error text is not used here.
    HistoryLocation::fromContext(*Pellorin, location, error);
    auto *window = new TFormValveHistory(location);
    connect(window, &TFormValveHistory::openFiles, this, &TFormSignatureAnalysis::openEvidence);
    showHistoryWindow(window);
    // The valve is selected only when a name was given; the menu item passes none.
    if (!valve.isEmpty())
        window->showValve(valve);
}

void TFormSignatureAnalysis::showHistoryWindow(QWidget *window)
{
    // Closing deletes the window. The QPointer in m_historyWindows then becomes null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Drops entries for windows already closed, so the list does not keep growing with null
    // pointers.
    m_historyWindows.removeAll(nullptr);
    m_historyWindows << window;
    WindowPlacement::centreOnParent(window, this);
    window->show();
}

QList<QWidget *> TFormSignatureAnalysis::historyWindows() const
{
    // A snapshot holding only the windows still alive. Both close and the destructor iterate over
    // it.
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_historyWindows)
        if (w)
            out << w.data();
    return out;
}

bool TFormSignatureAnalysis::openEvidence(const QStringList &paths)
{
    // the graphs come to the front of the window that asked for them
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // The special case needs exactly two paths, both signature files. Any other input goes
    // straight to openFiles.
    if (paths.size() == 2 && isSignatureFile(paths.at(0)) && isSignatureFile(paths.at(1))) {
        AnalysisFiles &files = AnalysisFiles::shared();
        QString error;
        if (files.loadSignature(1, paths.at(0), &error) && files.loadSignature(2, paths.at(1), &error)) {
            const QString first = files.signature(1)->TestTypeCode();
            const QString second = files.signature(2)->TestTypeCode();
            // A friction pair is one "RO" and one "RC" test, in either order.
            const bool pair = (first == QStringLiteral("RO") && second == QStringLiteral("RC"))
                              || (first == QStringLiteral("RC") && second == QStringLiteral("RO"));
            // the friction graph takes the opening ramp first
            if (pair && (first == QStringLiteral("RO") || (files.loadSignature(1, paths.at(1), &error)
                                                             && files.loadSignature(2, paths.at(0), &error)))) {
                // setCurrentItem only marks the tree item and does not run chooseNode. The two
                // posted messages, handled in order, enable Back and Print and then show the
                // friction graph.
                m_choices->setCurrentItem(m_nodes.at(NodeFriction));
                QCoreApplication::postEvent(this, new SystemMessage(AnalysisMessage::SelectionProceeded));
                QCoreApplication::postEvent(this, new SystemMessage(AnalysisMessage::FrictionStandard, 0));
                return true;
            }
        }
        // Reached when a load fails or the two files are not a pair. Both slots are freed and
        // openFiles loads the paths again in its own way.
        files.freeSignatures();
    }
    return openFiles(paths);
}

bool TFormSignatureAnalysis::openFiles(const QStringList &paths)
{
    // An empty list opens nothing and returns false.
    if (paths.isEmpty())
        return false;
    AnalysisFiles &files = AnalysisFiles::shared();
    QString error;
    const QString first = paths.constFirst();
    int message = 0;
    int node = NodeStandard;
    // one log, or one or two signatures; the rest is named, not dropped in silence
    const bool two = isSignatureFile(first) && paths.size() >= 2 && isSignatureFile(paths.at(1));
    const QStringList unused = paths.mid(two ? 2 : 1);
    if (isSignatureFile(first)) {
        // A failure on either signature frees both slots, so no half-loaded pair remains. The
        // error is then shown.
        if (!files.loadSignature(1, first, &error) || (two && !files.loadSignature(2, paths.at(1), &error))) {
            files.freeSignatures();
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
            return false;
        }
        message = two ? AnalysisMessage::ShowValveOverlay : AnalysisMessage::ShowValveStandard;
    } else {
        if (!files.loadLog(first, &error)) {
            files.freeLog();
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
            return false;
        }
        message = AnalysisFiles::isEventLog(first) ? AnalysisMessage::ShowEventLog : AnalysisMessage::ShowDataLog;
        node = NodeLogs;
    }
    // Signatures mark the Standard node and logs the Logs node. As in openEvidence, the graph
    // arrives later through the posted messages.
    m_choices->setCurrentItem(m_nodes.at(node));
    QCoreApplication::postEvent(this, new SystemMessage(AnalysisMessage::SelectionProceeded));
    QCoreApplication::postEvent(this, new SystemMessage(message, 0));
    if (!unused.isEmpty()) {
        QStringList names;
        for (const QString &path : unused)
            names << QDir::toNativeSeparators(path);
        // over the graph, once it is drawn
        QTimer::singleShot(0, this, [this, names] {
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Information,
                                       QStringLiteral("Diagnostics shows one log, or one or two signatures, at a "
                                                      "time. These files were not opened:\n%1")
                                           .arg(names.join(u'\n')));
        });
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Help

int TFormSignatureAnalysis::helpContext() const
{
    // Uses the embedded or floating graph screen's topic when one is shown.
    if (const auto *graph = qobject_cast<const TFormAnalysisGraph *>(m_graph.data()))
        return graph->helpContext();
    // Before a graph is shown the analysis program's own topic answers Help and F1.
    return HelpTopics::kDiagnostics;
}

int TFormSignatureAnalysis::focusedHelpContext() const
{
    // Walks up from the focused widget. The first graph screen, or the first widget with a
    // positive "helpContext" property, gives the topic. A property of zero or less is skipped.
    // With no focus, or no match, the window's own topic is used.
    for (const QWidget *w = focusWidget(); w; w = w->parentWidget()) {
        if (const auto *graph = qobject_cast<const TFormAnalysisGraph *>(w))
            return graph->helpContext();
        const QVariant context = w->property("helpContext");
        if (context.isValid() && context.toInt() > 0)
            return context.toInt();
    }
    return helpContext();
}

void TFormSignatureAnalysis::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 is accepted even when the topic is 0, so the key never reaches QMainWindow.
        if (const int context = focusedHelpContext())
            showHelpTopic(context);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TFormSignatureAnalysis::showHelp()
{
    if (const int context = helpContext())
        showHelpTopic(context);
}

void TFormSignatureAnalysis::showHelpTopic(int context)
{
    // The help window is made once, on first use, at 680 by 560. Later topics reuse it until it is
    // deleted and the QPointer clears.
    if (!m_helpWindow) {
        m_helpWindow = new TFormHelp(Pellorin ? Pellorin->HelpFolder : QString(), this, QStringLiteral("Analysis Help"));
        WindowPlacement::centreOnParent(m_helpWindow, this, QSize(680, 560));
    }
    m_helpWindow->showTopic(context);
    m_helpWindow->show();
    m_helpWindow->raise();
}

// ---------------------------------------------------------------------------------------------
// Files

void TFormSignatureAnalysis::importSignature()
{
    DiagnosticsPrompt::FileRequest request;
    request.caption = QStringLiteral("Import");
    request.folder = Pellorin ? Pellorin->UserFolder : QString();
    // Only .sig files are offered. SignatureImport::targetPath decides where the converted file
    // goes.
    request.filter = QStringLiteral("Signature files|*.sig");
    const QString source = DiagnosticsPrompt::chooseFile(this, request);
    if (source.isEmpty())
        return;
    const QString target = SignatureImport::targetPath(source);
    // An existing target is replaced only if the user agrees. Declining ends the import.
    if (QFileInfo::exists(target)
        && !DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Question,
                                       QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target)))
        return;
    QString error;
    // Success shows nothing. A failure names the source along with the converter's error.
    if (!SignatureImport::convert(source, target, &error))
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error,
                                   QStringLiteral("%1 could not be imported.\n%2").arg(source, error));
}

bool TFormSignatureAnalysis::chooseExportSource(QString &path, int &filterIndex)
{
    DiagnosticsPrompt::FileRequest request;
    request.caption = QStringLiteral("Export");
    request.folder = Pellorin ? Pellorin->UserFolder : QString();
    request.filter = AnalysisExport::fileFilter();
    path = DiagnosticsPrompt::chooseFile(this, request);
    // filterIndex is read after the dialog, so it reports the filter the user picked. buildTable
    // and isLog read the source file according to that choice.
    filterIndex = request.filterIndex;
    return !path.isEmpty();
}

void TFormSignatureAnalysis::exportToExcel()
{
    QString source;
    // The starting value is overwritten by chooseExportSource before buildTable reads it.
    int filterIndex = 1;
    if (!chooseExportSource(source, filterIndex))
        return;
    TExportList table;
    QString error;
    if (!AnalysisExport::buildTable(source, filterIndex, table, &error)) {
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
        return;
    }
    DiagnosticsPrompt::FileRequest request;
    request.mode = DiagnosticsPrompt::FileMode::Save;
    request.caption = QStringLiteral("Export to Excel");
    const QFileInfo info(source);
    // Suggests the source's folder and name with .xlsx. For C:/data/v12.run.sig the suggestion is
    // C:/data/v12.run.xlsx, since completeBaseName drops only the last suffix.
    request.folder = info.dir().filePath(info.completeBaseName() + QStringLiteral(".xlsx"));
    request.filter = QStringLiteral("Excel workbooks|*.xlsx");
    request.defaultSuffix = QStringLiteral("xlsx");
    QString target = DiagnosticsPrompt::chooseFile(this, request);
    if (target.isEmpty())
        return;
    // ".xlsx" is added only when the name has no suffix at all; a typed "report.csv" keeps its own
    // suffix.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".xlsx");
    const bool log = AnalysisExport::isLog(source, filterIndex);
    // a signature's response figures go to a second sheet
    QList<QStringList> figures;
    // Response figures are computed only for a signature that loads and has at least one point.
    // For logs, or a signature that fails to load, the figures list stays empty.
    if (!log) {
        TqnSignature signature;
        if (signature.LoadFromFile(source) && signature.Count() > 0)
            figures = StepResponseMetrics::table(signature);
    }
    // Written, EmptyTable and Failed each get their own response.
    switch (ExportWriter::writeXlsx(table, target, ExportTables::title(log), &error, figures,
                                    QStringLiteral("Response Figures"))) {
    case ExportWriter::Written:
        // The workbook is handed to the system to open. If nothing opens it, an information
        // message gives its saved path instead.
        if (!DiagnosticsPrompt::openDocument(target))
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Information,
                                       QStringLiteral("The workbook was saved as %1.\nNo program on this computer "
                                                      "opened it; open it with your spreadsheet program.")
                                           .arg(QDir::toNativeSeparators(target)));
        break;
    case ExportWriter::EmptyTable:
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Information,
                                   QStringLiteral("%1 holds no points; nothing was exported.").arg(source));
        break;
    case ExportWriter::Failed:
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
        break;
    }
}

void TFormSignatureAnalysis::exportToText()
{
    QString source;
    int filterIndex = 1;
    if (!chooseExportSource(source, filterIndex))
        return;
    TExportList table;
    QString error;
    if (!AnalysisExport::buildTable(source, filterIndex, table, &error)) {
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
        return;
    }
    DiagnosticsPrompt::FileRequest request;
    request.mode = DiagnosticsPrompt::FileMode::Save;
    request.caption = QStringLiteral("Export to Text");
    // Unlike the Excel export, the save dialog starts in the user folder rather than beside the
    // source file.
    request.folder = Pellorin ? Pellorin->UserFolder : QString();
    request.filter = QStringLiteral("Text files|*.txt");
    request.defaultSuffix = QStringLiteral("txt");
    QString target = DiagnosticsPrompt::chooseFile(this, request);
    if (target.isEmpty())
        return;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".txt");
    // A successful text export shows no message. A failed one names the target with the writer's
    // error.
    switch (ExportWriter::writeText(table, target, &error)) {
    case ExportWriter::Written:
        break;
    case ExportWriter::EmptyTable:
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Information,
                                   QStringLiteral("%1 holds no points; nothing was exported.").arg(source));
        break;
    case ExportWriter::Failed:
        DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error,
                                   QStringLiteral("%1 could not be written.\n%2").arg(target, error));
        break;
    }
}
