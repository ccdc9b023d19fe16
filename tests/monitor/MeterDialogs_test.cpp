// SPDX-License-Identifier: GPL-2.0-or-later
// The meter properties dialogs, opened by the monitor's "..." buttons and answered as a user
// does: the process dialog's regions, resolution and OK (file saved, slider rescaled) and
// Cancel (nothing changes); the position dialog's operating region kept inside the soft limits.
#include "MonitorFixture.h"

#include "foundation/widgets/TvrLineMeter.h"
#include "monitor/TFormMntrPanel.h"
#include "monitor/TFormPositionMeterProps.h"
#include "monitor/TFormProcessMeterProps.h"
#include "monitor/core/PositionMeterSettings.h"
#include "monitor/core/ProcessMeterSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
class MeterDialogTest : public MonitorFixture
{
protected:
    // The panel is destroyed first, while the connection and global objects the fixture tears down
    // still exist.
    void TearDown() override
    {
        panel.reset();
        MonitorFixture::TearDown();
    }
    void open()
    {
        // These registers are set before the panel is built, so it reads them from its first poll.
        setReg("MODE_BASE", 2);
        setReg("MODE_CMD_SRC", 1);
        setReg("MODE_PV_SRC", 3);
        setReg("FS_PV_P2", 100);
        panel = std::make_unique<TFormMntrPanel>();
        panel->show();
        // The panel must have received data before the tests read its slider or open its dialogs.
        ASSERT_TRUE(waitFor([this] { return panel->dataSeen(); }, 20000));
    }
    /// Clicks a "..." button and lets `answer` drive the modal dialog it opens.
    template <typename Dialog>
    bool answerDialog(const char *button, const std::function<void(Dialog *)> &answer)
    {
        bool seen = false;
        // The click below blocks in the modal dialog's event loop, and this zero timer runs inside
        // that loop; answer must close the dialog for the click to return.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!d) {
                // not open yet: try again once the event loop has shown it
                QTimer::singleShot(50, [&] {
                    auto *later = qobject_cast<Dialog *>(QApplication::activeModalWidget());
                    if (later) {
                        seen = true;
                        answer(later);
                    }
                });
                return;
            }
            seen = true;
            answer(d);
        });
        // The button is found by object name, and the return value reports whether answer ran.
        QTest::mouseClick(panel->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        return seen;
    }
    static void press(QDialog *d, QDialogButtonBox::StandardButton which)
    {
        // This takes the first button box in the dialog.
        QTest::mouseClick(d->findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
    }
    /// Types a value into a field and leaves it by clicking `next`, as a user moves on.
    static void typeInto(QDoubleSpinBox *box, const QString &text, QWidget *next)
    {
        QWidget *w = box->window();
        // The window must be shown and active before the typed keys reach the box.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(box, Qt::LeftButton);
        // Selecting everything makes the typed text replace the value instead of joining it.
        box->selectAll();
        QTest::keyClicks(box, text);
        // Clicking the next field moves focus away, so the dialog handles the typed value before
        // the checks that follow.
        QTest::mouseClick(next, Qt::LeftButton);
    }
    std::unique_ptr<TFormMntrPanel> panel;
};
} // namespace

TEST_F(MeterDialogTest, ProcessDialogOkAppliesSavesAndRescalesTheSlider)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setReg("NORM_DIG_SP", 5000);
    open();
    // With NORM_DIG_SP at 5000 the slider shows 50; after the resolution becomes 10 the same
    // setpoint reads 500 on a slider whose maximum is 1000.
    ASSERT_EQ(panel->processSlider()->value(), 50);
    const bool seen = answerDialog<TFormProcessMeterProps>("ProcessMeterButton", [](TFormProcessMeterProps *d) {
        EXPECT_FALSE(d->regionMin(1)->isEnabled()) << "a region's fields follow its toggle";
        QTest::mouseClick(d->regionToggle(1), Qt::LeftButton);
        EXPECT_TRUE(d->regionMin(1)->isEnabled());
        auto *step = d->findChild<QDoubleSpinBox *>(QStringLiteral("SmallStepSize"));
        // The maximum is set to 60 first, so that typing 60 into the minimum reaches it and is
        // lowered to 59.
        typeInto(d->regionMax(1), QStringLiteral("60"), step);
        typeInto(d->regionMin(1), QStringLiteral("60"), step);
        EXPECT_DOUBLE_EQ(d->regionMin(1)->value(), 59) << "a minimum reaching its maximum is lowered by 1";
        d->resolutionBox()->setFocus();
        // Key_Down moves the combo box to its next item, whose text is "10".
        QTest::keyClick(d->resolutionBox(), Qt::Key_Down); // 10
        EXPECT_EQ(d->resolutionBox()->currentText(), QStringLiteral("10"));
        QTest::mouseClick(d->findChild<QCheckBox *>(QStringLiteral("PeakMax")), Qt::LeftButton);
        press(d, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(panel->ProcessResolution(), 10);
    EXPECT_EQ(panel->processSlider()->maximum(), 1000);
    EXPECT_EQ(panel->processSlider()->value(), 500) << "the same setpoint at the new resolution";
    // The dialog numbers regions from 1, and region 1 is Region(0) of the meter's rules.
    const TvrRegion r = panel->processMeter()->rules().Region(0);
    EXPECT_TRUE(r.Visible);
    EXPECT_DOUBLE_EQ(r.FromValue, 59);
    EXPECT_DOUBLE_EQ(r.ToValue, 60);
    EXPECT_TRUE(panel->processMeter()->rules().Indicator(LineMeterRules::mkPeakMax).Visible);
    const QStringList lines = readDeviceFile(ProcessMeterSettings::kFileName);
    // True toggles are saved as -1.
    for (const char *line : {"Region1Toggle=-1", "Region1Min=59", "Region1Max=60", "ProcessResolution=10", "PeakMaxToggle=-1"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << " in " << qPrintable(lines.join(' '));
    EXPECT_EQ(reg("NORM_DIG_SP"), 5000) << "changing the resolution writes no new setpoint";

    // Cancel changes nothing.
    ASSERT_TRUE(answerDialog<TFormProcessMeterProps>("ProcessMeterButton", [](TFormProcessMeterProps *d) {
        // Region 1 is switched off and Cancel pressed, so it must still be visible and the file
        // must be identical line for line.
        QTest::mouseClick(d->regionToggle(1), Qt::LeftButton);
        press(d, QDialogButtonBox::Cancel);
    }));
    EXPECT_TRUE(panel->processMeter()->rules().Region(0).Visible);
    EXPECT_EQ(readDeviceFile(ProcessMeterSettings::kFileName), lines);
}

TEST_F(MeterDialogTest, PositionDialogKeepsTheRegionInsideTheSoftLimits)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // The soft limits -5 and 105 become the bounds of the dialog's begin and end fields.
    setReg("SLMT_MIN", -5);
    setReg("SLMT_MAX", 105);
    open();
    ASSERT_TRUE(answerDialog<TFormPositionMeterProps>("PositionMeterButton", [](TFormPositionMeterProps *d) {
        EXPECT_DOUBLE_EQ(d->begin()->minimum(), -5);
        EXPECT_DOUBLE_EQ(d->end()->maximum(), 105);
        QTest::mouseClick(d->useOpRegion(), Qt::LeftButton);
        typeInto(d->begin(), QStringLiteral("20"), d->end());
        // With begin at 20, typing 20 into end would give an empty region, so end becomes 21; it
        // is then set to 80.
        typeInto(d->end(), QStringLiteral("20"), d->begin());
        EXPECT_DOUBLE_EQ(d->end()->value(), 21) << "an end reaching the begin is raised by 1";
        typeInto(d->end(), QStringLiteral("80"), d->begin());
        press(d, QDialogButtonBox::Ok);
    }));
    const LineMeterRules &m = panel->positionMeter()->rules();
    EXPECT_TRUE(m.Region(1).Visible);
    EXPECT_DOUBLE_EQ(m.Region(1).FromValue, 20);
    EXPECT_DOUBLE_EQ(m.Region(1).ToValue, 80);
    EXPECT_TRUE(m.Region(0).Visible);
    // Region(0) must be visible and end at the lower soft limit of -5.
    EXPECT_DOUBLE_EQ(m.Region(0).ToValue, -5);
    const QStringList lines = readDeviceFile(PositionMeterSettings::kFileName);
    for (const char *line : {"UseOpRegion=-1", "MinOp=20", "MaxOp=80"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << " in " << qPrintable(lines.join(' '));
}
