// SPDX-License-Identifier: GPL-2.0-or-later
// The operation monitor against the simulated valve: a valve in Automatic whose process
// variable follows a setpoint moved with the slider, the position slider's start and codes,
// a temperature scale that starts below 0, the process slider's resolution, the soft limits
// narrowing the operating region, unreadable settings, and the recording.
#include "MonitorFixture.h"

#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TvrLineMeter.h"
#include "monitor/TFormMntrPanel.h"
#include "monitor/core/PositionMeterSettings.h"
#include "monitor/core/ProcessMeterSettings.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Each test connects to a model, sets registers, then opens the monitor. Meter rules, sliders and
// display panels are read from the panel as shown.
class MonitorPanelTest : public MonitorFixture
{
protected:
    void TearDown() override
    {
        panel.reset();
        MonitorFixture::TearDown();
    }
    /// Shows the monitor and waits for its first write notice.
    void open()
    {
        panel = std::make_unique<TFormMntrPanel>();
        panel->resize(900, 700);
        panel->show();
        ASSERT_TRUE(waitFor([this] { return panel->dataSeen(); }, 20000)) << "no write notice arrived";
    }
    // Answers NaN for an empty or non-numeric panel. Comparisons such as abs(shown - 30) < 1.5
    // then stay false, and waitFor keeps polling.
    static double shown(const TqnDisplayPanel *p)
    {
        bool ok = false;
        const double v = p->Value().toDouble(&ok);
        return ok ? v : std::nan("");
    }
    std::unique_ptr<TFormMntrPanel> panel;
};

// The same Automatic-mode run repeated for each model in EveryModel.
class ModelTest : public MonitorPanelTest, public ::testing::WithParamInterface<const char *>
{
};
} // namespace

TEST_P(ModelTest, AutomaticValveFollowsTheSetpointMovedWithTheSlider)
{
    connectTo(QString::fromLatin1(GetParam()));
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 1);
    setReg("MODE_PV_SRC", 3); // downstream pressure, full scale 150 psig
    setReg("PROP_GAIN", 50);
    setReg("INT_TIME", 40);
    open();
    QSlider *sp = panel->processSlider();
    EXPECT_TRUE(sp->isEnabled());
    EXPECT_FALSE(panel->positionSlider()->isEnabled());
    // The slider range matches the pressure's 0 to 150 psig scale at resolution 1.
    EXPECT_EQ(sp->minimum(), 0);
    EXPECT_EQ(sp->maximum(), 150);
    EXPECT_EQ(panel->unitLabel(0)->text(), QStringLiteral("psig"));
    EXPECT_DOUBLE_EQ(panel->processMeter()->rules().Scale().Max, 150);

    // Home, then three pages of 10: a setpoint of 30 psig, code (20 % + 12.5) x 80.
    sp->setFocus();
    QTest::keyClick(sp, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(sp, Qt::Key_PageUp);
    EXPECT_EQ(sp->value(), 30);
    // The setpoint code counts 80 per percent, with 0 % at 1000. 30 of 150 psig is 20 %, so the
    // code is (20 + 12.5) x 80 = 2600.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 2600; }, 10000)) << reg("NORM_DIG_SP");
    QElapsedTimer t;
    t.start();
    // The simulated process needs time to settle after the setpoint write, hence the long timeout
    // and the 1.5 psig band.
    ASSERT_TRUE(waitFor([&] { return std::abs(shown(panel->panel("PV")) - 30.0) < 1.5; }, 60000))
        << "PV " << qPrintable(panel->panel("PV")->Value());
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_NEAR(shown(panel->panel("SP")), 30.0, 0.01);
    // The deviation panel follows once PV is near SP.
    EXPECT_TRUE(waitFor([this] { return std::abs(shown(panel->panel("Dev"))) < 1.5; }));
    EXPECT_FALSE(panel->panel("Pos")->Value().isEmpty());
    EXPECT_FALSE(panel->panel("Cv")->Value().isEmpty());
    // The setpoint marker on the process meter moves with the slider.
    EXPECT_NEAR(panel->processMeter()->rules().Indicator(LineMeterRules::mkSetPoint).Value, 30.0, 0.01);

    // One page up: 40 psig, and the process follows again.
    QTest::keyClick(sp, Qt::Key_PageUp);
    // 40 of 150 psig is 26.67 %, giving (26.67 + 12.5) x 80 = 3133.3, written as 3133.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 3133; }, 10000)) << reg("NORM_DIG_SP");
    ASSERT_TRUE(waitFor([&] { return std::abs(shown(panel->panel("PV")) - 40.0) < 1.5; }, 60000))
        << "PV " << qPrintable(panel->panel("PV")->Value());
    EXPECT_NEAR(panel->processMeter()->rules().Indicator(LineMeterRules::mkValue).Value, 40.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelTest,
                         ::testing::Values("Nemorak 3", "Nemorak II", "Nemorak NT", "Nemorak NTJ"));

TEST_F(MonitorPanelTest, PositionSliderStartsAtTheDigitalCommandAndWritesItsCode)
{
    connectTo(QStringLiteral("Nemorak NT"));
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    // On the command scale, (5080 - 200) / 80 - 10 = 51 %.
    setReg("NORM_DIG_CMD", 5080); // 51 %
    panel = std::make_unique<TFormMntrPanel>();
    // The position file is written with its defaults when the monitor is created.
    EXPECT_EQ(readDeviceFile(PositionMeterSettings::kFileName).value(0), QStringLiteral("UseOpRegion=False"));
    EXPECT_EQ(readDeviceFile(PositionMeterSettings::kFileName).size(), 10);
    QCloseEvent early;
    // The close event is sent directly. Before the first write notice the monitor ignores it.
    QCoreApplication::sendEvent(panel.get(), &early);
    EXPECT_FALSE(early.isAccepted()) << "no close before the first write notice";
    panel.reset();

    open();
    QSlider *pos = panel->positionSlider();
    EXPECT_TRUE(pos->isEnabled());
    EXPECT_FALSE(panel->processSlider()->isEnabled());
    EXPECT_EQ(pos->value(), 51);
    pos->setFocus();
    QTest::keyClick(pos, Qt::Key_Right);
    EXPECT_EQ(pos->value(), 52);
    // 52 % is 200 + (52 + 10) x 80 = 5160.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 5160; })) << reg("NORM_DIG_CMD");
    QTest::keyClick(pos, Qt::Key_End);
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 9800; })) << "110 % is 9800";
    QTest::keyClick(pos, Qt::Key_Home);
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_CMD") == 200; })) << "-10 % is 200";
    // The command read back from the device shows -10 in the Cmd panel.
    ASSERT_TRUE(waitFor([this] { return std::abs(shown(panel->panel("Cmd")) + 10) < 0.01; }));
    QCloseEvent later;
    QCoreApplication::sendEvent(panel.get(), &later);
    // After the first notice the same close is accepted.
    EXPECT_TRUE(later.isAccepted());
}

TEST_F(MonitorPanelTest, PeakMarkersStartAtTheFirstValueOfEachMeter)
{
    connectTo(QStringLiteral("Nemorak NT"));
    setReg("MODE_BASE", 1);
    setReg("MODE_CMD_SRC", 1);
    setReg("MODE_PV_SRC", 3); // downstream pressure: well above 0 with the valve open
    // On the command scale, (5800 - 200) / 80 - 10 = 60 %.
    setReg("NORM_DIG_CMD", 5800); // 60 %
    // nothing polls the valve yet: its process time is moved on here
    ASSERT_TRUE(waitFor([this] {
        // The bus is advanced by hand until the simulated position reaches 60. The monitor's first
        // value is then already near 60, not rising from 0.
        bus->advance();
        return std::abs(valve().process().position() - 60) < 0.5;
    }));
    open();
    const LineMeterRules &position = panel->positionMeter()->rules();
    const LineMeterRules &process = panel->processMeter()->rules();
    ASSERT_TRUE(waitFor([&] { return !panel->panel("Pos")->Value().isEmpty() && !panel->panel("PV")->Value().isEmpty(); }));
    struct Meter
    {
        const char *name;
        const LineMeterRules &rules;
        double low; // the first value lies above this
    };
    // Each meter's first value lies above its bound: 55 for position near 60, 1 for a downstream
    // pressure with the valve open.
    for (const Meter &m : {Meter{"position", position, 55}, Meter{"process", process, 1}}) {
        SCOPED_TRACE(m.name);
        const double min = m.rules.Indicator(LineMeterRules::mkPeakMin).Value;
        const double max = m.rules.Indicator(LineMeterRules::mkPeakMax).Value;
        const double value = m.rules.Indicator(LineMeterRules::mkValue).Value;
        EXPECT_GT(min, m.low) << "the minimum starts at the first value, not at 0";
        EXPECT_LE(min, value);
        EXPECT_GE(max, value);
        EXPECT_LT(max - min, 5) << "a steady valve keeps its peaks together";
    }
}

TEST_F(MonitorPanelTest, AuxiliaryInputSetpointMeansTheSameToTheScreenAndTheDevice)
{
    // The auxiliary input's range runs from 0 to its full scale for both the monitor and the
    // device, whatever the input's own 4 mA value is.
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 1);
    setReg("MODE_PV_SRC", 7);
    // The auxiliary input's 4 mA offset is 20, yet the slider still runs from 0 to 100.
    setReg("FS_PV_AUX", 100);
    setReg("OFF_AUX", 20);
    setReg("FS_AUX", 100);
    open();
    QSlider *sp = panel->processSlider();
    EXPECT_EQ(sp->minimum(), 0);
    EXPECT_EQ(sp->maximum(), 100);
    sp->setFocus();
    QTest::keyClick(sp, Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(sp, Qt::Key_PageUp);
    ASSERT_EQ(sp->value(), 50);
    // 50 of 100 is 50 %, and the setpoint code is (50 + 12.5) x 80 = 5000.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 5000; })) << reg("NORM_DIG_SP");
    // The device's own setpoint in units agrees with the slider, so both sides read the range
    // alike.
    ASSERT_TRUE(waitFor([this] { return std::abs(reg("units_SP") - 50) < 0.01; })) << reg("units_SP");
    EXPECT_TRUE(waitFor([this] { return std::abs(shown(panel->panel("SP")) - 50) < 0.01; }))
        << qPrintable(panel->panel("SP")->Value());
}

TEST_F(MonitorPanelTest, TemperatureScaleStartsAtItsLowEndAndSetpointCodesAreRelativeToIt)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 1);
    setReg("MODE_PV_SRC", 5);
    setReg("OFF_PV_TEMP", -40);
    setReg("FS_PV_TEMP", 400);
    setReg("UNIT_Tpro", 60);
    open();
    const TvrLineMeterScale &s = panel->processMeter()->rules().Scale();
    EXPECT_DOUBLE_EQ(s.Min, -40);
    EXPECT_DOUBLE_EQ(s.Max, 400);
    // The span -40 to 400 is 440, so a step of a tenth is 44 and a small step is half that, 22.
    EXPECT_DOUBLE_EQ(s.Step, 44);
    EXPECT_DOUBLE_EQ(s.SmallStep, 22);
    EXPECT_EQ(panel->processSlider()->minimum(), -40);
    EXPECT_EQ(panel->processSlider()->maximum(), 400);
    EXPECT_EQ(panel->unitLabel(2)->text(), QString(QChar(0xB0)) + QStringLiteral("C"));
    QSlider *sp = panel->processSlider();
    sp->setFocus();
    QTest::keyClick(sp, Qt::Key_Home);
    // Home puts the slider at -40, the scale's low end. That is 0 %, which is code (0 + 12.5) x 80
    // = 1000.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 1000; })) << "the low end is 0 %: " << reg("NORM_DIG_SP");
    QTest::keyClick(sp, Qt::Key_End);
    // End puts it at 400, which is 100 %, giving (100 + 12.5) x 80 = 9000.
    ASSERT_TRUE(waitFor([this] { return reg("NORM_DIG_SP") == 9000; })) << "full scale is 100 %: " << reg("NORM_DIG_SP");
    // The characterization label of this model.
    EXPECT_TRUE(panel->characterizationLabel()->isVisible());
    EXPECT_EQ(panel->characterizationLabel()->text(), QStringLiteral("Characterization Off"));
}

TEST_F(MonitorPanelTest, ResolutionTenPlacesTheSliderAndKeepsTheSetpointCode)
{
    connectTo(QStringLiteral("Nemorak II"));
    setReg("MODE_BASE", 2);
    setReg("MODE_CMD_SRC", 1);
    setReg("MODE_PV_SRC", 3);
    setReg("FS_PV_P2", 100);
    setReg("NORM_DIG_SP", 5000); // 50.0
    // Only ProcessResolution is set. The other settings keep their defaults.
    writeDeviceFile(ProcessMeterSettings::kFileName, {QStringLiteral("ProcessResolution=10")});
    open();
    EXPECT_EQ(panel->ProcessResolution(), 10);
    EXPECT_EQ(panel->processSlider()->minimum(), 0);
    // Resolution 10 gives ten slider steps per unit: 0 to 100 becomes 0 to 1000, and 50.0 sits at
    // 500.
    EXPECT_EQ(panel->processSlider()->maximum(), 1000);
    EXPECT_EQ(panel->processSlider()->value(), 500);
    // Placing the slider at 500 writes nothing back that would change the code.
    EXPECT_EQ(reg("NORM_DIG_SP"), 5000) << "the setpoint written back is the one read";
    // A resolution change keeps the setpoint: 500 of 1000 becomes 50 of 100.
    panel->setProcessResolution(1);
    EXPECT_EQ(panel->processSlider()->maximum(), 100);
    EXPECT_EQ(panel->processSlider()->value(), 50);
}

TEST_F(MonitorPanelTest, SoftLimitsNarrowTheOperatingRegionAndTheFileIsSaved)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("SLMT_MAX", 95);
    setReg("SLMT_MIN", -5);
    writeDeviceFile(PositionMeterSettings::kFileName,
                    {QStringLiteral("UseOpRegion=-1"), QStringLiteral("PeakMinToggle=True"), QStringLiteral("PeakMaxToggle=False"),
                     QStringLiteral("SoftLimitMin=-10"), QStringLiteral("SoftLimitMax=110"), QStringLiteral("MinOp=0"),
                     QStringLiteral("MaxOp=100"), QStringLiteral("SoftLimitMinimumColor=255"),
                     QStringLiteral("SoftLimitMaximumColor=255"), QStringLiteral("OperatingRegionColor=32768")});
    open();
    const QStringList lines = readDeviceFile(PositionMeterSettings::kFileName);
    // MaxOp of 100 lies above SLMT_MAX of 95, so it is clamped to 95 and saved in the file.
    EXPECT_TRUE(lines.contains(QStringLiteral("MaxOp=95"))) << qPrintable(lines.join(' '));
    EXPECT_TRUE(lines.contains(QStringLiteral("SoftLimitMax=95")));
    // MinOp of 0 already lies above SLMT_MIN of -5, so it is left as it was.
    EXPECT_TRUE(lines.contains(QStringLiteral("MinOp=0"))) << "MinOp above SLMT_MIN stays";
    const LineMeterRules &m = panel->positionMeter()->rules();
    // Region 0 ends at the device's lower soft limit of -5. The operating region runs from 0 to
    // 95, and region 2 starts at 95.
    EXPECT_DOUBLE_EQ(m.Region(0).ToValue, -5);
    EXPECT_DOUBLE_EQ(m.Region(1).FromValue, 0);
    EXPECT_DOUBLE_EQ(m.Region(1).ToValue, 95);
    EXPECT_DOUBLE_EQ(m.Region(2).FromValue, 95);
    EXPECT_TRUE(m.Region(1).Visible);
    EXPECT_EQ(m.Region(0).Color, 0xFFFF0000u);
    EXPECT_TRUE(m.Indicator(LineMeterRules::mkPeakMin).Visible);
    EXPECT_FALSE(m.Indicator(LineMeterRules::mkPeakMax).Visible);
}

TEST_F(MonitorPanelTest, UnreadableSettingsKeepTheirDefaultsAndAreReportedOnce)
{
    connectTo(QStringLiteral("Nemorak NT"));
    writeDeviceFile(ProcessMeterSettings::kFileName,
                    {QStringLiteral("Region1Toggle=-1"), QStringLiteral("Region1Min=ten"), QStringLiteral("Region1Max=80"),
                     QStringLiteral("ProcessResolution=12")});
    // Region1Min cannot be read as a number, and ProcessResolution 12 is refused. Both keep their
    // defaults and are named in the message label.
    open();
    EXPECT_TRUE(panel->messageLabel()->text().contains(QStringLiteral("Region1Min")))
        << qPrintable(panel->messageLabel()->text());
    EXPECT_TRUE(panel->messageLabel()->text().contains(QStringLiteral("ProcessResolution")));
    EXPECT_EQ(panel->ProcessResolution(), 1);
    // Region1Max of 80 was readable, so it still applies beside the failed minimum.
    EXPECT_DOUBLE_EQ(panel->processMeter()->rules().Region(0).ToValue, 80);
}

TEST_F(MonitorPanelTest, RecordingWritesOneRowPerRefresh)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(panel->startRecording(path));
    EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("RecordButton"))->property("text").toString(),
              QStringLiteral("Stop recording"));
    // Counts newlines in the file as written so far. It answers 0 while the file cannot be opened.
    const auto lineCount = [&path] {
        QFile g(path);
        return g.open(QIODevice::ReadOnly) ? static_cast<int>(g.readAll().count('\n')) : 0;
    };
    // At least four lines: the header and three rows, one for each refresh.
    ASSERT_TRUE(waitFor([&] { return lineCount() >= 4; }, 20000));
    QFile f(path);
    // The record button stops it, as a user does.
    QTest::mouseClick(panel->findChild<QWidget *>(QStringLiteral("RecordButton")), Qt::LeftButton);
    // After the click the file is closed, so it is read whole below.
    EXPECT_FALSE(panel->recording());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("Time,SP,PV,Dev,Pos,Cv,Cmd"));
    const QStringList fields = lines.last().split(',');
    ASSERT_EQ(fields.size(), 7);
    bool ok = false;
    // Field 4 is Pos in the header Time,SP,PV,Dev,Pos,Cv,Cmd.
    fields[4].toDouble(&ok);
    EXPECT_TRUE(ok) << "position recorded: " << qPrintable(lines.last());
}

TEST_F(MonitorPanelTest, ASilentDeviceStillLetsTheMonitorClose)
{
    connectTo(QStringLiteral("Nemorak NT"));
    bus->faults().silent = true;
    panel = std::make_unique<TFormMntrPanel>();
    panel->show();
    // Every read fails after its time-out and retries; the notices still arrive, so the
    // monitor neither hangs nor refuses to close for ever.
    ASSERT_TRUE(waitFor([this] { return panel->dataSeen(); }, 60000));
    QCloseEvent close;
    QCoreApplication::sendEvent(panel.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    // Nothing was read, so PV is empty or 0.
    EXPECT_TRUE(panel->panel("PV")->Value().isEmpty() || panel->panel("PV")->Value() == QStringLiteral("0"));
    // Clears the fault flag before teardown.
    bus->faults().silent = false;
}
