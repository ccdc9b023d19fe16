// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program driven as a user drives it: tree clicks, the signature file wizard and its
// browser, the graph screens with their curves, the log browser, import and exports. Files are
// written with the signature writer into a temporary installation's user folder.
#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormDirServiceBrowser.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormLogBrowser.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormProcessBaseline.h"
#include "diagnostics/TFormSignatureAnalysis.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/TFormValveBaselineWiz.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "InstallTree.h"
#include "ZoneScope.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TFormHelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QCategoryAxis>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrinter>
#include <QPointer>
#include <QProcess>
#include <QScatterSeries>
#include <QScreen>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {
// Positions of the choices in the tree's top-down order. clickNode steps a QTreeWidgetItemIterator
// this many times, so the values must follow the order in which the tree lists its items.
// NodeSignatures and NodeValve are items too; clicking NodeValve leaves the current selection
// screen in place.
enum Node { NodeSignatures, NodeProcess, NodeValve, NodeStandard, NodeFriction, NodeLogs };

/// Runs `act` on the next modal dialog once it is shown (the caller then opens it).
void onModal(std::function<void(QWidget *)> act)
{
    // The timer has no parent and is not owned by the caller. The caller opens the dialog next,
    // and that blocks inside the dialog's own event loop, so the timer keeps firing there every 10
    // ms until a modal widget is up.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The lambda copies both the timer pointer and the action, so it still works after onModal has
    // returned and its frame is gone.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        // activeModalWidget can name a dialog that has not been shown yet; acting on it before it
        // is visible would click widgets that are not laid out.
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before the action runs. The action clicks and processes events, and
        // a timer still running could fire again and run the action a second time on the same or a
        // later dialog. deleteLater frees the timer once control is back in an event loop.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Clicks the first row whose column 0 text equals `name`, or double-clicks it when `twice` is set.
// A row with no item in column 0, like the browser's empty row, never matches.
void clickRowOf(QTableWidget *grid, const QString &name, bool twice = false)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *item = grid->item(r, 0);
        if (item && item->text() == name) {
            // visualRect is in viewport coordinates, so the click goes to the grid's viewport and
            // not to the grid itself.
            const QPoint at = grid->visualRect(grid->model()->index(r, 0)).center();
            if (twice)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    // A non-fatal failure: the calling test carries on, and usually fails later on a disabled OK
    // button or an empty file name.
    ADD_FAILURE() << "no row " << name.toStdString();
}

// Lists the column 0 text of every row in order. A row without an item gives an empty string, so
// the browser's empty row shows up as QString() in the lists the tests compare.
QStringList gridNames(const QTableWidget *grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << (grid->item(r, 0) ? grid->item(r, 0)->text() : QString());
    return names;
}

/// A ramp test of `points` samples from `from` to `to` % setpoint.
bool writeRamp(const QString &path, const QString &code, int points, float from, float to, float thrustOffset,
               const QString &actSize = QStringLiteral("1.0"), const QString &unit = QStringLiteral("psi"))
{
    // Builds a signature in memory and writes it with the signature writer. `code` goes into the
    // description, and the wizard's type text ("Ramp Open", "Ramp Close") comes from that part.
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANA") + code + QStringLiteral("ATO signature data file"));
    s.SetTag(QStringLiteral("FV-101"));
    // Actuator size and pressure unit are stored in the header; the unit shows up in axis titles
    // such as "Port 1/Port 2 (psi)".
    s.SetValveData(TqnSignature::kActSizeSlot, actSize);
    s.SetUnitText(TqnSignature::ufActuatorPressure, unit);
    for (int i = 0; i < points; ++i) {
        TSignaturePoint &p = s.AddPoint();
        // The command runs evenly from `from` to `to` over points - 1 steps. With 41 points from 0
        // to 100 the step is 2.5, so sample 4 has a command of 10 and sample 40 a command of 100.
        const float cmd = from + (to - from) * static_cast<float>(i) / static_cast<float>(points - 1);
        // Samples are 0.5 s apart, so a 41-point ramp spans 20 s on the time axis.
        p.Values[TSignaturePoint::Time] = static_cast<float>(i) * 0.5f;
        p.Values[TSignaturePoint::Cmd] = cmd;
        // The position equals the command, so the valve curve lies on the diagonal whichever axis
        // is chosen.
        p.Values[TSignaturePoint::Pos] = cmd;
        // Port 1 rises from 20 to 30 over the ramp; at a command of 2.5 it is 20.25, the value the
        // export test reads back.
        p.Values[TSignaturePoint::Port1] = 20 + cmd / 10;
        p.Values[TSignaturePoint::Port2] = 5;
        // Balance is the mean of Port 1 and Port 2, (20 + cmd/10 + 5) / 2. At a command of 0 that
        // is 12.5. The import test relies on the same rule: ports 12 and 2 give 7.
        p.Values[TSignaturePoint::Balance] = (25 + cmd / 10) / 2;
        // The offset tells the files apart in difference graphs. open.ana uses 0 and close.ana 4,
        // so a friction pair differs by 4 at each setpoint, giving |t - (t + 4)| / 2 = 2. open.ana
        // against open2.ana (offset 1) gives 15 - 16 = -1 at the first sample.
        p.Values[TSignaturePoint::Thrust] = 15 + cmd / 10 + thrustOffset;
    }
    return s.SaveToFile(path);
}

// Each test starts with a temporary installation, four signature files in its FV-101 user folder
// and a full-screen analysis window. Prompts are not shown but go through handlers that record
// their texts and answer from the fields below.
class AnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screens are registered once per test process. The flag is static so that later tests
        // do not register them a second time.
        static bool registered = false;
        if (!registered) {
            RegisterDiagnosticsScreens();
            registered = true;
        }
        // The previous working directory is kept for TearDown. The window is then built with the
        // installation's bin folder as the working directory, and the help test expects topics
        // under Bin/Help of that installation.
        m_old = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        // The device folder is named after the tag the writers store. Files written elsewhere
        // would not appear under the browser's device folder.
        QDir().mkpath(device());
        // Four ramps that the tests pick by name. open.ana has 41 rising points with offset 0,
        // close.ana 41 falling points with offset 4, open2.ana 31 rising points with offset 1, and
        // close2.ana 21 falling points with offset 3. Point counts asserted later (41, 31, 21)
        // come from here.
        ASSERT_TRUE(writeRamp(file(QStringLiteral("open.ana")), QStringLiteral("RO"), 41, 0, 100, 0));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("close.ana")), QStringLiteral("RC"), 41, 100, 0, 4));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("open2.ana")), QStringLiteral("RO"), 31, 0, 100, 1));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("close2.ana")), QStringLiteral("RC"), 21, 100, 0, 3));
        // Every prompt text is appended to `messages`. Only a question takes its answer from
        // answerYes; any other kind of prompt counts as accepted.
        DiagnosticsPrompt::setMessageHandler([this](DiagnosticsPrompt::Kind kind, const QString &text) {
            messages << text;
            return kind != DiagnosticsPrompt::Kind::Question || answerYes;
        });
        // Desktop open requests are recorded instead of being carried out. The return value tells
        // the program whether something opened the file.
        DiagnosticsPrompt::setOpenHandler([this](const QString &path) {
            opened << path;
            return openSucceeds;
        });
        window = std::make_unique<TFormSignatureAnalysis>();
        // the whole screen, so that a window centred on it fits on the screen
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
    }

    // The window is destroyed first, while the prompt handlers that capture this fixture are still
    // installed. The handlers are then cleared so that no later test calls into a finished
    // fixture, and the working directory is restored last.
    void TearDown() override
    {
        window.reset();
        DiagnosticsPrompt::setMessageHandler({});
        DiagnosticsPrompt::setOpenHandler({});
        DiagnosticsPrompt::setFileHandler({});
        QDir::setCurrent(m_old);
    }

    // The device folder of the temporary installation, where SetUp writes the signature files.
    QString device() const { return tree.path(QStringLiteral("User/FV-101")); }
    QString file(const QString &name) const { return device() + u'/' + name; }

    // Walks the tree top-down `node` steps and clicks the centre of that item. The item must exist
    // and be visible, because its rectangle is taken in viewport coordinates.
    void clickNode(int node)
    {
        QTreeWidget *choices = window->choices();
        QTreeWidgetItemIterator it(choices);
        for (int i = 0; i < node; ++i)
            ++it;
        const QPoint at = choices->visualItemRect(*it).center();
        QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, at);
    }

    // Null when there is no selection screen or when it is another kind, such as the log browser.
    TFormValveBaselineWiz *wizard() const { return qobject_cast<TFormValveBaselineWiz *>(window->selectionScreen()); }

    /// Picks a file for a wizard slot through its browser: the device folder, the row, OK.
    void pick(int slot, const QString &name, QStringList *listed = nullptr)
    {
        // Set only inside the dialog callback, so it shows that the browser actually opened and
        // was driven.
        bool done = false;
        // The callback is registered before the lookup click, because that click does not return
        // until the browser is closed.
        onModal([&](QWidget *modal) {
            auto *browser = qobject_cast<TFormDirServiceBrowser *>(modal);
            ASSERT_NE(browser, nullptr);
            QTreeWidget *folders = browser->folderTree();
            // The first folder under the top-level item is taken as the device folder. This holds
            // while FV-101 is the first child; when other user folders exist the order decides.
            QTreeWidgetItem *deviceItem = folders->topLevelItem(0)->child(0);
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(deviceItem).center());
            // The names are read after the folder click has filled the grid and before a row is
            // chosen, so they show what this slot may offer.
            if (listed)
                *listed = gridNames(browser->grid());
            clickRowOf(browser->grid(), name);
            // OK is expected to be enabled once a file row is selected. The empty row leaves it
            // disabled, as the empty-folder test checks.
            EXPECT_TRUE(browser->okButton()->isEnabled());
            QTest::mouseClick(browser->okButton(), Qt::LeftButton);
            done = true;
        });
        // Returns only after the callback has pressed OK and the browser has closed.
        QTest::mouseClick(wizard()->lookupButton(slot), Qt::LeftButton);
        EXPECT_TRUE(done);
    }

    // A failed ASSERT returns only from this helper, so the test carries on and fails at its next
    // check.
    void proceed()
    {
        ASSERT_TRUE(wizard()->proceedButton()->isEnabled());
        QTest::mouseClick(wizard()->proceedButton(), Qt::LeftButton);
    }

    // The graph screen appears only after the program has loaded the files and built the charts,
    // so this polls for up to 10 s.
    template <class T>
    T *waitForGraph()
    {
        T *graph = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure. Wrapping it in a void lambda
        // confines that return to the lambda, so the helper still returns null and the caller's
        // ASSERT_NE reports it.
        [&] { QTRY_VERIFY_WITH_TIMEOUT((graph = qobject_cast<T *>(window->graphScreen())) != nullptr, 10000); }();
        return graph;
    }

    // Counts the points of the curve's data, not those drawn. Returns -1 when there is no curve of
    // that name and 0 when the curve exists but is empty, so a test can tell the two apart.
    static int points(AnalysisChartView *chart, const QString &name)
    {
        QLineSeries *c = chart->curve(name);
        // the points of the curve's data (the chart draws a reduction of them for its view)
        return c ? static_cast<int>(chart->curvePoints(name).size()) : -1;
    }
    // False both for a missing curve and for a hidden one.
    static bool shown(AnalysisChartView *chart, const QString &name)
    {
        QLineSeries *c = chart->curve(name);
        return c && c->isVisible();
    }

    InstallTree tree;
    std::unique_ptr<TFormSignatureAnalysis> window;
    QStringList messages;
    QStringList opened;
    // A question prompt is answered with this value, and tests set it before the action that asks.
    bool answerYes = true;
    // Returned to the program when it hands a file to the desktop; the workbook export sets it to
    // false to get the "where it is" message.
    bool openSucceeds = true;

private:
    QString m_old;
};
} // namespace

// Each tree choice opens its selection wizard with its own title. The axis choice and the third
// print action depend on the mode. With no graph yet, Back and Print stay disabled.
TEST_F(AnalysisTest, EveryTreeChoiceOpensItsSelectionScreen)
{
    struct Case
    {
        int node;
        const char *title;
        bool axisEnabled;
        bool graph3;
    };
    // Friction is the only mode here without an axis choice and without a third graph to print.
    const Case cases[] = {
        {NodeProcess, "Process Signature", true, true},
        {NodeStandard, "Valve Signature", true, true},
        {NodeFriction, "Valve Position Response with Friction", false, false},
    };
    // Choosing a new mode replaces the wizard, so `wizard()` is read again after each click.
    for (const Case &c : cases) {
        clickNode(c.node);
        ASSERT_NE(wizard(), nullptr) << c.title;
        EXPECT_TRUE(window->browserPanel()->isVisible());
        EXPECT_EQ(wizard()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(wizard()->axisBox()->isEnabled(), c.axisEnabled) << c.title;
        EXPECT_EQ(window->printGraphAction(3)->isVisible(), c.graph3) << c.title;
        EXPECT_FALSE(window->backAction()->isEnabled());
        EXPECT_FALSE(window->printAction()->isEnabled());
    }
    // The log choice shows the log browser in place of a wizard, in selection mode 0.
    clickNode(NodeLogs);
    EXPECT_NE(qobject_cast<TFormLogBrowser *>(window->selectionScreen()), nullptr);
    EXPECT_EQ(window->selectionMode(), 0);
    QWidget *logBrowser = window->selectionScreen();
    clickNode(NodeValve); // no action of its own
    EXPECT_EQ(window->selectionScreen(), logBrowser);
    // Cancel closes the selection and hides the panel
    QTest::mouseClick(window->selectionScreen()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    // The selection screen is removed after Cancel has been handled, so the check polls.
    QTRY_VERIFY(window->selectionScreen() == nullptr);
    EXPECT_FALSE(window->browserPanel()->isVisible());
}

// Choosing the same mode again keeps the wizard object and the file it was given; choosing another
// mode starts a new wizard with an empty slot.
TEST_F(AnalysisTest, ChoosingStandardAgainKeepsTheFileNames)
{
    clickNode(NodeStandard);
    TFormValveBaselineWiz *first = wizard();
    // Proceed stays disabled until slot 1 has a file.
    EXPECT_FALSE(first->proceedButton()->isEnabled());
    pick(1, QStringLiteral("open.ana"));
    // The type text comes from the file's description code, RO here.
    EXPECT_EQ(first->typeText(1), QStringLiteral("Ramp Open"));
    EXPECT_TRUE(first->proceedButton()->isEnabled());
    // The wizard shows the full path with the platform's separators.
    EXPECT_EQ(first->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    clickNode(NodeStandard);
    // The same wizard object is kept, not a new one with the same contents.
    EXPECT_EQ(wizard(), first);
    EXPECT_EQ(first->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    EXPECT_TRUE(first->proceedButton()->isEnabled());
    // another mode makes a new wizard
    clickNode(NodeFriction);
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->title(), QStringLiteral("Valve Position Response with Friction"));
    EXPECT_TRUE(wizard()->fileName(1).isEmpty());
}

// Once slot 1 holds a rising ramp, the browser for slot 2 lists only falling ramps and the empty
// row.
TEST_F(AnalysisTest, FrictionSlotTwoListsOnlyTheOppositeRamp)
{
    clickNode(NodeFriction);
    QStringList listed;
    pick(1, QStringLiteral("open.ana"), &listed);
    listed.sort();
    // Slot 1 accepts every signature in the folder, plus the empty row.
    EXPECT_EQ(listed, (QStringList{QString(), QStringLiteral("close.ana"), QStringLiteral("close2.ana"),
                                   QStringLiteral("open.ana"), QStringLiteral("open2.ana")}));
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled()); // layout C needs both slots
    pick(2, QStringLiteral("close.ana"), &listed);
    QStringList sorted = listed;
    sorted.sort();
    // Only the RC files remain for slot 2, because slot 1 already has an RO file.
    EXPECT_EQ(sorted, (QStringList{QString(), QStringLiteral("close.ana"), QStringLiteral("close2.ana")}));
    EXPECT_EQ(wizard()->typeText(2), QStringLiteral("Ramp Close"));
    EXPECT_TRUE(wizard()->proceedButton()->isEnabled());
}

// An empty folder lists only the empty row. Choosing that row leaves OK disabled, and Cancel
// leaves the slot empty. The browser itself opens centred on the main window and whole on the
// screen.
TEST_F(AnalysisTest, FolderWithoutSignaturesShowsOnlyTheEmptyRow)
{
    QDir().mkpath(tree.path(QStringLiteral("User/EMPTY")));
    clickNode(NodeStandard);
    bool checked = false;
    onModal([&](QWidget *modal) {
        auto *browser = qobject_cast<TFormDirServiceBrowser *>(modal);
        ASSERT_NE(browser, nullptr);
        // opens centred on the main window, large enough for its content
        const QRect placed = browser->frameGeometry();
        // Within 6 pixels of the main window's centre, measured as a Manhattan distance, to allow
        // for frame rounding.
        EXPECT_LE((placed.center() - window->frameGeometry().center()).manhattanLength(), 6);
        EXPECT_TRUE(browser->screen()->availableGeometry().contains(placed));
        EXPECT_GE(browser->width(), browser->sizeHint().width());
        QTreeWidget *folders = browser->folderTree();
        QTreeWidgetItem *empty = nullptr;
        // The EMPTY folder is found by name because its place among the user folders is not fixed.
        for (int i = 0; i < folders->topLevelItem(0)->childCount(); ++i)
            if (folders->topLevelItem(0)->child(i)->text(0) == QStringLiteral("EMPTY"))
                empty = folders->topLevelItem(0)->child(i);
        ASSERT_NE(empty, nullptr);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(empty).center());
        EXPECT_EQ(browser->pathField()->text(), tree.path(QStringLiteral("User/EMPTY")));
        // The single row is the empty row that every grid shows.
        EXPECT_EQ(browser->grid()->rowCount(), 1);
        QTest::mouseClick(browser->grid()->viewport(), Qt::LeftButton, {},
                          browser->grid()->visualRect(browser->grid()->model()->index(0, 0)).center());
        EXPECT_FALSE(browser->okButton()->isEnabled());
        checked = true;
        // Cancel is pressed only after the checks, so the wizard sees no file chosen.
        QTest::mouseClick(browser->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(wizard()->lookupButton(1), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(wizard()->fileName(1).isEmpty());
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled());
}

// One file gives the standard graph. Back then keeps the wizard for an overlay with a second file
// on the time axis, and again for a difference graph on the same two files.
TEST_F(AnalysisTest, ValveStandardOverlayAndDifferenceDrawTheirCurves)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    proceed();
    auto *valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_FALSE(window->browserPanel()->isVisible());
    EXPECT_TRUE(window->backAction()->isEnabled());
    EXPECT_TRUE(window->printAction()->isEnabled());
    // Each chart holds one curve point per sample of the 41-point ramp.
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 41);
    EXPECT_EQ(points(valve->thrustChart(), QStringLiteral("Thrust")), 41);
    EXPECT_EQ(points(valve->balanceChart(), QStringLiteral("Balance")), 41);
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Setpoint"))); // setpoint axis
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Position_2")));
    EXPECT_EQ(valve->valveChart()->bottomAxis()->titleText(), QStringLiteral("Setpoint(%)"));
    EXPECT_EQ(valve->valveChart()->rightAxis()->titleText(), QStringLiteral("Port 1/Port 2 (psi)"));
    EXPECT_EQ(valve->thrustChart()->leftAxis()->titleText(), QStringLiteral("psi"));
    // The data span 0 to 100; the axis shows 12.5 more on each side, 125 in all.
    EXPECT_DOUBLE_EQ(valve->valveChart()->leftAxis()->min(), -12.5);
    EXPECT_DOUBLE_EQ(valve->valveChart()->leftAxis()->max(), 112.5);
    // The graph takes the loaded signature, so the shared slot is empty afterwards.
    EXPECT_EQ(AnalysisFiles::shared().signature(1), nullptr); // consumed

    // Back returns to the same wizard; overlay on the time axis
    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(window->graphScreen(), nullptr);
    // The overlay with axis button 1 is the time axis, as the titles asserted below show.
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Overlay), Qt::LeftButton);
    QTest::mouseClick(wizard()->axisButton(1), Qt::LeftButton);
    EXPECT_EQ(wizard()->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled()); // layout B waits for slot 2
    // The second slot gets the 31-point ramp, so the overlay has curves of two lengths.
    pick(2, QStringLiteral("open2.ana"));
    proceed();
    valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->valveChart()->chart()->title(), QStringLiteral("Valve Signature Overlay"));
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 41);
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position_2")), 31);
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Position_2")));
    // On the time axis the setpoint is drawn as a curve of its own for each file.
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Setpoint"))); // time axis
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Setpoint_2")));
    EXPECT_EQ(valve->valveChart()->bottomAxis()->titleText(), QStringLiteral("Time(seconds)"));
    EXPECT_EQ(valve->valveChart()->leftAxis()->titleText(), QStringLiteral("Position/Setpoint (%)"));
    EXPECT_EQ(points(valve->thrustChart(), QStringLiteral("Thrust_2")), 31);

    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    // Differential with axis button 0. Both file names stay from the overlay, so no pick is
    // needed.
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Differential), Qt::LeftButton);
    QTest::mouseClick(wizard()->axisButton(0), Qt::LeftButton);
    // the layout stays B: the file names are kept and Proceed is ready
    proceed();
    valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->thrustChart()->chart()->title(), QStringLiteral("Thrust Difference"));
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 31); // paired up to the shorter file
    // A difference graph fills the curves of file 1 only; the second file's curves stay empty.
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position_2")), 0);
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Setpoint")));
    // thrust difference: file 2 carries 1 more thrust at the same sample -> about -1 everywhere
    const QList<QPointF> diff = valve->thrustChart()->curve(QStringLiteral("Thrust"))->points();
    ASSERT_FALSE(diff.isEmpty());
    // Only the first sample is checked exactly. Both ramps start at a command of 0, giving thrusts
    // of 15 and 16, so 15 - 16 = -1; later samples differ in command because the files have 41 and
    // 31 points.
    EXPECT_NEAR(diff.constFirst().y(), -1.0, 1e-4);
}

// A friction pair gives the response graph with a friction curve. Back and Differential with a
// second pair in slots 3 and 4 give difference curves in place of the single-pair curves.
TEST_F(AnalysisTest, FrictionStandardOverlayAndDifference)
{
    clickNode(NodeFriction);
    pick(1, QStringLiteral("open.ana"));
    pick(2, QStringLiteral("close.ana"));
    proceed();
    auto *friction = waitForGraph<TFormFriction>();
    ASSERT_NE(friction, nullptr);
    // The help context of the friction graph; the help test shows how such a context picks the
    // topic file.
    EXPECT_EQ(window->helpContext(), 570);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Increase")), 41);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Decrease")), 41);
    // setpoints 10, 12.5 ... 87.5 on both ramps (every 2.5 %): 32 pairs, each |t - (t+4)|/2 = 2
    const QList<QPointF> curve = friction->responseChart()->curve(QStringLiteral("Friction"))->points();
    // Setpoints from 10 to 87.5 every 2.5 give (87.5 - 10) / 2.5 + 1 = 32 pairs.
    ASSERT_EQ(curve.size(), 32);
    for (const QPointF &p : curve)
        EXPECT_NEAR(p.y(), 2.0, 1e-4);
    EXPECT_EQ(friction->responseChart()->rightAxis()->titleText(), QStringLiteral("Relative friction(psi)"));

    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Differential), Qt::LeftButton);
    // Differential needs a second rising and falling pair, in slots 3 and 4.
    pick(3, QStringLiteral("open2.ana"));
    pick(4, QStringLiteral("close2.ana"));
    proceed();
    friction = waitForGraph<TFormFriction>();
    ASSERT_NE(friction, nullptr);
    // In the difference graph the single-pair curves are hidden, and the Diff curves are shown
    // instead.
    EXPECT_FALSE(shown(friction->responseChart(), QStringLiteral("Increase")));
    EXPECT_FALSE(shown(friction->responseChart(), QStringLiteral("Increase_2")));
    EXPECT_TRUE(shown(friction->responseChart(), QStringLiteral("IncreaseDiff")));
    // the second pair has 21 samples (the closing test is shorter): 21 points per difference curve
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Increase_2")), 21);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("IncreaseDiff")), 21);
    EXPECT_EQ(points(friction->thrustChart(), QStringLiteral("ThrustDecreaseDiff")), 21);
}

// A file that was fine when chosen but cannot be read at Proceed is named in one message with the
// reader's reason, and the program stays on the wizard.
TEST_F(AnalysisTest, AFileThatFailsToLoadIsNamedAndTheWizardStays)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    // Cut to 100 bytes after the browser accepted it, so the choice succeeds and only the load at
    // Proceed fails.
    QFile::resize(file(QStringLiteral("open.ana")), 100); // damaged after it was chosen
    QTest::mouseClick(wizard()->proceedButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("could not be loaded")));
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("Can't read V3 file.")));
    // Gives any deferred switch to a graph the time to happen before checking that none did.
    QTest::qWait(50);
    EXPECT_TRUE(window->browserPanel()->isVisible());
    EXPECT_EQ(window->graphScreen(), nullptr);
    EXPECT_FALSE(window->backAction()->isEnabled());
}

// Double-clicking a chart floats the graph screen in its own window centred on the main one, and
// double-clicking again docks it back into the graph area. Closing the floating window also docks
// it, and it stays visible there.
TEST_F(AnalysisTest, DoubleClickFloatsTheGraphAndBack)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    proceed();
    auto *valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    QTest::mouseDClick(valve->thrustChart()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(window->graphFloating());
    EXPECT_TRUE(valve->isVisible());
    // Within 6 pixels of the main window's centre, as a Manhattan distance.
    EXPECT_LE((valve->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 6);
    EXPECT_TRUE(valve->screen()->availableGeometry().contains(valve->frameGeometry()));
    QTest::mouseDClick(valve->valveChart()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!window->graphFloating());
    EXPECT_EQ(valve->parentWidget(), window->graphArea());
    // closing the floating window docks it too
    QTest::mouseDClick(valve->valveChart()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(window->graphFloating());
    // Closing the floating window does not destroy the screen; it returns to the graph area still
    // visible.
    valve->close();
    EXPECT_FALSE(window->graphFloating());
    EXPECT_TRUE(valve->isVisible());
}

// Help shows the program's topic when no graph is open and the graph's topic once one is open,
// both from the Bin/Help folder of the installation set as the working directory. F1 on a chart
// shows the graph's topic too.
TEST_F(AnalysisTest, HelpShowsTheProgramOrGraphTopicFromTheInstalledFolder)
{
    // No graph yet: Help shows the topic of the analysis program itself, not nothing.
    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->helpAction()), Qt::LeftButton);
    ASSERT_NE(window->helpWindow(), nullptr);
    EXPECT_TRUE(window->helpWindow()->currentTopic().endsWith(QStringLiteral("Bin/Help/200.html")));
    window->helpWindow()->close();
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    proceed();
    ASSERT_NE(waitForGraph<TFormValveBaseline>(), nullptr);
    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->helpAction()), Qt::LeftButton);
    ASSERT_NE(window->helpWindow(), nullptr);
    EXPECT_TRUE(window->helpWindow()->currentTopic().endsWith(QStringLiteral("Bin/Help/600.html")));
    EXPECT_TRUE(window->helpWindow()->isVisible());
    // F1 on a graph shows its topic too
    window->helpWindow()->showTopic(0);
    auto *valve = qobject_cast<TFormValveBaseline *>(window->graphScreen());
    // F1 is delivered only to the active window's focus widget, so the window is activated and the
    // chart focused first.
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());
    valve->valveChart()->setFocus();
    QTest::keyClick(valve->valveChart(), Qt::Key_F1);
    EXPECT_TRUE(window->helpWindow()->currentTopic().endsWith(QStringLiteral("Bin/Help/600.html")));
}

// A gas-flow signature (bit 3 of its flags): gas flow and its unit in the flow axis of the process
// graph, the pump curve's bottom axis and the flow curve; on the time axis.
TEST_F(AnalysisTest, ProcessScreenShowsGasFlowWhenTheFlagsSaySo)
{
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANAROATO signature data file"));
    s.SetTag(QStringLiteral("FV-101"));
    // The value 8 sets only bit 3 of the test flags.
    s.SetTestFlags(8);
    s.SetUnitText(TqnSignature::ufLiquidFlow, QStringLiteral("gpm"));
    s.SetUnitText(TqnSignature::ufGasFlow, QStringLiteral("lb/h"));
    s.SetUnitText(TqnSignature::ufProcessPressure, QStringLiteral("psig"));
    s.SetUnitText(TqnSignature::ufProcessTemperature, QStringLiteral("F"));
    for (int i = 0; i < 30; ++i) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Time] = float(i);
        p.Values[TSignaturePoint::Cmd] = float(i * 3);
        p.Values[TSignaturePoint::P1] = 100.0f - float(i);
        p.Values[TSignaturePoint::P2] = 20;
        p.Values[TSignaturePoint::FlowQ] = 1;      // liquid: small
        p.Values[TSignaturePoint::FlowW] = float(500 + i); // gas: shown
        p.Values[TSignaturePoint::Temp] = 70;
    }
    ASSERT_TRUE(s.SaveToFile(file(QStringLiteral("gas.ana"))));
    clickNode(NodeProcess);
    pick(1, QStringLiteral("gas.ana"));
    // Axis button 1 puts the process graph on time, as the "Time(seconds)" titles show.
    QTest::mouseClick(wizard()->axisButton(1), Qt::LeftButton);
    proceed();
    auto *process = waitForGraph<TFormProcessBaseline>();
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(AnalysisFiles::shared().signature(1), nullptr); // taken and freed
    EXPECT_EQ(process->processChart()->rightAxis()->titleText(), QStringLiteral("Flow (lb/h)"));
    EXPECT_EQ(process->pumpChart()->bottomAxis()->titleText(), QStringLiteral("Flow (lb/h)"));
    EXPECT_EQ(process->processChart()->leftAxis()->titleText(), QStringLiteral("Pressure (psig)"));
    EXPECT_EQ(process->processChart()->bottomAxis()->titleText(), QStringLiteral("Time(seconds)"));
    EXPECT_EQ(process->temperatureChart()->bottomAxis()->titleText(), QStringLiteral("Time(seconds)"));
    EXPECT_EQ(process->temperatureChart()->leftAxis()->titleText(), QStringLiteral("Temperature (F)"));
    QLineSeries *flow = process->processChart()->curve(QStringLiteral("Flow"));
    ASSERT_EQ(flow->count(), 30);
    // Sample 3 is at 3 s, with a gas flow of 500 + 3.
    EXPECT_EQ(flow->at(3), QPointF(3, 503));
    QLineSeries *pump = process->pumpChart()->curve(QStringLiteral("Upstream Pressure"));
    // The pump curve plots upstream pressure against flow: at sample 0, a gas flow of 500 and P1 =
    // 100 - 0.
    EXPECT_EQ(pump->at(0), QPointF(500, 100));
    EXPECT_EQ(process->processChart()->markersOf(flow)->count(), 2); // samples 15 and 30
    EXPECT_EQ(points(process->processChart(), QStringLiteral("Pressure Drop")), 30);
    EXPECT_FALSE(shown(process->processChart(), QStringLiteral("Flow_2")));
    EXPECT_EQ(window->helpContext(), 590);
    EXPECT_TRUE(window->printAction()->isEnabled());
}

// Overlay and difference of two process signatures handed over as the wizard hands them: the
// second file's curves appear in the overlay; the difference pairs samples and frees both.
TEST_F(AnalysisTest, ProcessOverlayAndDifference)
{
    // Writes a process signature with only command, pressures and liquid flow. The tag is the
    // file's base name, which the overlay later reports for the second file.
    auto write = [&](const QString &name, float upstream, int count) {
        TqnSignature s;
        s.SetTag(name);
        for (int i = 0; i < count; ++i) {
            TSignaturePoint &p = s.AddPoint();
            p.Values[TSignaturePoint::Cmd] = float(i * 10);
            p.Values[TSignaturePoint::P1] = upstream;
            p.Values[TSignaturePoint::P2] = 10;
            p.Values[TSignaturePoint::FlowQ] = float(i);
        }
        return s.SaveToFile(file(name + QStringLiteral(".ana")));
    };
    // p1 has 8 samples at an upstream pressure of 50; p2 has 5 at 45. The downstream pressure is
    // 10 in both, so the pressure drops are 40 and 35.
    ASSERT_TRUE(write(QStringLiteral("p1"), 50, 8));
    ASSERT_TRUE(write(QStringLiteral("p2"), 45, 5));
    // Both files are loaded again on each pass, because every graph takes them and empties the
    // slots.
    for (const int message : {0x809B, 0x809C}) {
        ASSERT_TRUE(AnalysisFiles::shared().loadSignature(1, file(QStringLiteral("p1.ana"))));
        ASSERT_TRUE(AnalysisFiles::shared().loadSignature(2, file(QStringLiteral("p2.ana"))));
        // A guarded pointer to the current screen, so the wait can tell the new graph from the one
        // it replaces, even after that one is deleted.
        const QPointer<QWidget> before = window->graphScreen();
        // Posted rather than sent, so the message is handled from the event loop, as the wizard's
        // own hand-over is.
        QCoreApplication::postEvent(window.get(), new SystemMessage(message, 0));
        TFormProcessBaseline *process = nullptr;
        // Waits for a new process screen whose upstream curve is filled, not only for the screen
        // to exist.
        QTRY_VERIFY(window->graphScreen() != before.data()
                    && (process = qobject_cast<TFormProcessBaseline *>(window->graphScreen())) != nullptr
                    && process->processChart()->curve(QStringLiteral("Upstream"))->count() > 0);
        EXPECT_EQ(AnalysisFiles::shared().signature(1), nullptr);
        EXPECT_EQ(AnalysisFiles::shared().signature(2), nullptr);
        AnalysisChartView *chart = process->processChart();
        // The first message value is expected to give the overlay, and the second the difference.
        if (message == 0x809B) {
            EXPECT_EQ(chart->chart()->title(), QStringLiteral("Process Signature Overlay"));
            EXPECT_EQ(points(chart, QStringLiteral("Upstream")), 8);
            EXPECT_EQ(points(chart, QStringLiteral("Upstream_2")), 5);
            EXPECT_TRUE(shown(chart, QStringLiteral("Upstream_2")));
            EXPECT_TRUE(shown(process->pumpChart(), QStringLiteral("Upstream Pressure_2")));
            EXPECT_EQ(process->secondFile().tag, QStringLiteral("p2"));
        } else {
            EXPECT_EQ(points(chart, QStringLiteral("Upstream")), 5); // ends with file 2
            // Sample 4 pairs a command of 4 * 10 = 40 with an upstream difference of 50 - 45 = 5.
            EXPECT_EQ(chart->curve(QStringLiteral("Upstream"))->at(4), QPointF(40, 5));
            // The pressure drops differ by 40 - 35 = 5.
            EXPECT_EQ(chart->curve(QStringLiteral("Pressure Drop"))->at(0).y(), 5);
            EXPECT_EQ(points(chart, QStringLiteral("Upstream_2")), 0);
        }
    }
}

// Choosing two log files at once in the log browser closes the panel without a graph and leaves
// the shared log slot empty.
TEST_F(AnalysisTest, LogBrowserWithTwoFilesShowsNothing)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(false, false));
    log.AddRecord();
    ASSERT_TRUE(log.SaveToFile(file(QStringLiteral("a.lgr")), QStringLiteral(".lgr")));
    ASSERT_TRUE(log.SaveToFile(file(QStringLiteral("b.lgr")), QStringLiteral(".lgr")));
    clickNode(NodeLogs);
    auto *browser = qobject_cast<TFormLogBrowser *>(window->selectionScreen());
    ASSERT_NE(browser, nullptr);
    QFileDialog *panel = browser->filePanel();
    panel->setDirectory(device());
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Quoted names typed into the dialog's name field choose several files at once.
    QTest::keyClicks(name, QStringLiteral("\"a.lgr\" \"b.lgr\""));
    QPushButton *proceedButton = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    ASSERT_NE(proceedButton, nullptr);
    // The dialog's Open button carries the label "&Proceed".
    EXPECT_EQ(proceedButton->text(), QStringLiteral("&Proceed"));
    QTest::mouseClick(proceedButton, Qt::LeftButton);
    QTRY_VERIFY(!window->browserPanel()->isVisible());
    // Gives any deferred graph the time to appear before checking that none did.
    QTest::qWait(50);
    EXPECT_EQ(window->graphScreen(), nullptr);
    EXPECT_EQ(AnalysisFiles::shared().log(), nullptr);
    EXPECT_TRUE(window->printAction()->isEnabled());
}

// Import converts a signature in the old layout into an .ana beside it. When the .ana already
// exists, the user is asked, and a No leaves it as it was.
TEST_F(AnalysisTest, ImportWritesTheAnaBesideTheSigAndAsksBeforeReplacing)
{
    // an old file: the version 3 header with 48-byte points
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANAROATO signature data file"));
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("3"));
    s.SetVersionText(QStringLiteral("3.0"));
    // One point, so the image is the header followed by 12 floats of 4 bytes each, 48 bytes.
    s.SetPointCount(1);
    QByteArray bytes = s.HeaderImage();
    float values[12] = {};
    values[TSignaturePoint::Port1] = 12;
    values[TSignaturePoint::Port2] = 2;
    bytes.append(reinterpret_cast<const char *>(values), sizeof values);
    // A name with a space and a dot before the suffix checks that the .ana keeps "Test FV.101 run"
    // and is not cut at the first dot.
    const QString sig = file(QStringLiteral("Test FV.101 run.sig"));
    QFile out(sig);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString ana = file(QStringLiteral("Test FV.101 run.ana"));
    // An existing 5-point .ana, so its size shows whether the import replaced it.
    ASSERT_TRUE(writeRamp(ana, QStringLiteral("RC"), 5, 0, 100, 0));

    QString filter;
    // The import asks for its source file through this handler, which records the filter it offers
    // and returns the old file.
    DiagnosticsPrompt::setFileHandler([&](DiagnosticsPrompt::FileRequest &r) {
        filter = r.filter;
        return sig;
    });
    // The replace question is answered No.
    answerYes = false;
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(filter, QStringLiteral("Signature files|*.sig"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("already exists")));
    // Still the header and 5 points of the ramp written above.
    EXPECT_EQ(QFileInfo(ana).size(), TqnSignature::kHeaderSize + 5 * TqnSignature::kPointSize); // kept

    answerYes = true;
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    TqnSignature converted;
    ASSERT_TRUE(converted.LoadFromFile(ana));
    ASSERT_EQ(converted.Count(), 1);
    // The file has no balance value; the converted point has (12 + 2) / 2 = 7.
    EXPECT_FLOAT_EQ(converted.Points()[0].Values[TSignaturePoint::Balance], 7.0f);
    EXPECT_EQ(messages.size(), 2); // the question only: success is silent
    // No file is made from the name cut at its first dot.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Test FV.ana"))));
}

// Ctrl+T writes a signature as text and Ctrl+E as a workbook, each asking first for the source and
// then for the target. A target that cannot be written gives a message, and a workbook that
// nothing opens names its path.
TEST_F(AnalysisTest, ExportsToTextAndWorkbook)
{
    QStringList answers;
    QList<DiagnosticsPrompt::FileRequest> requests;
    // Every file request is recorded and answered in order from `answers`; once those run out, the
    // answer is empty.
    DiagnosticsPrompt::setFileHandler([&](DiagnosticsPrompt::FileRequest &r) {
        requests << r;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString text = tree.path(QStringLiteral("User/open"));
    // The text target is given without a suffix; the export adds ".txt", as the file opened below
    // shows.
    answers = {file(QStringLiteral("open.ana")), text};
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).filter, QStringLiteral("Signature files|*.ana|Log files|*.lgr|Travel events|*.evt"));
    EXPECT_EQ(requests.at(1).filter, QStringLiteral("Text files|*.txt"));
    QFile written(text + QStringLiteral(".txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // A header line and one line per sample of the 41-point ramp.
    ASSERT_GE(lines.size(), 42);
    // Lines end in carriage returns because the file is split on line feeds only.
    EXPECT_EQ(lines.at(0), QByteArray("Time\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux\r"));
    EXPECT_EQ(lines.at(2).left(22), QByteArray("0.5000\t0.0000\t20.2500\t"));
    EXPECT_TRUE(messages.isEmpty());

    // a text export that cannot be written says so
    answers = {file(QStringLiteral("open.ana")), tree.path(QStringLiteral("User/missing/out.txt"))};
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("could not be written")));

    // workbook: written, then handed to the desktop; when nothing opens it, the user hears where it is
    messages.clear();
    const QString book = tree.path(QStringLiteral("User/open.xlsx"));
    answers = {file(QStringLiteral("open.ana")), book};
    // The open handler reports failure, so the export must tell the user where the workbook is.
    openSucceeds = false;
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList{book});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QDir::toNativeSeparators(book)));
    // The workbook is a zip archive; without unzip its sheet cannot be read back.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the workbook back";
    QProcess unzip;
    // -p writes the sheet's XML to standard output instead of extracting it.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    // Cell A3 is the third row, sample 1 under a header row, with its time of 0.5. The cell is
    // accepted with or without a style attribute.
    EXPECT_TRUE(sheet.contains("<c r=\"A3\" s=\"0\"><v>0.5</v></c>") || sheet.contains("<c r=\"A3\"><v>0.5</v></c>"))
        << sheet.left(600).toStdString();
    EXPECT_TRUE(sheet.contains("<v>20.25</v>"));
}

// A file given on the command line opens the standard valve graph at once. A file that cannot be
// loaded makes openFiles return false and gives one message.
TEST_F(AnalysisTest, CommandLineFileShowsTheStandardValveGraph)
{
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("open.ana"))}));
    auto *valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 41);
    QTRY_VERIFY(window->backAction()->isEnabled());
    EXPECT_FALSE(window->openFiles({file(QStringLiteral("nothing.ana"))}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("could not be loaded")));
}

// Over the plot the readout names the nearest curve, and over a point it gives its values.
// Ctrl+wheel zooms and Home undoes it. A legend click hides and shows a curve with its markers,
// and printing writes a PDF through a replaced printer chooser.
TEST_F(AnalysisTest, ChartsZoomReadOutAndPrint)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    proceed();
    auto *valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    AnalysisChartView *chart = valve->thrustChart();
    const QRectF plot = chart->chart()->plotArea();
    // The plot's centre is mapped from chart to scene to view coordinates, where mouse events are
    // delivered.
    const QPoint centre = chart->mapFromScene(chart->chart()->mapToScene(plot.center()));
    QTest::mouseMove(chart->viewport(), centre);
    QTRY_VERIFY(chart->readout().startsWith(QStringLiteral("Thrust: ")));
    // over a point: its values
    QLineSeries *thrust = chart->curve(QStringLiteral("Thrust"));
    const QPointF target = thrust->at(20);
    // The same mapping from the point's data coordinates on that curve puts the pointer exactly
    // over sample 20.
    const QPoint over = chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->mapToPosition(target, thrust)));
    QTest::mouseMove(chart->viewport(), over);
    // Values are given with up to 6 significant digits in the user's locale.
    QTRY_COMPARE(chart->readout(), QStringLiteral("Thrust: %1, %2")
                                       .arg(QLocale().toString(target.x(), 'g', 6), QLocale().toString(target.y(), 'g', 6)));

    const double before = chart->bottomAxis()->max() - chart->bottomAxis()->min();
    // A delta of 240 is two wheel steps; Control makes it a zoom.
    QWheelEvent wheel(QPointF(centre), QPointF(chart->viewport()->mapToGlobal(centre)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart->viewport(), &wheel);
    const double zoomed = chart->bottomAxis()->max() - chart->bottomAxis()->min();
    EXPECT_LT(zoomed, before * 0.8);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Home);
    // Home restores the span to within a millionth of it.
    EXPECT_NEAR(chart->bottomAxis()->max() - chart->bottomAxis()->min(), before, before * 1e-6);

    // a click on a legend entry hides its curve and the curve's markers; a second shows them
    AnalysisChartView *valveChart = valve->valveChart();
    QGraphicsTextItem *entry = nullptr;
    // The legend entries are text items in the chart's scene, so the Port1 entry is found by its
    // text.
    for (QGraphicsItem *item : valveChart->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible() && text->toPlainText() == QStringLiteral("Port1"))
            entry = text;
    }
    ASSERT_NE(entry, nullptr);
    const QPoint legendAt = valveChart->mapFromScene(entry->sceneBoundingRect().center());
    QLineSeries *port1 = valveChart->curve(QStringLiteral("Port1"));
    QTest::mouseClick(valveChart->viewport(), Qt::LeftButton, {}, legendAt);
    EXPECT_FALSE(port1->isVisible());
    EXPECT_FALSE(valveChart->markersOf(port1)->isVisible());
    EXPECT_TRUE(entry->isVisible()); // still in the legend, for the second click
    QTest::mouseClick(valveChart->viewport(), Qt::LeftButton, {}, legendAt);
    EXPECT_TRUE(port1->isVisible());
    EXPECT_TRUE(valveChart->markersOf(port1)->isVisible());

    // printing goes to a PDF file here
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("graphs.pdf"));
    // Replaces the print dialog: the printer writes a PDF to the temporary folder, and true lets
    // the print go ahead.
    TFormAnalysisGraph::setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    window->printGraphAction(2)->trigger(); // Graph #2
    // Polls until more than 1000 bytes have been written.
    QTRY_VERIFY(QFileInfo(pdf).size() > 1000);
    // The chooser is static, so it is reset for the tests that follow.
    TFormAnalysisGraph::setPrinterChooser({});
}

namespace {
// One record of a test log. `stamp` is only a pointer, so its text must stay alive until writeLog
// has used it.
struct LogLine
{
    const char *stamp;
    float flowQ, flowW, sp;
};

/// Each log graph is high enough for its axis titles: the plot area, along which a vertical title
/// is written, is at least as long as the title (a shorter one is cut to "Upst...").
void expectTitlesFit(TFormLogGraph *logGraph)
{
    // Lets pending layout finish so the plot areas have their final size.
    QApplication::processEvents();
    for (AnalysisChartView *chart : {logGraph->processChart(), logGraph->percentChart(), logGraph->temperatureChart()}) {
        for (const QValueAxis *axis : {chart->leftAxis(), chart->rightAxis()}) {
            // The title's length in its own font, compared with the plot's height along which a
            // vertical title is written.
            const int title = QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText());
            EXPECT_GE(chart->chart()->plotArea().height(), title) << axis->titleText().toStdString();
        }
    }
}

// Writes a data log or an event log with the given records. The file suffix follows the kind, and
// `rate` goes into the header as the event rate.
bool writeLog(const QString &path, bool eventLog, const QList<LogLine> &lines, int rate = 0, bool euro = false)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(eventLog, euro));
    log.SetTag(QStringLiteral("FV-101"));
    log.SetUnitText(TqnLog::ufLiquidFlow, QStringLiteral("gpm"));
    log.SetUnitText(TqnLog::ufGasFlow, QStringLiteral("scfh"));
    log.SetUnitText(TqnLog::ufProcessPressure, QStringLiteral("psig"));
    // The rate is stored in 16 bits.
    log.SetEventRate(static_cast<qint16>(rate));
    for (const LogLine &l : lines) {
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(QString::fromLatin1(l.stamp));
        r.Values[TLogRecord::FlowQ] = l.flowQ;
        r.Values[TLogRecord::FlowW] = l.flowW;
        r.Values[TLogRecord::SP] = l.sp;
    }
    return log.SaveToFile(path, eventLog ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
}
} // namespace

// Data log: gas flow wins by its largest value; the plot ends at an unreadable timestamp and
// says so; day-first texts switch the axes to the day-first labels.
TEST_F(AnalysisTest, DataLogGraphsRecordsAgainstTime)
{
    // Records 1, 2 and 5 carry a liquid flow of 10, record 3 a gas flow of 12, and record 4 has
    // day 31 in the month field.
    ASSERT_TRUE(writeLog(file(QStringLiteral("data.lgr")), false,
                         {{"10:00:00 01/02/24", 10, 0, 1}, {"10:00:05 01/02/24", 10, 0, 2},
                          {"10:00:10 01/02/24", 0, 12, 3}, {"10:00:15 31/02/24", 10, 0, 4},
                          {"10:00:20 01/02/24", 10, 0, 5}}));
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("data.lgr"))}));
    auto *logGraph = waitForGraph<TFormLogGraph>();
    ASSERT_NE(logGraph, nullptr);
    EXPECT_EQ(AnalysisFiles::shared().log(), nullptr);
    EXPECT_FALSE(logGraph->eventSelector()->isVisible());
    EXPECT_EQ(logGraph->processChart()->rightAxis()->titleText(), QStringLiteral("Flow (scfh)"));
    EXPECT_EQ(logGraph->processChart()->leftAxis()->titleText(), QStringLiteral("Upstream / Downstream (psig)"));
    QLineSeries *flow = logGraph->processChart()->curve(QStringLiteral("Flow"));
    ASSERT_EQ(flow->count(), 3); // record 4 (day 31 of February either way) ends the plot
    EXPECT_EQ(flow->at(2).y(), 12);
    // The time axis is in milliseconds, so records 5 s apart are 5000 apart.
    EXPECT_EQ(flow->at(1).x() - flow->at(0).x(), 5000);
    // x is milliseconds since the epoch, read as UTC.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(flow->at(0).x()), Qt::UTC),
              QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));
    EXPECT_TRUE(logGraph->notice().contains(QStringLiteral("record 4 of 5")));
    EXPECT_EQ(logGraph->percentChart()->timeFormat(), QStringLiteral("dd/MM/yy hh:mm:ss"));
    // Percent data on the percent chart get a left axis from -25 and a right axis up to 110.
    EXPECT_EQ(logGraph->percentChart()->leftAxis()->min(), -25);
    EXPECT_EQ(logGraph->percentChart()->rightAxis()->max(), 110);
    expectTitlesFit(logGraph);
}

// Under a Berlin workstation clock a log that runs through the hour skipped for daylight saving
// is plotted whole, month first, its axis labelled with the device's clock times.
TEST_F(AnalysisTest, ALogThroughTheDaylightSavingChangePlotsWhole)
{
    // The time zone of the test process is changed for the rest of this test and put back when the
    // scope ends.
    const ZoneScope berlin("Europe/Berlin");
    QList<QByteArray> stamps;
    QList<LogLine> lines;
    // Ten stamps, one second apart, formatted from UTC, so the texts are plain clock times that
    // run through the hour this zone skips.
    for (int i = 0; i < 10; ++i)
        stamps << QDateTime(QDate(2026, 3, 29), QTime(1, 59, 56), Qt::UTC).addSecs(i).toString(QStringLiteral("hh:mm:ss MM/dd/yy")).toLatin1();
    // Each record points into the text held by `stamps`, which lives until the end of the test.
    for (int i = 0; i < 10; ++i)
        lines.append({stamps.at(i).constData(), float(i), 0, float(10 * i)});
    ASSERT_TRUE(writeLog(file(QStringLiteral("spring.lgr")), false, lines));
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("spring.lgr"))}));
    auto *logGraph = waitForGraph<TFormLogGraph>();
    ASSERT_NE(logGraph, nullptr);
    EXPECT_EQ(logGraph->notice(), QString());
    EXPECT_EQ(points(logGraph->percentChart(), QStringLiteral("SP")), 10);
    EXPECT_EQ(logGraph->percentChart()->timeFormat(), QStringLiteral("MM/dd/yy hh:mm:ss"));
    const QList<QPointF> sp = logGraph->percentChart()->curvePoints(QStringLiteral("SP"));
    // The 10 samples span 9 s: 9000 ms, with no hour added or lost at the gap.
    EXPECT_EQ(sp.last().x() - sp.first().x(), 9000.0);
    // the labels are the device's clock times, in the hour Berlin skips
    const QStringList labels = logGraph->percentChart()->timeAxis()->categoriesLabels();
    ASSERT_FALSE(labels.isEmpty());
    for (const QString &label : labels)
        EXPECT_TRUE(label.startsWith(QStringLiteral("03/29/26 01:59")) || label.startsWith(QStringLiteral("03/29/26 02:00")))
            << label.toStdString();
    // the crosshair reads out the clock time of the point under the pointer
    AnalysisChartView *chart = logGraph->percentChart();
    QLineSeries *spCurve = chart->curve(QStringLiteral("SP"));
    // Sample 5 is 5 s after 01:59:56, which gives the 02:00:01 expected in the readout.
    const QPoint over = chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->mapToPosition(sp.at(5), spCurve)));
    QTest::mouseMove(chart->viewport(), over);
    QTRY_VERIFY(chart->readout().startsWith(QStringLiteral("SP: 03/29/26 02:00:01")));
}

// The three log graphs share the window's height at any size from 1024 x 700 up: each is whole
// inside the window, of a useful height, with its axis titles fitting beside the plot.
TEST_F(AnalysisTest, TheThreeLogGraphsShareTheWindowsHeight)
{
    ASSERT_TRUE(writeLog(file(QStringLiteral("data.lgr")), false,
                         {{"10:00:00 01/02/24", 10, 0, 1}, {"10:00:05 01/02/24", 10, 0, 2}}));
    // SetUp gave the window the whole screen, so it is shown normal before the resizes.
    window->showNormal();
    for (const QSize size : {QSize(1024, 700), QSize(1280, 800), QSize(1590, 960)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        // The previous graph must be destroyed before the new one is checked, so the wait is on
        // its guarded pointer going null.
        const QPointer<QWidget> previous = window->graphScreen();
        ASSERT_TRUE(window->openFiles({file(QStringLiteral("data.lgr"))}));
        QTRY_VERIFY(previous.isNull() && qobject_cast<TFormLogGraph *>(window->graphScreen()));
        auto *logGraph = qobject_cast<TFormLogGraph *>(window->graphScreen());
        EXPECT_EQ(logGraph->processChart()->curvePoints(QStringLiteral("Flow")).size(), 2);
        // Resizing may be applied by the window system later, so the size is polled.
        QTRY_COMPARE(window->size(), size);
        QApplication::processEvents();
        const QRect inside = window->rect();
        for (AnalysisChartView *chart : {logGraph->processChart(), logGraph->percentChart(), logGraph->temperatureChart()}) {
            // Each chart's rectangle in the window's coordinates, which must lie inside the
            // window.
            const QRect r(chart->mapTo(window.get(), QPoint(0, 0)), chart->size());
            EXPECT_TRUE(inside.contains(r)) << chart->objectName().toStdString();
            EXPECT_GE(chart->height(), 150);
            EXPECT_TRUE(chart->isVisible());
        }
        expectTitlesFit(logGraph);
    }
}

// Files beyond what a graph shows are named in a message; ".EVT" is an event log as ".evt" is.
TEST_F(AnalysisTest, ExtraCommandLineFilesAreNamedAndEvtIsAnyCase)
{
    // The standard graph uses the first two files; the third is extra, so the message names it and
    // not the second.
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("open.ana")), file(QStringLiteral("close.ana")),
                                   file(QStringLiteral("open2.ana"))}));
    QTRY_COMPARE(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QDir::toNativeSeparators(file(QStringLiteral("open2.ana")))));
    EXPECT_FALSE(messages.constFirst().contains(QDir::toNativeSeparators(file(QStringLiteral("close.ana")))));
    messages.clear();

    // An upper-case suffix with an event rate of 5; the log graph is still expected to show its
    // event selector.
    ASSERT_TRUE(writeLog(file(QStringLiteral("EVENTS.EVT")), true,
                         {{"10:00:00 01/02/24", 1, 0, 1}, {"10:00:05 01/02/24", 1, 0, 2}}, 5));
    // An event log shows one file, so the signature given after it is named as extra.
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("EVENTS.EVT")), file(QStringLiteral("open.ana"))}));
    auto *logGraph = waitForGraph<TFormLogGraph>();
    ASSERT_NE(logGraph, nullptr);
    QTRY_VERIFY(logGraph->eventSelector()->isVisible());
    EXPECT_EQ(logGraph->eventCount(), 1);
    QTRY_COMPARE(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QDir::toNativeSeparators(file(QStringLiteral("open.ana")))));
}

// The signature browser opens again at the folder the last file was chosen from.
TEST_F(AnalysisTest, TheSignatureBrowserReopensAtTheFolderLastUsed)
{
    // After slot 1 was picked from the device folder, the browser for slot 2 opens at that folder.
    clickNode(NodeFriction);
    pick(1, QStringLiteral("open.ana"));
    QString folder;
    onModal([&](QWidget *modal) {
        auto *browser = qobject_cast<TFormDirServiceBrowser *>(modal);
        ASSERT_NE(browser, nullptr);
        // The browser's folder is read before Cancel, because Cancel closes it.
        folder = browser->folder();
        QTest::mouseClick(browser->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(wizard()->lookupButton(2), Qt::LeftButton);
    EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(device()));
}

// Event log: the records before the wrap are dropped, gaps above rate + 1 s split events, and
// the selector steps through them as the user clicks.
TEST_F(AnalysisTest, EventLogSelectorStepsThroughEvents)
{
    // With a rate of 5, gaps above 6 s split events. The 12:00 record comes before the timestamps
    // go back to 10:00 and is dropped. The gaps are then 5 s (same event), 7 s (new event), 48 s
    // (new event), 6 s and 5 s (same event), which gives events of 2, 1 and 3 records.
    ASSERT_TRUE(writeLog(file(QStringLiteral("events.evt")), true,
                         {{"12:00:00 01/02/24", 0, 0, 99},                                   // before the wrap
                          {"10:00:00 01/02/24", 1, 0, 1}, {"10:00:05 01/02/24", 1, 0, 2},     // event 1
                          {"10:00:12 01/02/24", 1, 0, 3},                                     // event 2 (7 s)
                          {"10:01:00 01/02/24", 1, 0, 4}, {"10:01:06 01/02/24", 1, 0, 5},
                          {"10:01:11 01/02/24", 1, 0, 6}},                                    // event 3
                         5));
    ASSERT_TRUE(window->openFiles({file(QStringLiteral("events.evt"))}));
    auto *logGraph = waitForGraph<TFormLogGraph>();
    ASSERT_NE(logGraph, nullptr);
    QTRY_VERIFY(logGraph->eventSelector()->isVisible());
    EXPECT_EQ(logGraph->eventCount(), 3);
    expectTitlesFit(logGraph);
    // The event number, the total, then whether First, Previous, Next and Last are enabled, each
    // as "1" or "0".
    auto state = [&] {
        return QStringList{logGraph->eventNumber()->text(), logGraph->eventTotal()->text(),
                           QString::number(logGraph->firstButton()->isEnabled()),
                           QString::number(logGraph->previousButton()->isEnabled()),
                           QString::number(logGraph->nextButton()->isEnabled()),
                           QString::number(logGraph->lastButton()->isEnabled())};
    };
    // Events are drawn as markers only, so the set-point values are read from the curve's marker
    // series.
    auto spValues = [&] {
        QList<double> out;
        QLineSeries *sp = logGraph->percentChart()->curve(QStringLiteral("SP"));
        EXPECT_EQ(sp->count(), 0); // events show points only
        for (const QPointF &p : logGraph->percentChart()->markersOf(sp)->points())
            out.append(p.y());
        return out;
    };
    // On the first event, First and Previous are disabled.
    EXPECT_EQ(state(), QStringList({"1", "3", "0", "0", "1", "1"}));
    EXPECT_EQ(spValues(), QList<double>({1, 2}));
    QTest::mouseClick(logGraph->nextButton(), Qt::LeftButton);
    EXPECT_EQ(state(), QStringList({"2", "3", "1", "1", "1", "1"}));
    EXPECT_EQ(spValues(), QList<double>({3}));
    QTest::mouseClick(logGraph->lastButton(), Qt::LeftButton);
    EXPECT_EQ(state(), QStringList({"3", "3", "1", "1", "0", "0"}));
    EXPECT_EQ(spValues(), QList<double>({4, 5, 6}));
    QTest::mouseClick(logGraph->previousButton(), Qt::LeftButton);
    EXPECT_EQ(logGraph->eventNumber()->text(), QStringLiteral("2"));
    QTest::mouseClick(logGraph->firstButton(), Qt::LeftButton);
    EXPECT_EQ(state(), QStringList({"1", "3", "0", "0", "1", "1"}));
    EXPECT_TRUE(logGraph->notice().isEmpty());
}
