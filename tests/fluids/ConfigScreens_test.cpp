// SPDX-License-Identifier: GPL-2.0-or-later
// The fluid selection and AGA8 configuration screens offscreen against the simulated Nemorak 3:
// look a fluid up and apply it; the AGA8 composition as shown; Apply and the switch; the table
// download compared with the calculator; a download the device breaks off; the Z table view.
#include "FluidsFixture.h"

#include "device/DeviceGlobals.h"
#include "device/DeviceRestore.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/widgets/ItemCommandBar.h"
#include "foundation/widgets/NumberField.h"
#include "foundation/widgets/ScreenCloseCheck.h"
#include "fluids/TFormAGA8.h"
#include "fluids/TFormFluidSelection.h"
#include "fluids/TFormFluidSelector.h"
#include "fluids/TFormViewInterp.h"
#include "fluids/core/Aga8Settings.h"
#include "fluids/core/ConfigValueText.h"
#include "fluids/core/FluidSettings.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "simulator/SimBus.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

namespace {
// Adds two helpers to FluidsFixture: one opens a screen and waits until it is active, the other
// seeds the in-memory configuration with an AGA8 composition before a screen reads it.
class ConfigScreensTest : public FluidsFixture
{
protected:
    // Gives each screen a fixed 900 by 700 size and waits until it is the active window, so that
    // later key clicks and focus changes reach it. A failed wait is only a non-fatal expectation,
    // and the screen is still returned.
    template <class Screen> std::unique_ptr<Screen> show()
    {
        auto s = std::make_unique<Screen>();
        s->resize(900, 700);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        return s;
    }
    // Writes every component's percentage into ConfigInMemory under its register name, in index
    // order. The AGA8 screen takes its composition from there when it is shown, so this has to run
    // before show.
    void setComposition(const TqnAGA8::Composition &percent)
    {
        // All kCount components are written, so components left out of a short initialiser list in
        // a test are stored too, with their default value.
        for (int i = 0; i < Aga8Settings::kCount; ++i)
            ConfigValueText::setNumber(ConfigInMemory, Aga8Settings::componentRegisters()[i], percent[i]);
    }
};
} // namespace

// Nitrogen is picked through the lookup dialog. Apply must then write exactly the number registers
// followed by FLUID_NAME, and Retrieve must carry a value changed in the device back into the
// field and into memory.
TEST_F(ConfigScreensTest, LookedUpFluidIsAppliedElevenNumbersThenName)
{
    connectDevice();
    // the active fluid table: the shipped template saved as a user table
    const QString table = Pellorin->UserFolder + QStringLiteral("plant.fdt");
    // The shipped template is copied under a .fdt name so that the screen has an active table. The
    // copy has to succeed before ActiveFluidTableName points at it.
    ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Templates/Common fluids US.ftf")), table));
    Pellorin->ActiveFluidTableName = table;
    auto screen = show<TFormFluidSelection>();
    ASSERT_TRUE(screen->commands()->applyButton()->isEnabled());

    // onNextModal handles the next modal widget only, so it is armed before the lookup click that
    // opens the picker. The handler types "nitro" into the search box and accepts.
    onNextModal([](QWidget *w) {
        auto *picker = qobject_cast<TFormFluidSelector *>(w);
        ASSERT_NE(picker, nullptr);
        QTest::keyClicks(picker->searchBox(), QStringLiteral("nitro"));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->lookupButton(), Qt::LeftButton);
    // An assert rather than an expectation: if the pick failed, every register check below would
    // compare against the wrong fluid.
    ASSERT_EQ(screen->nameField()->text(), QStringLiteral("Nitrogen"));
    EXPECT_EQ(ConfigValueText::text(ConfigInMemory, QStringLiteral("FLUID_NAME")), QStringLiteral("Nitrogen"));
    // Numbers[0] belongs to the first number register, which DeviceSequences shows is P_CRIT.
    const double pcrit = screen->settings().Numbers[0];
    EXPECT_NEAR(pcrit, 492.5, 0.5);
    EXPECT_NEAR(ConfigValueText::number(ConfigInMemory, QStringLiteral("M")), 28.013, 1e-3);

    QTest::mouseClick(screen->commands()->applyButton(), Qt::LeftButton);
    // Exact list equality pins both content and order: every entry of numberRegisters, then
    // FLUID_NAME last, and no other write.
    EXPECT_EQ(writes, FluidSettings::numberRegisters() + QStringList{QStringLiteral("FLUID_NAME")});
    EXPECT_EQ(sim().memory().text(QStringLiteral("FLUID_NAME")), QStringLiteral("Nitrogen"));
    for (int i = 0; i < FluidSettings::kNumberCount; ++i)
        EXPECT_EQ(float(sim().memory().number(FluidSettings::numberRegisters()[i])), float(screen->settings().Numbers[i])) << i;
    EXPECT_NEAR(sim().memory().number(QStringLiteral("FK")), 1.0, 1e-6);

    // Retrieve shows what the device holds
    sim().memory().setNumber(QStringLiteral("T_REF"), 15.5);
    QTest::mouseClick(screen->commands()->retrieveButton(), Qt::LeftButton);
    // Field 4 shows T_REF. A value set only in the simulator therefore reaches both the field and
    // ConfigInMemory through Retrieve.
    EXPECT_EQ(screen->numberField(4)->value(), 15.5);
    EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("T_REF")), 15.5);
}

// A device float is shown in its short decimal form, and passing focus through the field without
// typing must neither emit valueCommitted nor rewrite the stored text.
TEST_F(ConfigScreensTest, FieldsShowTheFloatTheDeviceHoldsAndLeavingOneUntouchedChangesNothing)
{
    connectDevice();
    auto screen = show<TFormFluidSelection>();
    sim().memory().setNumber(QStringLiteral("T_REF"), 15.3); // held as the float 15.3000001907349
    QTest::mouseClick(screen->commands()->retrieveButton(), Qt::LeftButton);
    NumberField *field = screen->numberField(4);
    // QLocale().toString(15.3) produces the running locale's text for 15.3, so the check holds
    // whatever the decimal separator is.
    EXPECT_EQ(field->text(), QLocale().toString(15.3)) << "not the float's binary tail";
    // The stored text is captured before focus moves, so a rewrite caused by focus alone would
    // show up as a difference at the end.
    const QString stored = ConfigValueText::text(ConfigInMemory, QStringLiteral("T_REF"));
    int commits = 0;
    QObject::connect(field, &NumberField::valueCommitted, [&commits] { ++commits; });
    field->setFocus();
    screen->numberField(0)->setFocus(); // in and out without typing
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(ConfigValueText::text(ConfigInMemory, QStringLiteral("T_REF")), stored);
}

// Leaving a field commits its value to memory, and an out-of-range entry keeps the previous value.
// The help panel shows while the name field has focus and hides again once a number field takes
// focus.
TEST_F(ConfigScreensTest, LeavingAFieldStoresItAndOutOfRangeIsRefused)
{
    connectDevice();
    auto screen = show<TFormFluidSelection>();
    // 0.82 lies inside 0 to 100, so it reaches G_FB in memory unchanged.
    typeInto(screen->numberField(5), QStringLiteral("0.82")); // Specific gravity, 0 to 100
    EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("G_FB")), 0.82);
    // 250 is above 100, so both the field and memory keep 0.82.
    typeInto(screen->numberField(5), QStringLiteral("250"));
    EXPECT_EQ(screen->numberField(5)->value(), 0.82) << "outside 0 to 100";
    EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("G_FB")), 0.82);
    screen->nameField()->setFocus();
    EXPECT_TRUE(screen->helpPanel()->isVisible());
    screen->numberField(0)->setFocus();
    EXPECT_FALSE(screen->helpPanel()->isVisible());
}

// Each case seeds a composition and opens a fresh AGA8 screen. It then checks fields 0 and 1, that
// the screen reports the table as valid, and that the sum label contains the sum of the held
// percentages to four decimals.
TEST_F(ConfigScreensTest, CompositionIsShownAsStoredUnlessEmpty)
{
    connectDevice();
    // stored goes into memory; methane and ethane are what fields 0 and 1 must show. 96.4 + 3.5 =
    // 99.9 is shown unchanged rather than scaled to 100, an empty composition shows 100 methane,
    // and a negative ethane shows as 0.
    struct Case
    {
        const char *name;
        TqnAGA8::Composition stored;
        double methane;
        double ethane;
    } cases[] = {
        {"sums to 99.9: kept", {96.4, 3.5}, 96.4, 3.5},
        {"empty: pure methane", {}, 100, 0},
        {"negative shown as 0", {90, -2, 10}, 90, 0},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels each failure with its case name, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.name);
        setComposition(c.stored);
        // A new screen is needed for each case because the composition is read when the screen is
        // shown. The previous case's screen is destroyed at the end of its iteration.
        auto screen = show<TFormAGA8>();
        EXPECT_EQ(screen->componentField(0)->value(), c.methane);
        EXPECT_EQ(screen->componentField(1)->value(), c.ethane);
        EXPECT_TRUE(screen->tableValid());
        // The expected text is formatted from Aga8Settings::sum over what the screen holds, so for
        // the first case 99.9 appears with four decimals.
        EXPECT_TRUE(screen->sumLabel()->text().contains(QLocale().toString(Aga8Settings::sum(screen->settings().Percent), 'f', 4)));
    }
}

// With AGA8_ENABLE already "1", the screen shows the switch on and "Active", keeps Apply disabled
// and writes nothing. Switching off then writes only AGA8_ENABLE, after which Apply writes the
// composition and the name.
TEST_F(ConfigScreensTest, Aga8ApplyWritesTheCompositionAndIsOffWhileTheSwitchIsOn)
{
    connectDevice();
    // Index 13 is nitrogen (0.4); its value is checked in the device after Apply.
    setComposition({96.5, 1.8, 0.5, 0.1, 0.1, 0, 0, 0, 0, 0, 0, 0, 0.6, 0.4});
    ConfigValueText::setText(ConfigInMemory, QStringLiteral("FLUID_NAME"), QStringLiteral("Pipeline gas"));
    ConfigValueText::setText(ConfigInMemory, QStringLiteral("AGA8_ENABLE"), QStringLiteral("1"));
    auto screen = show<TFormAGA8>();
    EXPECT_TRUE(screen->switchButton()->isChecked());
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("Active"));
    EXPECT_FALSE(screen->commands()->applyButton()->isEnabled());
    // An empty write list shows that setting the switch's checked state from memory does not fire
    // the switch's device write.
    EXPECT_TRUE(writes.isEmpty()) << "showing writes nothing, the switch included";

    // switching off writes 0 and downloads nothing
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    // A single AGA8_ENABLE write: switching off needs no table download.
    EXPECT_EQ(writes, QStringList{QStringLiteral("AGA8_ENABLE")});
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
    EXPECT_EQ(ConfigValueText::text(ConfigInMemory, QStringLiteral("AGA8_ENABLE")), QStringLiteral("0"));
    ASSERT_TRUE(screen->commands()->applyButton()->isEnabled());

    writes.clear();
    QTest::mouseClick(screen->commands()->applyButton(), Qt::LeftButton);
    // The whole composition goes out as one write, named after its first register AGA8_Methane,
    // followed by FLUID_NAME.
    EXPECT_EQ(writes, (QStringList{QStringLiteral("AGA8_Methane"), QStringLiteral("FLUID_NAME")}));
    // EXPECT_FLOAT_EQ is used because the device holds 0.4 as a float, which differs from the
    // double 0.4.
    EXPECT_FLOAT_EQ(sim().memory().number(QStringLiteral("AGA8_Nitro")), 0.4);
    EXPECT_EQ(sim().memory().text(QStringLiteral("FLUID_NAME")), QStringLiteral("Pipeline gas"));
}

// Both screens stay open across a disconnect and disable every command that reaches the device,
// except Save To. Clicks on the disabled switch and on Apply then send nothing.
TEST_F(ConfigScreensTest, BothScreensFollowADisconnectWhileShown)
{
    connectDevice();
    // AGA8_ENABLE "0" is what leaves Apply enabled on the AGA8 screen, since Apply is off while
    // the switch is on.
    ConfigValueText::setText(ConfigInMemory, QStringLiteral("AGA8_ENABLE"), QStringLiteral("0"));
    auto aga8 = show<TFormAGA8>();
    auto fluid = show<TFormFluidSelection>();
    ASSERT_TRUE(aga8->commands()->applyButton()->isEnabled());
    ASSERT_TRUE(aga8->switchButton()->isEnabled());
    ASSERT_TRUE(fluid->commands()->applyButton()->isEnabled());

    ConnectSequence::Disconnect(false);
    ASSERT_TRUE(aga8->isVisible() && fluid->isVisible());
    for (ItemCommandBar *bar : {aga8->commands(), fluid->commands()}) {
        EXPECT_FALSE(bar->applyButton()->isEnabled());
        EXPECT_FALSE(bar->retrieveButton()->isEnabled());
        // Save To stays enabled because it writes to a table, not the device; the Save To test
        // confirms it causes no device writes.
        EXPECT_TRUE(bar->saveToButton()->isEnabled());
    }
    EXPECT_FALSE(aga8->switchButton()->isEnabled()) << "the switch writes the device at once";
    writes.clear();
    // Disabled widgets receive no mouse events, so these clicks must leave the write list empty.
    QTest::mouseClick(aga8->switchButton(), Qt::LeftButton);
    QTest::mouseClick(fluid->commands()->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(writes.isEmpty());
}

// Declining the activation warning changes nothing. Accepting it downloads every row, shows
// progress up to kTableRows and then hides the bar, writes AGA8_ENABLE = 1 last, and stores each
// cell as the float of the screen calculator's value.
TEST_F(ConfigScreensTest, SwitchingOnDownloadsTheTableTheScreenComputed)
{
    connectDevice();
    setComposition({96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324, 0.0664, 0, 0, 0, 0, 0.5956, 0.2595});
    auto screen = show<TFormAGA8>();
    int maxProgress = 0;
    // Only the highest progress value is kept, which is enough to show the bar reached the row
    // count.
    QObject::connect(screen->progressBar(), &QProgressBar::valueChanged, [&](int v) { maxProgress = std::max(maxProgress, v); });

    // No at the warning: nothing happens
    QString warning;
    // The answer is armed before the click because the warning box opens modally inside that
    // click.
    answerNextMessageBox(QStringLiteral("No"), &warning);
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    EXPECT_EQ(warning, TFormAGA8::activationWarning());
    EXPECT_FALSE(screen->switchButton()->isChecked());
    EXPECT_TRUE(writes.isEmpty());

    answerNextMessageBox(QStringLiteral("Yes"));
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->switchButton()->isChecked());
    // The bar reaches exactly kTableRows, one step per row.
    EXPECT_EQ(maxProgress, TqnAGA8::kTableRows);
    EXPECT_FALSE(screen->progressBar()->isVisible());
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 1);
    EXPECT_EQ(writes.last(), QStringLiteral("AGA8_ENABLE"));
    ASSERT_EQ(sim().aga8RowsStored(), TqnAGA8::kTableRows);
    const TqnAGA8::ZTable &table = screen->calculator().zTable();
    for (int r = 0; r < TqnAGA8::kTableRows; ++r)
        for (int c = 0; c < TqnAGA8::kTableColumns; ++c)
            ASSERT_EQ(sim().aga8Row(r)[c], float(table[r][c])) << r << "," << c;
    // After a successful switch-on Apply is disabled again, the same rule as when the screen opens
    // with the switch on.
    EXPECT_FALSE(screen->commands()->applyButton()->isEnabled());

    // the view shows the same table in full precision
    onNextModal([&table](QWidget *w) {
        auto *view = qobject_cast<TFormViewInterp *>(w);
        ASSERT_NE(view, nullptr);
        // The view shows 49 rows and 21 columns. Its last cell (48, 20) holds the shortest text
        // that reads back as the calculator's double, not the device's float.
        EXPECT_EQ(view->grid()->rowCount(), 49);
        EXPECT_EQ(view->grid()->columnCount(), 21);
        EXPECT_EQ(view->grid()->item(48, 20)->text(), QLocale().toString(table[48][20], 'g', QLocale::FloatingPointShortest));
        QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->viewButton(), Qt::LeftButton);
}

// The line goes silent during the download, so the download fails. The user is shown the reason,
// and switch, status label, device and memory all end with AGA8 off.
TEST_F(ConfigScreensTest, BrokenOffDownloadLeavesTheSwitchOffInTheDeviceAndOnScreen)
{
    connectDevice();
    // The fault is raised on the AGA8_TBLINDEX write whose big-endian value at byte 7 of the frame
    // is 30, which leaves 29 rows stored. It is lifted on the next AGA8_ENABLE write, so the
    // closing switch-off reaches the device and leaves it at 0.
    onRequest = [this](int function, int, const QString &name, const QByteArray &frame) {
        if (function == 16 && name == QStringLiteral("AGA8_TBLINDEX") && qFromBigEndian<quint16>(frame.constData() + 7) == 30)
            bus->faults().silent = true;
        if (function == 16 && name == QStringLiteral("AGA8_ENABLE"))
            bus->faults().silent = false;
    };
    auto screen = show<TFormAGA8>();
    QStringList texts; // the warning, then the failure
    // The answers are used in order: Yes to the activation warning, then OK to the failure box.
    // Both box texts are collected.
    answerMessageBoxes({QStringLiteral("Yes"), QStringLiteral("OK")}, &texts);
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    // waitFor processes events until both boxes have been answered, and only then are the results
    // read.
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    const QString failure = texts[1];
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Failed download of table.\nReason: "))) << qPrintable(failure);
    EXPECT_FALSE(screen->switchButton()->isChecked());
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("Inactive"));
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
    // 29 rows: the row whose index write went unanswered was not stored.
    EXPECT_EQ(sim().aga8RowsStored(), 29);
    EXPECT_EQ(ConfigValueText::text(ConfigInMemory, QStringLiteral("AGA8_ENABLE")), QStringLiteral("0"));
}

// Told to stop (the program is ending for a signal), a download ends before its next row: the
// device's AGA8 calculation stays off, the screen then agrees to close, and what was left off
// is named for the program's log.
TEST_F(ConfigScreensTest, StopEndsTheDownloadAtTheNextRowWithTheCalculationOff)
{
    connectDevice();
    setComposition({96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324, 0.0664, 0, 0, 0, 0, 0.5956, 0.2595});
    auto screen = show<TFormAGA8>();
    // DeviceRestore is cleared so that the single failure counted at the end comes from this
    // download alone.
    DeviceRestore::clear();
    bool refusedWhileRunning = false;
    // Stop is requested from inside the progress signal at row 10. stopped() is read at once and
    // must still be false, because the download is running.
    QObject::connect(screen->progressBar(), &QProgressBar::valueChanged, [&](int rows) {
        if (rows == 10) {
            ScreenCloseCheck::stop(screen.get());
            refusedWhileRunning = !ScreenCloseCheck::stopped(screen.get());
        }
    });
    QStringList texts; // the warning, then the failure
    answerMessageBoxes({QStringLiteral("Yes"), QStringLiteral("OK")}, &texts);
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    EXPECT_TRUE(refusedWhileRunning) << "no close while a row may still be written";
    EXPECT_EQ(texts.size(), 2) << "no other question while it stopped";
    EXPECT_FALSE(screen->downloading());
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
    // At most 11 rows: the ten reported, plus one that may already have been in flight when stop
    // was requested.
    EXPECT_LE(sim().aga8RowsStored(), 11);
    EXPECT_FALSE(screen->switchButton()->isChecked());
    EXPECT_TRUE(ScreenCloseCheck::stopped(screen.get()));
    ASSERT_EQ(DeviceRestore::failures().size(), 1);
    EXPECT_TRUE(DeviceRestore::failures().first().startsWith(QStringLiteral("AGA8_ENABLE")));
}

// With field 0 set to 0, accepting the warning ends in a refusal box that mentions "0 %" instead
// of a download, and nothing reaches the device.
TEST_F(ConfigScreensTest, CompositionOfZeroIsRefused)
{
    connectDevice();
    auto screen = show<TFormAGA8>();
    typeInto(screen->componentField(0), QStringLiteral("0"));
    EXPECT_EQ(screen->componentField(0)->value(), 0);
    QStringList texts;
    answerMessageBoxes({QStringLiteral("Yes"), QStringLiteral("OK")}, &texts);
    QTest::mouseClick(screen->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    const QString refusal = texts[1];
    EXPECT_TRUE(refusal.contains(QStringLiteral("0 %"))) << qPrintable(refusal);
    EXPECT_FALSE(screen->switchButton()->isChecked());
    EXPECT_TRUE(writes.isEmpty());
}

// Save To with no save-to table chosen tells the user so. With SaveToConfig and LoadFromConfig
// pointing at one file, the edited composition travels through that file into the fields and
// ConfigInMemory without any device write.
TEST_F(ConfigScreensTest, SaveToAndLoadFromGoThroughTheWorkingTables)
{
    connectDevice();
    auto screen = show<TFormAGA8>();
    QStringList texts;
    answerMessageBoxes({QStringLiteral("OK")}, &texts);
    QTest::mouseClick(screen->commands()->saveToButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 1; }));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("save to"))) << "no save-to table chosen yet: " << qPrintable(texts[0]);

    const QString file = Pellorin->UserFolder + QStringLiteral("saved.kct");
    // SaveToConfig is a global built from ConfigInMemory. It is deleted and reset to null at the
    // end, so later tests start with no save-to table.
    SaveToConfig = new TqnDeviceCfg(*ConfigInMemory);
    SaveToConfig->TableFile = file;
    typeInto(screen->componentField(0), QStringLiteral("90"));
    typeInto(screen->componentField(13), QStringLiteral("10")); // Nitrogen
    QTest::mouseClick(screen->commands()->saveToButton(), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(file));

    LoadFromConfig = new TqnDeviceCfg;
    LoadFromConfig->TableFile = file;
    // Memory is overwritten with 50/50 first, so the values seen after Load From can only have
    // come from the file.
    setComposition({50, 50});
    QTest::mouseClick(screen->commands()->loadFromButton(), Qt::LeftButton);
    EXPECT_EQ(screen->componentField(0)->value(), 90);
    // Field 1 shows 0, not the 50 just put in memory, which confirms it was read from the file.
    EXPECT_EQ(screen->componentField(1)->value(), 0);
    EXPECT_EQ(screen->componentField(13)->value(), 10);
    EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("AGA8_Methane")), 90) << "loaded values stand in memory too";
    EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("AGA8_Nitro")), 10);
    EXPECT_TRUE(writes.isEmpty()) << "Save To and Load From do not touch the device";
    delete SaveToConfig;
    SaveToConfig = nullptr;
    delete LoadFromConfig;
    LoadFromConfig = nullptr;
}
