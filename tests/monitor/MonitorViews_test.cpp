// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's detail views against the simulated valve: switching by the view buttons, the
// controller's highlighted groups, the actuator's counters and their resets, the totaliser
// reset, and the register viewer's saved slots and chooser.
#include "MonitorFixture.h"

#include "device/TqnRegister.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/WindowPlacement.h"
#include "monitor/TFormMntrActuator.h"
#include "monitor/TFormMntrController.h"
#include "monitor/TFormMntrPanel.h"
#include "monitor/TFormMntrProcess.h"
#include "monitor/TFormMntrRegViewer.h"
#include "monitor/TFormRegisterChooser.h"
#include "monitor/core/UserRegisterSlots.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {
// Each test calls connectTo with a valve model and sets its registers before open(), so the
// monitor's first poll already reads those values. The fixture's reg, setReg, waitFor, bus and
// device-file helpers come from MonitorFixture.
class MonitorViewTest : public MonitorFixture
{
protected:
    // The chooser hook is static state, so it is cleared here. Otherwise a later test's chooser
    // would still run this test's lambda. The panel is destroyed before MonitorFixture::TearDown
    // runs.
    void TearDown() override
    {
        TFormMntrRegViewer::setChooserHook({});
        panel.reset();
        MonitorFixture::TearDown();
    }
    void open()
    {
        // A new monitor is created for each open() call, and it starts polling once shown.
        panel = std::make_unique<TFormMntrPanel>();
        panel->resize(900, 700);
        panel->show();
        // dataSeen turns true on the monitor's first write notice. Views checked after this point
        // have had at least one refresh.
        ASSERT_TRUE(waitFor([this] { return panel->dataSeen(); }, 20000));
    }
    /// Clicks the view button of a view name and answers the view shown.
    template <typename View>
    View *choose(int index)
    {
        // The click goes through the real button. The panel then switches its current view before
        // the checks below.
        QTest::mouseClick(panel->viewButton(index), Qt::LeftButton);
        // The button of the view now shown is disabled. The switching test checks that every other
        // button stays enabled.
        EXPECT_FALSE(panel->viewButton(index)->isEnabled());
        // qobject_cast answers nullptr when the current view is not a View, so each caller asserts
        // non-null before using it.
        return qobject_cast<View *>(panel->currentView());
    }
    // Null until open() runs; owned by the fixture so TearDown can drop it first.
    std::unique_ptr<TFormMntrPanel> panel;
};
} // namespace

TEST_F(MonitorViewTest, ProcessViewShowsUnitsAndResetsTheTotaliser)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("FLW_TOTALIZER", 12345);
    // 172800 + 10800 + 240 + 5 = 183845 seconds, which the time label should render starting with
    // "2 days 3 hours 4 minutes".
    setReg("FLW_TOT_TIME", 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    setReg("MODE_TOTAL", 1); // the totaliser counts gas
    setReg("UNIT_flow_w", 22);
    setReg("UNIT_flow_q", 2);
    open();
    EXPECT_EQ(panel->currentViewName(), QStringLiteral("FormMntrProcess")) << "the first view by default";
    auto *view = qobject_cast<TFormMntrProcess *>(panel->currentView());
    ASSERT_NE(view, nullptr);
    // The unit and value checks below need the first refresh. A non-empty total is the sign that
    // it has happened.
    ASSERT_TRUE(waitFor([view] { return !view->panel(QStringLiteral("Total flow"))->Value().isEmpty(); }, 20000));
    EXPECT_EQ(view->unitLabel(QStringLiteral("Upstream pressure"))->text(), QStringLiteral("psig"));
    EXPECT_EQ(view->unitLabel(QStringLiteral("Gas flow"))->text(), QStringLiteral("scfh"));
    EXPECT_EQ(view->unitLabel(QStringLiteral("Liquid flow"))->text(), QStringLiteral("l/m"));
    EXPECT_EQ(view->unitLabel(QStringLiteral("Total flow"))->text(), QStringLiteral("scf")) << "a gas total";
    EXPECT_FALSE(view->fluidLabel()->text().isEmpty());
    EXPECT_TRUE(view->timeLabel()->text().startsWith(QStringLiteral("2 days 3 hours 4 minutes")))
        << qPrintable(view->timeLabel()->text());
    // A lower bound rather than equality leaves room for the total to grow between the register
    // write and the read.
    EXPECT_GE(view->panel(QStringLiteral("Total flow"))->Value().toDouble(), 12345);
    QTest::mouseClick(view->resetButton(), Qt::LeftButton);
    // The reset is a write to the device. Below 1000 rather than exactly 0 allows for counting
    // resumed after the reset.
    ASSERT_TRUE(waitFor([this] { return reg("FLW_TOTALIZER") < 1000; })) << reg("FLW_TOTALIZER");
    // The totalising time is reset together with the total, so the label restarts at zero days.
    ASSERT_TRUE(waitFor([view] { return view->timeLabel()->text().startsWith(QStringLiteral("0 days")); }));
}

TEST_F(MonitorViewTest, ControllerViewHighlightsTheActiveItems)
{
    connectTo(QStringLiteral("Nemorak NT"));
    setReg("MODE_BASE", 2);
    setReg("MODE_ACTION", 1);
    setReg("MODE_PV_SRC", 4);
    open();
    // Button 1 is the controller view.
    auto *view = choose<TFormMntrController>(1);
    ASSERT_NE(view, nullptr);
    // MODE_BASE 2 must light item 2 of the Active mode group once the view has polled.
    ASSERT_TRUE(waitFor([view] { return TFormMntrController::isHighlighted(view->item(QStringLiteral("Active mode"), 2)); }));
    // Only one item of a group is lit: 2 is on, so 1 is off.
    EXPECT_FALSE(TFormMntrController::isHighlighted(view->item(QStringLiteral("Active mode"), 1)));
    EXPECT_TRUE(TFormMntrController::isHighlighted(view->item(QStringLiteral("Action"), 1)));
    EXPECT_TRUE(TFormMntrController::isHighlighted(view->item(QStringLiteral("Controlled Process Variable"), 4)));
    // A mode changed in the device moves the highlight; a value without a caption leaves it.
    setReg("MODE_BASE", 1);
    ASSERT_TRUE(waitFor([view] { return TFormMntrController::isHighlighted(view->item(QStringLiteral("Active mode"), 1)); }));
    EXPECT_FALSE(TFormMntrController::isHighlighted(view->item(QStringLiteral("Active mode"), 2)));
    // There is no change to wait for here, so a fixed pause covers a few refreshes before checking
    // that item 4 is still lit.
    setReg("MODE_PV_SRC", 0);
    QTest::qWait(300);
    EXPECT_TRUE(TFormMntrController::isHighlighted(view->item(QStringLiteral("Controlled Process Variable"), 4)));
}

TEST_F(MonitorViewTest, ActuatorViewCountsAndResetsOnThePositionerModel)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("CYCLE_COUNT", 42);
    setReg("TRAVEL_ACC", 900);
    open();
    // Button 2 is the actuator view. On the positioner model it carries the counters checked
    // below.
    auto *view = choose<TFormMntrActuator>(2);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->miscGroup()->isVisible());
    // Balance pressure having a value means the actuator pressures were read at least once.
    ASSERT_TRUE(waitFor([view] { return !view->panel(QStringLiteral("Balance pressure"))->Value().isEmpty(); }));
    const double top = view->panel(QStringLiteral("Port 1 pressure"))->Value().toDouble();
    const double bottom = view->panel(QStringLiteral("Port 2 pressure"))->Value().toDouble();
    // The difference is compared with the two port panels as shown. Tolerance is 0.05 plus 1 % of
    // port 1, e.g. 0.65 for a port 1 reading of 60.
    EXPECT_NEAR(view->panel(QStringLiteral("Pressure difference"))->Value().toDouble(), top - bottom, 0.05 + 0.01 * std::abs(top));
    QTest::mouseClick(view->resetCycles(), Qt::LeftButton);
    // Each reset writes its counter down. Anything below the value set counts, since the simulated
    // valve may add cycles after the reset.
    ASSERT_TRUE(waitFor([this] { return reg("CYCLE_COUNT") < 42; }));
    QTest::mouseClick(view->resetTravel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return reg("TRAVEL_ACC") < 900; }));
}

TEST_F(MonitorViewTest, ActuatorViewHasNoCountersOnOtherModels)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    open();
    auto *view = choose<TFormMntrActuator>(2);
    ASSERT_NE(view, nullptr);
    // On this model the counters group is hidden, yet the port pressures are still polled, as the
    // next wait shows.
    EXPECT_FALSE(view->miscGroup()->isVisible());
    ASSERT_TRUE(waitFor([view] { return !view->panel(QStringLiteral("Port 1 pressure"))->Value().isEmpty(); }));
}

TEST_F(MonitorViewTest, RegisterViewerLoadsSlotsAndSavesTheChosenRegister)
{
    connectTo(QStringLiteral("Nemorak 3"));
    UserRegisterSlots saved;
    // A slot holds a register name, a type letter and a caption. Slot 3 is left empty for the
    // chooser below.
    saved.setSlot(1, {QStringLiteral("eng_posn"), QStringLiteral("F"), QStringLiteral("Stem position")});
    saved.setSlot(2, {QStringLiteral("TAG_NO"), QStringLiteral("S"), QStringLiteral("Tag")});
    saved.setSlot(4, {QStringLiteral("ALARM_MASK"), QStringLiteral("W"), QStringLiteral("Mask")});
    // The slots file is written before open() so the register viewer loads it when its view is
    // first built.
    writeDeviceFile(UserRegisterSlots::kFileName, saved.list.lines());
    open();
    auto *view = choose<TFormMntrRegViewer>(3);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->slotLabel(1)->text(), QStringLiteral("Stem position"));
    EXPECT_EQ(view->slotLabel(1)->toolTip(), QStringLiteral("Stem position"));
    // Slot 2 has type S. The viewer makes no register object for it and keeps the default caption.
    EXPECT_EQ(view->slotRegister(2), nullptr) << "a text slot gets no object";
    EXPECT_EQ(view->slotLabel(2)->text(), QStringLiteral("Register 2")) << "it stays at its caption";
    // Slot 4 reads ALARM_MASK. The test waits until the viewer shows the text it polled.
    ASSERT_TRUE(waitFor([view] { return view->slotPanel(4)->Value() == QStringLiteral("231"); }))
        << qPrintable(view->slotPanel(4)->Value());
    ASSERT_TRUE(waitFor([view] { return !view->slotPanel(1)->Value().isEmpty(); }));
    // With no register object, the text slot's panel is never filled.
    EXPECT_TRUE(view->slotPanel(2)->Value().isEmpty());

    // "..." of slot 3: the chooser lists the definition; choose "cv".
    TFormMntrRegViewer::setChooserHook([](TFormRegisterChooser &chooser) {
        // It opens wide enough to read every line without scrolling sideways, or as wide as the
        // screen allows.
        chooser.show();
        // Events are processed so the chooser has its final width before it is measured.
        QApplication::processEvents();
        // The widest the chooser may be is the available screen width minus the frame allowance
        // from WindowPlacement.
        const int room = chooser.screen()->availableGeometry().width() - WindowPlacement::kFrameRoom.width();
        EXPECT_TRUE(chooser.list()->horizontalScrollBar()->maximum() == 0 || chooser.width() >= room) << chooser.width();
        // The prefix includes two spaces, so only a line for the register cv itself matches, not
        // longer names that begin with cv.
        const auto items = chooser.list()->findItems(QStringLiteral("cv  "), Qt::MatchStartsWith);
        // The hook answers false when cv is not listed, and true after selecting it.
        if (items.isEmpty())
            return false;
        chooser.list()->setCurrentItem(items.first());
        return true;
    });
    // The hook runs within the click, so slot 3's register can be checked at once without waiting.
    QTest::mouseClick(view->slotButton(3), Qt::LeftButton);
    ASSERT_NE(view->slotRegister(3), nullptr);
    EXPECT_EQ(view->slotRegister(3)->Name, QStringLiteral("cv"));
    ASSERT_TRUE(waitFor([view] { return !view->slotPanel(3)->Value().isEmpty(); }));
    // Choosing a register saves the slots file again. Slot 3 is added, and slot 1 from the earlier
    // file is kept.
    const QStringList lines = readDeviceFile(UserRegisterSlots::kFileName);
    EXPECT_TRUE(lines.contains(QStringLiteral("Register3VarName=cv"))) << qPrintable(lines.join(' '));
    EXPECT_TRUE(lines.contains(QStringLiteral("Register3Type=F")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Register1VarName=eng_posn")));
}

TEST_F(MonitorViewTest, SwitchingViewsKeepsTheViewBarInPlaceAndPollingTheMeters)
{
    connectTo(QStringLiteral("Nemorak II"));
    open();
    // The view buttons stay where they were: a user clicking one view after another must not
    // find the bar moved from under the mouse because the new view is taller or shorter.
    const QPoint barAt = panel->viewButton(0)->mapTo(panel.get(), QPoint());
    // The order visits every view and ends back on the first, the process view.
    for (int i : {1, 2, 3, 0}) {
        QTest::mouseClick(panel->viewButton(i), Qt::LeftButton);
        ASSERT_EQ(panel->currentViewName(), TFormMntrPanel::viewNames().at(i));
        // The new view's layout settles before the button's position is measured again.
        QApplication::processEvents();
        EXPECT_EQ(panel->viewButton(0)->mapTo(panel.get(), QPoint()), barAt) << "after view " << i;
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(panel->viewButton(j)->isEnabled(), j != i);
    }
    // Polling goes on after the switches: the position panel follows a new command.
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    // On the command scale with 200 at -10 % and 80 counts per percent, 5000 is (5000 - 200) / 80
    // - 10 = 50 %.
    setReg("NORM_DIG_CMD", 5000);
    // The Cmd panel reaching 50 shows that polling still runs after four view switches.
    ASSERT_TRUE(waitFor([this] { return std::abs(panel->panel(QStringLiteral("Cmd"))->Value().toDouble() - 50) < 0.01; }, 20000));
}
