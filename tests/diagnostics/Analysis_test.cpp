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
#include "diagnostics/TFormSignatureAnalysis.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/TFormValveBaselineWiz.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "InstallTree.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TFormHelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrinter>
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
enum Node { NodeSignatures, NodeProcess, NodeValve, NodeStandard, NodeFriction, NodeLogs };

/// Runs `act` on the next modal dialog once it is shown (the caller then opens it).
void onModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

void clickRowOf(QTableWidget *grid, const QString &name, bool twice = false)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *item = grid->item(r, 0);
        if (item && item->text() == name) {
            const QPoint at = grid->visualRect(grid->model()->index(r, 0)).center();
            if (twice)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}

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
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANA") + code + QStringLiteral("ATO signature data file"));
    s.SetTag(QStringLiteral("FV-101"));
    s.SetValveData(TqnSignature::kActSizeSlot, actSize);
    s.SetUnitText(TqnSignature::ufActuatorPressure, unit);
    for (int i = 0; i < points; ++i) {
        TSignaturePoint &p = s.AddPoint();
        const float cmd = from + (to - from) * static_cast<float>(i) / static_cast<float>(points - 1);
        p.Values[TSignaturePoint::Time] = static_cast<float>(i) * 0.5f;
        p.Values[TSignaturePoint::Cmd] = cmd;
        p.Values[TSignaturePoint::Pos] = cmd;
        p.Values[TSignaturePoint::Port1] = 20 + cmd / 10;
        p.Values[TSignaturePoint::Port2] = 5;
        p.Values[TSignaturePoint::Balance] = (25 + cmd / 10) / 2;
        p.Values[TSignaturePoint::Thrust] = 15 + cmd / 10 + thrustOffset;
    }
    return s.SaveToFile(path);
}

class AnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            RegisterDiagnosticsScreens();
            registered = true;
        }
        m_old = QDir::currentPath();
        QDir::setCurrent(tree.binFolder());
        QDir().mkpath(device());
        ASSERT_TRUE(writeRamp(file(QStringLiteral("open.ana")), QStringLiteral("RO"), 41, 0, 100, 0));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("close.ana")), QStringLiteral("RC"), 41, 100, 0, 4));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("open2.ana")), QStringLiteral("RO"), 31, 0, 100, 1));
        ASSERT_TRUE(writeRamp(file(QStringLiteral("close2.ana")), QStringLiteral("RC"), 21, 100, 0, 3));
        DiagnosticsPrompt::setMessageHandler([this](DiagnosticsPrompt::Kind kind, const QString &text) {
            messages << text;
            return kind != DiagnosticsPrompt::Kind::Question || answerYes;
        });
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

    void TearDown() override
    {
        window.reset();
        DiagnosticsPrompt::setMessageHandler({});
        DiagnosticsPrompt::setOpenHandler({});
        DiagnosticsPrompt::setFileHandler({});
        QDir::setCurrent(m_old);
    }

    QString device() const { return tree.path(QStringLiteral("User/FV-101")); }
    QString file(const QString &name) const { return device() + u'/' + name; }

    void clickNode(int node)
    {
        QTreeWidget *choices = window->choices();
        QTreeWidgetItemIterator it(choices);
        for (int i = 0; i < node; ++i)
            ++it;
        const QPoint at = choices->visualItemRect(*it).center();
        QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, at);
    }

    TFormValveBaselineWiz *wizard() const { return qobject_cast<TFormValveBaselineWiz *>(window->selectionScreen()); }

    /// Picks a file for a wizard slot through its browser: the device folder, the row, OK.
    void pick(int slot, const QString &name, QStringList *listed = nullptr)
    {
        bool done = false;
        onModal([&](QWidget *modal) {
            auto *browser = qobject_cast<TFormDirServiceBrowser *>(modal);
            ASSERT_NE(browser, nullptr);
            QTreeWidget *folders = browser->folderTree();
            QTreeWidgetItem *deviceItem = folders->topLevelItem(0)->child(0);
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(deviceItem).center());
            if (listed)
                *listed = gridNames(browser->grid());
            clickRowOf(browser->grid(), name);
            EXPECT_TRUE(browser->okButton()->isEnabled());
            QTest::mouseClick(browser->okButton(), Qt::LeftButton);
            done = true;
        });
        QTest::mouseClick(wizard()->lookupButton(slot), Qt::LeftButton);
        EXPECT_TRUE(done);
    }

    void proceed()
    {
        ASSERT_TRUE(wizard()->proceedButton()->isEnabled());
        QTest::mouseClick(wizard()->proceedButton(), Qt::LeftButton);
    }

    template <class T>
    T *waitForGraph()
    {
        T *graph = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((graph = qobject_cast<T *>(window->graphScreen())) != nullptr, 10000); }();
        return graph;
    }

    static int points(AnalysisChartView *chart, const QString &name)
    {
        QLineSeries *c = chart->curve(name);
        return c ? static_cast<int>(c->count()) : -1;
    }
    static bool shown(AnalysisChartView *chart, const QString &name)
    {
        QLineSeries *c = chart->curve(name);
        return c && c->isVisible();
    }

    InstallTree tree;
    std::unique_ptr<TFormSignatureAnalysis> window;
    QStringList messages;
    QStringList opened;
    bool answerYes = true;
    bool openSucceeds = true;

private:
    QString m_old;
};
} // namespace

TEST_F(AnalysisTest, EveryTreeChoiceOpensItsSelectionScreen)
{
    struct Case
    {
        int node;
        const char *title;
        bool axisEnabled;
        bool graph3;
    };
    const Case cases[] = {
        {NodeProcess, "Process Signature", true, true},
        {NodeStandard, "Valve Signature", true, true},
        {NodeFriction, "Valve Position Response with Friction", false, false},
    };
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
    clickNode(NodeLogs);
    EXPECT_NE(qobject_cast<TFormLogBrowser *>(window->selectionScreen()), nullptr);
    EXPECT_EQ(window->selectionMode(), 0);
    QWidget *logBrowser = window->selectionScreen();
    clickNode(NodeValve); // no action of its own
    EXPECT_EQ(window->selectionScreen(), logBrowser);
    // Cancel closes the selection and hides the panel
    QTest::mouseClick(window->selectionScreen()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    QTRY_VERIFY(window->selectionScreen() == nullptr);
    EXPECT_FALSE(window->browserPanel()->isVisible());
}

TEST_F(AnalysisTest, ChoosingStandardAgainKeepsTheFileNames)
{
    clickNode(NodeStandard);
    TFormValveBaselineWiz *first = wizard();
    EXPECT_FALSE(first->proceedButton()->isEnabled());
    pick(1, QStringLiteral("open.ana"));
    EXPECT_EQ(first->typeText(1), QStringLiteral("Ramp Open"));
    EXPECT_TRUE(first->proceedButton()->isEnabled());
    EXPECT_EQ(first->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    clickNode(NodeStandard);
    EXPECT_EQ(wizard(), first);
    EXPECT_EQ(first->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    EXPECT_TRUE(first->proceedButton()->isEnabled());
    // another mode makes a new wizard
    clickNode(NodeFriction);
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->title(), QStringLiteral("Valve Position Response with Friction"));
    EXPECT_TRUE(wizard()->fileName(1).isEmpty());
}

TEST_F(AnalysisTest, FrictionSlotTwoListsOnlyTheOppositeRamp)
{
    clickNode(NodeFriction);
    QStringList listed;
    pick(1, QStringLiteral("open.ana"), &listed);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QString(), QStringLiteral("close.ana"), QStringLiteral("close2.ana"),
                                   QStringLiteral("open.ana"), QStringLiteral("open2.ana")}));
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled()); // layout C needs both slots
    pick(2, QStringLiteral("close.ana"), &listed);
    QStringList sorted = listed;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{QString(), QStringLiteral("close.ana"), QStringLiteral("close2.ana")}));
    EXPECT_EQ(wizard()->typeText(2), QStringLiteral("Ramp Close"));
    EXPECT_TRUE(wizard()->proceedButton()->isEnabled());
}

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
        EXPECT_LE((placed.center() - window->frameGeometry().center()).manhattanLength(), 6);
        EXPECT_TRUE(browser->screen()->availableGeometry().contains(placed));
        EXPECT_GE(browser->width(), browser->sizeHint().width());
        QTreeWidget *folders = browser->folderTree();
        QTreeWidgetItem *empty = nullptr;
        for (int i = 0; i < folders->topLevelItem(0)->childCount(); ++i)
            if (folders->topLevelItem(0)->child(i)->text(0) == QStringLiteral("EMPTY"))
                empty = folders->topLevelItem(0)->child(i);
        ASSERT_NE(empty, nullptr);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(empty).center());
        EXPECT_EQ(browser->pathField()->text(), tree.path(QStringLiteral("User/EMPTY")));
        EXPECT_EQ(browser->grid()->rowCount(), 1);
        QTest::mouseClick(browser->grid()->viewport(), Qt::LeftButton, {},
                          browser->grid()->visualRect(browser->grid()->model()->index(0, 0)).center());
        EXPECT_FALSE(browser->okButton()->isEnabled());
        checked = true;
        QTest::mouseClick(browser->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(wizard()->lookupButton(1), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(wizard()->fileName(1).isEmpty());
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled());
}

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
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 41);
    EXPECT_EQ(points(valve->thrustChart(), QStringLiteral("Thrust")), 41);
    EXPECT_EQ(points(valve->balanceChart(), QStringLiteral("Balance")), 41);
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Setpoint"))); // setpoint axis
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Position_2")));
    EXPECT_EQ(valve->valveChart()->bottomAxis()->titleText(), QStringLiteral("Setpoint(%)"));
    EXPECT_EQ(valve->valveChart()->rightAxis()->titleText(), QStringLiteral("Port 1/Port 2 (psi)"));
    EXPECT_EQ(valve->thrustChart()->leftAxis()->titleText(), QStringLiteral("psi"));
    EXPECT_DOUBLE_EQ(valve->valveChart()->leftAxis()->min(), -12.5);
    EXPECT_DOUBLE_EQ(valve->valveChart()->leftAxis()->max(), 112.5);
    EXPECT_EQ(AnalysisFiles::shared().signature(1), nullptr); // consumed

    // Back returns to the same wizard; overlay on the time axis
    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(window->graphScreen(), nullptr);
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Overlay), Qt::LeftButton);
    QTest::mouseClick(wizard()->axisButton(1), Qt::LeftButton);
    EXPECT_EQ(wizard()->fileName(1), QDir::toNativeSeparators(file(QStringLiteral("open.ana"))));
    EXPECT_FALSE(wizard()->proceedButton()->isEnabled()); // layout B waits for slot 2
    pick(2, QStringLiteral("open2.ana"));
    proceed();
    valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->valveChart()->chart()->title(), QStringLiteral("Valve Signature Overlay"));
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 41);
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position_2")), 31);
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Position_2")));
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Setpoint"))); // time axis
    EXPECT_TRUE(shown(valve->valveChart(), QStringLiteral("Setpoint_2")));
    EXPECT_EQ(valve->valveChart()->bottomAxis()->titleText(), QStringLiteral("Time(seconds)"));
    EXPECT_EQ(valve->valveChart()->leftAxis()->titleText(), QStringLiteral("Position/Setpoint (%)"));
    EXPECT_EQ(points(valve->thrustChart(), QStringLiteral("Thrust_2")), 31);

    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Differential), Qt::LeftButton);
    QTest::mouseClick(wizard()->axisButton(0), Qt::LeftButton);
    // the layout stays B: the file names are kept and Proceed is ready
    proceed();
    valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->thrustChart()->chart()->title(), QStringLiteral("Thrust Difference"));
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position")), 31); // paired up to the shorter file
    EXPECT_EQ(points(valve->valveChart(), QStringLiteral("Position_2")), 0);
    EXPECT_FALSE(shown(valve->valveChart(), QStringLiteral("Setpoint")));
    // thrust difference: file 2 carries 1 more thrust at the same sample -> about -1 everywhere
    const QList<QPointF> diff = valve->thrustChart()->curve(QStringLiteral("Thrust"))->points();
    ASSERT_FALSE(diff.isEmpty());
    EXPECT_NEAR(diff.constFirst().y(), -1.0, 1e-4);
}

TEST_F(AnalysisTest, FrictionStandardOverlayAndDifference)
{
    clickNode(NodeFriction);
    pick(1, QStringLiteral("open.ana"));
    pick(2, QStringLiteral("close.ana"));
    proceed();
    auto *friction = waitForGraph<TFormFriction>();
    ASSERT_NE(friction, nullptr);
    EXPECT_EQ(window->helpContext(), 570);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Increase")), 41);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Decrease")), 41);
    // setpoints 10, 12.5 ... 87.5 on both ramps (every 2.5 %): 32 pairs, each |t - (t+4)|/2 = 2
    const QList<QPointF> curve = friction->responseChart()->curve(QStringLiteral("Friction"))->points();
    ASSERT_EQ(curve.size(), 32);
    for (const QPointF &p : curve)
        EXPECT_NEAR(p.y(), 2.0, 1e-4);
    EXPECT_EQ(friction->responseChart()->rightAxis()->titleText(), QStringLiteral("Relative friction(psi)"));

    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->backAction()), Qt::LeftButton);
    QTest::mouseClick(wizard()->graphTypeButton(TFormValveBaselineWiz::Differential), Qt::LeftButton);
    pick(3, QStringLiteral("open2.ana"));
    pick(4, QStringLiteral("close2.ana"));
    proceed();
    friction = waitForGraph<TFormFriction>();
    ASSERT_NE(friction, nullptr);
    EXPECT_FALSE(shown(friction->responseChart(), QStringLiteral("Increase")));
    EXPECT_FALSE(shown(friction->responseChart(), QStringLiteral("Increase_2")));
    EXPECT_TRUE(shown(friction->responseChart(), QStringLiteral("IncreaseDiff")));
    // the second pair has 21 samples (the closing test is shorter): 21 points per difference curve
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("Increase_2")), 21);
    EXPECT_EQ(points(friction->responseChart(), QStringLiteral("IncreaseDiff")), 21);
    EXPECT_EQ(points(friction->thrustChart(), QStringLiteral("ThrustDecreaseDiff")), 21);
}

TEST_F(AnalysisTest, AFileThatFailsToLoadIsNamedAndTheWizardStays)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    QFile::resize(file(QStringLiteral("open.ana")), 100); // damaged after it was chosen
    QTest::mouseClick(wizard()->proceedButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("could not be loaded")));
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("Can't read V3 file.")));
    QTest::qWait(50);
    EXPECT_TRUE(window->browserPanel()->isVisible());
    EXPECT_EQ(window->graphScreen(), nullptr);
    EXPECT_FALSE(window->backAction()->isEnabled());
}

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
    EXPECT_LE((valve->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 6);
    EXPECT_TRUE(valve->screen()->availableGeometry().contains(valve->frameGeometry()));
    QTest::mouseDClick(valve->valveChart()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!window->graphFloating());
    EXPECT_EQ(valve->parentWidget(), window->graphArea());
    // closing the floating window docks it too
    QTest::mouseDClick(valve->valveChart()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(window->graphFloating());
    valve->close();
    EXPECT_FALSE(window->graphFloating());
    EXPECT_TRUE(valve->isVisible());
}

TEST_F(AnalysisTest, HelpShowsTheGraphTopicFromTheInstalledFolder)
{
    QTest::mouseClick(window->findChild<QToolBar *>()->widgetForAction(window->helpAction()), Qt::LeftButton);
    EXPECT_EQ(window->helpWindow(), nullptr); // no graph: no topic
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
    window->activateWindow();
    QTest::qWaitForWindowActive(window.get());
    valve->valveChart()->setFocus();
    QTest::keyClick(valve->valveChart(), Qt::Key_F1);
    EXPECT_TRUE(window->helpWindow()->currentTopic().endsWith(QStringLiteral("Bin/Help/600.html")));
}

TEST_F(AnalysisTest, ProcessWizardHandsItsFileToTheProcessScreen)
{
    clickNode(NodeProcess);
    pick(1, QStringLiteral("open.ana"));
    QTest::mouseClick(wizard()->axisButton(1), Qt::LeftButton);
    proceed();
    // the process graphs are another screen's: the file waits for it in slot 1
    QLabel *label = nullptr;
    QTRY_VERIFY((label = qobject_cast<QLabel *>(window->graphScreen())) != nullptr);
    EXPECT_EQ(label->text(), ScreenRegistry::unknownScreenMessage(QStringLiteral("FormProcessBaseline")));
    ASSERT_NE(AnalysisFiles::shared().signature(1), nullptr);
    EXPECT_EQ(AnalysisFiles::shared().signature(1)->Count(), 41);
    EXPECT_TRUE(window->printAction()->isEnabled());
}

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
    QTest::keyClicks(name, QStringLiteral("\"a.lgr\" \"b.lgr\""));
    QPushButton *proceedButton = panel->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
    ASSERT_NE(proceedButton, nullptr);
    EXPECT_EQ(proceedButton->text(), QStringLiteral("&Proceed"));
    QTest::mouseClick(proceedButton, Qt::LeftButton);
    QTRY_VERIFY(!window->browserPanel()->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(window->graphScreen(), nullptr);
    EXPECT_EQ(AnalysisFiles::shared().log(), nullptr);
    EXPECT_TRUE(window->printAction()->isEnabled());
}

TEST_F(AnalysisTest, ImportWritesTheAnaBesideTheSigAndAsksBeforeReplacing)
{
    // an old file: the version 3 header with 48-byte points
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANAROATO signature data file"));
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("3"));
    s.SetVersionText(QStringLiteral("3.0"));
    s.SetPointCount(1);
    QByteArray bytes = s.HeaderImage();
    float values[12] = {};
    values[TSignaturePoint::Port1] = 12;
    values[TSignaturePoint::Port2] = 2;
    bytes.append(reinterpret_cast<const char *>(values), sizeof values);
    const QString sig = file(QStringLiteral("Test FV.101 run.sig"));
    QFile out(sig);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString ana = file(QStringLiteral("Test FV.101 run.ana"));
    ASSERT_TRUE(writeRamp(ana, QStringLiteral("RC"), 5, 0, 100, 0));

    QString filter;
    DiagnosticsPrompt::setFileHandler([&](DiagnosticsPrompt::FileRequest &r) {
        filter = r.filter;
        return sig;
    });
    answerYes = false;
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(filter, QStringLiteral("Signature files|*.sig"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QStringLiteral("already exists")));
    EXPECT_EQ(QFileInfo(ana).size(), TqnSignature::kHeaderSize + 5 * TqnSignature::kPointSize); // kept

    answerYes = true;
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    TqnSignature converted;
    ASSERT_TRUE(converted.LoadFromFile(ana));
    ASSERT_EQ(converted.Count(), 1);
    EXPECT_FLOAT_EQ(converted.Points()[0].Values[TSignaturePoint::Balance], 7.0f);
    EXPECT_EQ(messages.size(), 2); // the question only: success is silent
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Test FV.ana"))));
}

TEST_F(AnalysisTest, ExportsToTextAndWorkbook)
{
    QStringList answers;
    QList<DiagnosticsPrompt::FileRequest> requests;
    DiagnosticsPrompt::setFileHandler([&](DiagnosticsPrompt::FileRequest &r) {
        requests << r;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString text = tree.path(QStringLiteral("User/open"));
    answers = {file(QStringLiteral("open.ana")), text};
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).filter, QStringLiteral("Signature files|*.ana|Log files|*.lgr|Travel events|*.evt"));
    EXPECT_EQ(requests.at(1).filter, QStringLiteral("Text files|*.txt"));
    QFile written(text + QStringLiteral(".txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 42);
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
    openSucceeds = false;
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(opened, QStringList{book});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QDir::toNativeSeparators(book)));
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the workbook back";
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    EXPECT_TRUE(sheet.contains("<c r=\"A3\" s=\"0\"><v>0.5</v></c>") || sheet.contains("<c r=\"A3\"><v>0.5</v></c>"))
        << sheet.left(600).toStdString();
    EXPECT_TRUE(sheet.contains("<v>20.25</v>"));
}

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

TEST_F(AnalysisTest, ChartsZoomReadOutAndPrint)
{
    clickNode(NodeStandard);
    pick(1, QStringLiteral("open.ana"));
    proceed();
    auto *valve = waitForGraph<TFormValveBaseline>();
    ASSERT_NE(valve, nullptr);
    AnalysisChartView *chart = valve->thrustChart();
    const QRectF plot = chart->chart()->plotArea();
    const QPoint centre = chart->mapFromScene(chart->chart()->mapToScene(plot.center()));
    QTest::mouseMove(chart->viewport(), centre);
    QTRY_VERIFY(chart->readout().startsWith(QStringLiteral("Thrust: ")));
    // over a point: its values
    QLineSeries *thrust = chart->curve(QStringLiteral("Thrust"));
    const QPointF target = thrust->at(20);
    const QPoint over = chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->mapToPosition(target, thrust)));
    QTest::mouseMove(chart->viewport(), over);
    QTRY_COMPARE(chart->readout(), QStringLiteral("Thrust: %1, %2")
                                       .arg(QLocale().toString(target.x(), 'g', 6), QLocale().toString(target.y(), 'g', 6)));

    const double before = chart->bottomAxis()->max() - chart->bottomAxis()->min();
    QWheelEvent wheel(QPointF(centre), QPointF(chart->viewport()->mapToGlobal(centre)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart->viewport(), &wheel);
    const double zoomed = chart->bottomAxis()->max() - chart->bottomAxis()->min();
    EXPECT_LT(zoomed, before * 0.8);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_NEAR(chart->bottomAxis()->max() - chart->bottomAxis()->min(), before, before * 1e-6);

    // a click on a legend entry hides its curve and the curve's markers; a second shows them
    AnalysisChartView *valveChart = valve->valveChart();
    QGraphicsTextItem *entry = nullptr;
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
    TFormAnalysisGraph::setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    window->printGraphAction(2)->trigger(); // Graph #2
    QTRY_VERIFY(QFileInfo(pdf).size() > 1000);
    TFormAnalysisGraph::setPrinterChooser({});
}
