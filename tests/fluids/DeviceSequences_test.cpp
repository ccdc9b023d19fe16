// SPDX-License-Identifier: GPL-2.0-or-later
// The fluid and AGA8 sequences against the simulated Nemorak 3: the order of the fluid writes,
// the AGA8 composition, the Z table download compared cell by cell with the device's stored
// table, and the rule that a broken-off download leaves the device's AGA8 calculation off.
#include "FluidsFixture.h"

#include "device/DeviceGlobals.h"
#include "fluids/core/Aga8Download.h"
#include "fluids/core/Aga8Settings.h"
#include "fluids/core/FluidSettings.h"
#include "simulator/SimBus.h"

#include <QtEndian>

namespace {
// Adds two helpers to FluidsFixture: one cuts the line at a chosen table row, the other builds a
// Z-table calculator from one fixed composition.
class DeviceSequencesTest : public FluidsFixture
{
protected:
    /// Breaks the line off when the device is asked to store row `row` (0-based) and brings it
    /// back for the next AGA8_ENABLE write, as a cable pulled and plugged in again would.
    void breakOffAtRow(int row)
    {
        // Only write requests (function 16) of at least 9 bytes are inspected, because the row
        // index is read as two bytes at offset 7. The index is 1-based: breakOffAtRow(20) silences
        // the write carrying 21, so 20 rows are stored.
        onRequest = [this, row](int function, int, const QString &name, const QByteArray &frame) {
            if (function != 16 || frame.size() < 9)
                return;
            if (name == QStringLiteral("AGA8_TBLINDEX") && qFromBigEndian<quint16>(frame.constData() + 7) == row + 1)
                bus->faults().silent = true;
            if (name == QStringLiteral("AGA8_ENABLE"))
                bus->faults().silent = false;
        };
    }
    // Builds the table from a fixed 21-entry composition. A failing buildTable is only recorded as
    // an expectation failure, and the calculator is returned anyway.
    TqnAGA8 gas() const
    {
        Aga8Settings s;
        s.Percent = {96.5222, 1.8186, 0.4596, 0.0977, 0.1007, 0.0473, 0.0324, 0.0664, 0, 0, 0,
                     0,       0.5956, 0.2595, 0,      0,      0,      0,      0,      0,      0};
        TqnAGA8 calc;
        EXPECT_TRUE(s.buildTable(calc));
        return calc;
    }
};
} // namespace

TEST_F(DeviceSequencesTest, FluidApplyWritesTheElevenNumbersInFieldOrderThenTheName)
{
    connectDevice();
    FluidSettings s;
    s.Name = QStringLiteral("Carbon dioxide");
    for (int i = 0; i < FluidSettings::kNumberCount; ++i)
        s.Numbers[i] = 0.5 + 0.75 * i; // inside every register's range (FK 0 to 10)
    ASSERT_TRUE(s.apply());
    EXPECT_EQ(writes, FluidSettings::numberRegisters() + QStringList{QStringLiteral("FLUID_NAME")});
    EXPECT_EQ(FluidSettings::numberRegisters().first(), QStringLiteral("P_CRIT"));
    EXPECT_EQ(FluidSettings::numberRegisters().last(), QStringLiteral("ATON_C"));
    for (int i = 0; i < FluidSettings::kNumberCount; ++i)
        EXPECT_EQ(sim().memory().number(FluidSettings::numberRegisters()[i]), 0.5 + 0.75 * i) << i;
    EXPECT_EQ(sim().memory().text(QStringLiteral("FLUID_NAME")), QStringLiteral("Carbon dioxide"));

    // A fresh FluidSettings filled only by retrieve must equal what was applied, name and all
    // eleven numbers.
    FluidSettings back;
    ASSERT_TRUE(back.retrieve());
    EXPECT_EQ(back.Name, s.Name);
    EXPECT_EQ(back.Numbers, s.Numbers);
}

TEST_F(DeviceSequencesTest, CompositionIsOneArrayThenTheGasName)
{
    connectDevice();
    Aga8Settings s;
    s.GasName = QStringLiteral("Gulf Coast");
    for (int i = 0; i < Aga8Settings::kCount; ++i)
        s.Percent[i] = i * 0.5;
    ASSERT_TRUE(s.apply());
    EXPECT_EQ(writes, (QStringList{QStringLiteral("AGA8_Methane"), QStringLiteral("FLUID_NAME")}));
    for (int i = 0; i < Aga8Settings::kCount; ++i)
        EXPECT_EQ(sim().memory().number(Aga8Settings::componentRegisters()[i]), i * 0.5) << i;
    // AGA8_ENABLE is set only in the simulator, so a retrieved Enable of 1 shows that retrieve
    // reads the switch along with the composition and the name.
    sim().memory().setNumber(QStringLiteral("AGA8_ENABLE"), 1);
    Aga8Settings back;
    ASSERT_TRUE(back.retrieve());
    EXPECT_EQ(back.Percent, s.Percent);
    EXPECT_EQ(back.GasName, s.GasName);
    EXPECT_EQ(back.Enable, 1);
}

TEST_F(DeviceSequencesTest, DownloadStoresEveryRowAsTheCalculatorComputedIt)
{
    connectDevice();
    const TqnAGA8 calc = gas();
    QList<int> progress;
    // The callback receives the running count of rows written, once per row.
    const Aga8Download::Outcome o = Aga8Download::switchOn(calc.zTable(), [&progress](int rows) { progress << rows; });
    ASSERT_TRUE(o.ok()) << qPrintable(o.reason);
    EXPECT_EQ(progress.size(), TqnAGA8::kTableRows);
    EXPECT_EQ(progress.last(), TqnAGA8::kTableRows);
    EXPECT_EQ(sim().aga8RowsStored(), TqnAGA8::kTableRows);
    for (int r = 0; r < TqnAGA8::kTableRows; ++r) {
        const QList<float> row = sim().aga8Row(r);
        ASSERT_EQ(row.size(), TqnAGA8::kTableColumns);
        for (int c = 0; c < TqnAGA8::kTableColumns; ++c)
            ASSERT_EQ(row[c], static_cast<float>(calc.zTable()[r][c])) << "row " << r << " column " << c;
    }
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 1);
    // the switch off first, 98 table writes, the switch on last
    ASSERT_EQ(writes.size(), 2 * TqnAGA8::kTableRows + 2);
    EXPECT_EQ(writes[0], QStringLiteral("AGA8_ENABLE"));
    // Each row is sent as AGA8ARRAY_1 followed by its AGA8_TBLINDEX. The index write is the one
    // that completes the row, which is why silencing it costs that row.
    EXPECT_EQ(writes[1], QStringLiteral("AGA8ARRAY_1"));
    EXPECT_EQ(writes[2], QStringLiteral("AGA8_TBLINDEX"));
    EXPECT_EQ(writes.last(), QStringLiteral("AGA8_ENABLE"));
}

// Unlike breakOffAtRow, here the line never comes back, so no final switch-off can reach the
// device. It still ends off because AGA8_ENABLE was written 0 before the first row.
TEST_F(DeviceSequencesTest, ALineLostForGoodMidDownloadLeavesTheCalculationOff)
{
    connectDevice();
    sim().memory().setNumber(QStringLiteral("AGA8_ENABLE"), 1); // on, with an older gas's table
    QList<double> enableDuringRows;
    onRequest = [this, &enableDuringRows](int function, int, const QString &name, const QByteArray &frame) {
        if (function != 16 || frame.size() < 9)
            return;
        if (name == QStringLiteral("AGA8ARRAY_1"))
            enableDuringRows << sim().memory().number(QStringLiteral("AGA8_ENABLE"));
        if (name == QStringLiteral("AGA8_TBLINDEX") && qFromBigEndian<quint16>(frame.constData() + 7) == 21)
            bus->faults().silent = true; // and it stays so
    };
    const Aga8Download::Outcome o = Aga8Download::switchOn(gas().zTable(), {});
    EXPECT_FALSE(o.ok());
    // Silencing at index 21 leaves 20 rows written.
    EXPECT_EQ(o.rowsWritten, 20);
    ASSERT_FALSE(enableDuringRows.isEmpty());
    EXPECT_EQ(enableDuringRows.first(), 0) << "off before the first row";
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0) << "no table of two gases is used";
    EXPECT_TRUE(Aga8Download::failureMessage(o).contains(QStringLiteral("stay off"))) << qPrintable(Aga8Download::failureMessage(o));
}

// The line returns for the closing write. The outcome records that enable 0 was written while the
// download itself did not complete, and the message says the calculation was switched off.
TEST_F(DeviceSequencesTest, BrokenOffDownloadSwitchesTheCalculationOff)
{
    connectDevice();
    sim().memory().setNumber(QStringLiteral("AGA8_ENABLE"), 1); // it was on with an older table
    breakOffAtRow(20);
    const Aga8Download::Outcome o = Aga8Download::switchOn(gas().zTable(), {});
    EXPECT_FALSE(o.ok());
    EXPECT_FALSE(o.downloaded);
    EXPECT_TRUE(o.enableWritten);
    EXPECT_EQ(o.enable, 0);
    EXPECT_EQ(o.rowsWritten, 20);
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
    EXPECT_EQ(sim().aga8RowsStored(), 20);
    const QString message = Aga8Download::failureMessage(o);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed download of table.\nReason: "))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("switched off"))) << qPrintable(message);
}

TEST_F(DeviceSequencesTest, SwitchingOffWritesZeroWithoutADownload)
{
    connectDevice();
    sim().memory().setNumber(QStringLiteral("AGA8_ENABLE"), 1);
    QString reason;
    ASSERT_TRUE(Aga8Download::switchOff(&reason)) << qPrintable(reason);
    EXPECT_EQ(writes, QStringList{QStringLiteral("AGA8_ENABLE")});
    EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
}

TEST_F(DeviceSequencesTest, ModelWithoutAnAga8TableRefusesTheDownload)
{
    // The "Nemorak II" definition has no AGA8ARRAY_1, so switchOn refuses before sending anything
    // and names that register in its reason.
    connectDevice(QStringLiteral("Nemorak II"));
    const Aga8Download::Outcome o = Aga8Download::switchOn(gas().zTable(), {});
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.reason.contains(QStringLiteral("AGA8ARRAY_1"))) << qPrintable(o.reason);
    EXPECT_TRUE(writes.isEmpty()) << "nothing is sent for a register the definition lacks";
}
