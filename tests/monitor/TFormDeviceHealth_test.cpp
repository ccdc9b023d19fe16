// SPDX-License-Identifier: GPL-2.0-or-later
// The device health view against the simulated valve: status bits set in the valve colour the
// source and detail labels within the refresh, the alarm mask turns red into yellow, the
// positioner alerts are shown on the positioner model only, and a source label selects its page.
#include "MonitorFixture.h"

#include "monitor/TFormDeviceHealth.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {
// The parameter is the valve model name. The unparameterised test below reuses the same fixture
// with TEST_F.
class HealthViewTest : public MonitorFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void TearDown() override
    {
        // The view is dropped before the base fixture's teardown.
        view.reset();
        MonitorFixture::TearDown();
    }
    void open()
    {
        view = std::make_unique<TFormDeviceHealth>();
        view->resize(900, 600);
        view->show();
    }
    // Waits up to 15 s for the label to reach the state. Capturing by reference is enough because
    // waitFor returns before this function does.
    bool becomes(const QLabel *label, THealthState state)
    {
        return waitFor([&] { return TFormDeviceHealth::stateOf(label) == state; }, 15000);
    }
    std::unique_ptr<TFormDeviceHealth> view;
};
} // namespace

TEST_P(HealthViewTest, StatusBitsInTheValveColourTheLabels)
{
    const QString model = QString::fromLatin1(GetParam());
    connectTo(model);
    open();
    // The Electronics page is the one shown first.
    EXPECT_EQ(view->pages()->tabText(view->pages()->currentIndex()), QStringLiteral("Electronics"));
    QLabel *electronics = view->sourceLabel(QStringLiteral("ELECTRONICS"));
    QLabel *nvram = view->detailLabel(QStringLiteral("Electronics"), QStringLiteral("NVRAM CHECKSUM"));
    ASSERT_NE(electronics, nullptr);
    ASSERT_NE(nvram, nullptr);
    EXPECT_EQ(TFormDeviceHealth::stateOf(electronics), hsClear);
    // With no status bit set, the source label is clear and painted green.
    EXPECT_EQ(electronics->palette().color(QPalette::Window), QColor(0, 255, 0));

    // With these mask and status bits, the electronics source and its NVRAM CHECKSUM detail go to
    // alarm, shown as white text on red.
    setReg("ALARM_MASK", 0x80);
    setReg("hrdwre_status", 0x4000);
    ASSERT_TRUE(becomes(electronics, hsAlarm));
    EXPECT_EQ(TFormDeviceHealth::stateOf(nvram), hsAlarm);
    EXPECT_EQ(electronics->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(electronics->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    // The same status bit with its mask bit cleared turns both labels from alarm to masked: blue
    // text on yellow.
    setReg("ALARM_MASK", 0);
    ASSERT_TRUE(becomes(electronics, hsMasked));
    EXPECT_EQ(TFormDeviceHealth::stateOf(nvram), hsMasked);
    EXPECT_EQ(nvram->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(nvram->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // A position-sensor alert lights ALERT; its label is shown on the positioner model only.
    setReg("hrdwre_status", 0);
    // Every mask bit is set, so the alert bit below shows as an alarm, not as masked.
    setReg("ALARM_MASK", 0xFFFF);
    setReg("alert_status", 0x0100);
    QLabel *alert = view->sourceLabel(QStringLiteral("ALERT"));
    QLabel *sensor = view->detailLabel(QStringLiteral("Alert"), QStringLiteral("POSITION SENSOR"));
    ASSERT_TRUE(becomes(alert, hsAlarm));
    EXPECT_EQ(TFormDeviceHealth::stateOf(sensor), hsAlarm);
    // Other sources stay clear. Electronics is clear again once its status bit is zero.
    EXPECT_EQ(TFormDeviceHealth::stateOf(view->sourceLabel(QStringLiteral("TRIP"))), hsClear);
    EXPECT_EQ(TFormDeviceHealth::stateOf(electronics), hsClear);
    // The POSITION SENSOR label still takes its state on every model, but it is only visible on
    // Nemorak 3.
    EXPECT_EQ(!sensor->isHidden(), model == QStringLiteral("Nemorak 3")) << "shown on its page";

    // A source label selects its page.
    QTest::mouseClick(view->sourceLabel(QStringLiteral("SENSORS")), Qt::LeftButton);
    EXPECT_EQ(view->pages()->tabText(view->pages()->currentIndex()), QStringLiteral("Sensors"));
    QTest::mouseClick(alert, Qt::LeftButton);
    EXPECT_EQ(view->pages()->tabText(view->pages()->currentIndex()), QStringLiteral("Alert"));
}

// Nemorak 3 shows the positioner alert label, and Nemorak NT hides it.
INSTANTIATE_TEST_SUITE_P(Models, HealthViewTest, ::testing::Values("Nemorak 3", "Nemorak NT"));

TEST_F(HealthViewTest, MaskedAlarmSourceStaysClear)
{
    connectTo(QStringLiteral("Nemorak II"));
    open();
    // These settings make the SENSORS source masked while POSITIONER stays clear. Setting mask bit
    // 0x0002 then brings POSITIONER to alarm.
    setReg("alarm_source", 2);
    setReg("ALARM_MASK", 0);
    setReg("sensor_status", 0x0001);
    QLabel *sensors = view->sourceLabel(QStringLiteral("SENSORS"));
    // Waiting for SENSORS also proves the reader has picked up all three writes before POSITIONER
    // is checked.
    ASSERT_TRUE(becomes(sensors, hsMasked)) << "the reader has read the new values";
    EXPECT_EQ(TFormDeviceHealth::stateOf(view->sourceLabel(QStringLiteral("POSITIONER"))), hsClear);
    setReg("ALARM_MASK", 0x0002);
    ASSERT_TRUE(becomes(view->sourceLabel(QStringLiteral("POSITIONER")), hsAlarm));
}
