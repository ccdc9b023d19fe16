// SPDX-License-Identifier: GPL-2.0-or-later
// Look-ups, reference numbers, labels, units and range checks of a register table.
#include "device/TqnDeviceDef.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A merged table (register, value, name, type, range, description) with synthetic registers.
TqnDeviceDef mergedTable()
{
    // The empty path gives no label file. The columns are set by hand as a merge would set them.
    // Register 600 appears twice to test which line wins, 612 backs the LOC_FAIL_ACTION alias, and
    // 614's type "XXW02" is neither read-only nor read-write.
    TqnDeviceDef def(QString{});
    def.ValueColumn = 1;
    def.NameColumn = 2;
    def.TypeColumn = 3;
    def.RangeColumn = 4;
    def.DescriptionColumn = 5;
    def.Lines = QStringList{
        QStringLiteral("600\t12\tINT_RW\tRWI02\t-5 to 20\tWritable integer"),
        QStringLiteral("601\t7\tWORD_RO\tROW02\tCounts\tRead-only word"),
        QStringLiteral("602\t1.5\tFLOAT_RW\tRWF04\t0 to 10.5\tWritable float"),
        QStringLiteral("604\tabc\tTEXT\tRWS16\tText\tA text"),
        QStringLiteral("612\t-3\tLOC_FAIL_RATE\tRWF04\t-100 to 100\tRamp"),
        QStringLiteral("614\t0\tODD\tXXW02\t0 to 1\tNeither access"),
        QStringLiteral("600\t99\tDUPLICATE\tRWI02\t0 to 1\tSecond line of 600"),
    };
    return def;
}

} // namespace

TEST(TqnDeviceDef, LooksUpByRegisterAndNameFirstLineWins)
{
    TqnDeviceDef def = mergedTable();
    EXPECT_EQ(def.GetValueOf(600), QStringLiteral("12"));
    EXPECT_EQ(def.GetNameOf(600), QStringLiteral("INT_RW"));
    // An unlisted register gives "No Register" as its value, an empty type and index -1, and the
    // Require form throws TqnRegisterError instead.
    EXPECT_EQ(def.GetValueOf(9999), QStringLiteral("No Register"));
    EXPECT_TRUE(def.GetDataTypeOf(9999).isEmpty());
    EXPECT_EQ(def.IndexOfRegister(9999), -1);
    EXPECT_THROW(def.RequireIndexOfRegister(9999), TqnRegisterError);
    EXPECT_EQ(def.FindRegister(QStringLiteral("FLOAT_RW")), 602);
    EXPECT_EQ(def.FindRegister(QStringLiteral("float_rw")), -1) << "letter case is significant";
    // LOC_FAIL_ACTION has no line of its own yet resolves to LOC_FAIL_RATE's register 612, while
    // HasName looks only for literal names and answers false.
    EXPECT_EQ(def.FindRegister(QStringLiteral("LOC_FAIL_ACTION")), 612);
    EXPECT_FALSE(def.HasName(QStringLiteral("LOC_FAIL_ACTION")));
    // An index one past the last line gives -1 from GetOffSet; GetValue with index 100, well past
    // the end, gives an empty string.
    EXPECT_EQ(def.GetOffSet(static_cast<int>(def.Lines.size())), -1);
    EXPECT_TRUE(def.GetValue(100).isEmpty());
    def.GetDataType(2);
    EXPECT_TRUE(def.IsNumeric);
    def.GetDataType(3);
    EXPECT_FALSE(def.IsNumeric);
}

TEST(TqnDeviceDef, SetValueKeepsTheOtherFields)
{
    TqnDeviceDef def = mergedTable();
    // Only the value field is replaced; the tab inside the new value becomes a space, so the line
    // keeps its six fields.
    def.SetValueOf(602, QStringLiteral("2.5\tsneaky"));
    EXPECT_EQ(def.Lines.at(2), QStringLiteral("602\t2.5 sneaky\tFLOAT_RW\tRWF04\t0 to 10.5\tWritable float"));
    // Setting a value for an unlisted register neither adds a line nor changes an existing one.
    def.SetValueOf(9999, QStringLiteral("x")); // unlisted: nothing
    EXPECT_EQ(def.Lines.size(), 7);
}

TEST(TqnDeviceDef, ReferenceNumbersAndBack)
{
    const TqnDeviceDef def = mergedTable();
    struct Case { int reg; int reference; };
    // Each reference number is register + 1 behind a leading digit chosen by type: RWI02 gives 4
    // (600 → 40601), ROW02 3, RWF04 7, RWS16 5; the type XXW02 and an unlisted register give 0.
    for (const Case c : {Case{600, 40601}, Case{601, 30602}, Case{602, 70603}, Case{604, 50605},
                         Case{614, 0}, Case{9999, 0}}) {
        SCOPED_TRACE(c.reg);
        EXPECT_EQ(def.ReferenceNumber(c.reg), c.reference);
    }
    EXPECT_EQ(def.ReferenceNumberOf(QStringLiteral("FLOAT_RW")), QStringLiteral("70603"));
    // The reverse drops the leading digit and subtracts one, so 40601 and 70601 both give 600 and
    // 30001 gives 0. By these expectations 0 stays 0 and -1 stays -1.
    EXPECT_EQ(TqnDeviceDef::RegisterOfReference(40601), 600);
    EXPECT_EQ(TqnDeviceDef::RegisterOfReference(70601), 600);
    EXPECT_EQ(TqnDeviceDef::RegisterOfReference(30001), 0);
    EXPECT_EQ(TqnDeviceDef::RegisterOfReference(0), 0);
    EXPECT_EQ(TqnDeviceDef::RegisterOfReference(-1), -1);
}

TEST(TqnDeviceDef, UnitLabels)
{
    // 0xB0 is the Unicode degree sign, the one character here that is not ASCII.
    const QString deg = QString(QChar(0xB0));
    // UnitLabel looks up a code in the table of its kind: a listed code gives its label (TPRO 61 →
    // °F), while an unlisted code or an unknown kind gives the caller's default.
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("TPRO"), 61, QStringLiteral("?")), deg + u'F');
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("TPRO"), 99, QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("PPRO"), 44, {}), QStringLiteral("kg/cm") + QChar(0xB2) + QStringLiteral(" g"));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("FLOWQ"), 5, {}), QStringLiteral("m") + QChar(0xB3) + QStringLiteral("/hr"));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("FLOWQ"), 8, QStringLiteral("bbl/hr")), QStringLiteral("bbl/hr"));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("PATMOS"), 41, {}), QStringLiteral("mm Hg"));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("SECONDS"), 0, {}), QStringLiteral("sec."));
    EXPECT_EQ(TqnDeviceDef::UnitLabel(QStringLiteral("NOSUCH"), 1, QStringLiteral("d")), QStringLiteral("d"));
    // The register holding a kind's unit code is named "UNIT_" followed by the kind, with case
    // following the expected "UNIT_Tpro".
    EXPECT_EQ(TqnDeviceDef::UnitCodeRegister(QStringLiteral("TPRO")), QStringLiteral("UNIT_Tpro"));
}

TEST(TqnDeviceDef, ValueLabelsOfCodedRegisters)
{
    // A coded register maps a value's text to a label; a code outside its list, such as 3 for
    // MODE_BASE, gives "Value out of range!".
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_BASE"), QStringLiteral("2")), QStringLiteral("Automatic"));
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_BASE"), QStringLiteral("3")), QStringLiteral("Value out of range!"));
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_FB_SRC"), QStringLiteral("0")), QStringLiteral("Position"));
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_PV_SRC"), QStringLiteral("0")), QStringLiteral("none"));
    // For SOFTCAM_ENB, 5 shows as ON; the next test shows "nan" giving OFF.
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("SOFTCAM_ENB"), QStringLiteral("5")), QStringLiteral("ON"));
    // LOC_FAIL_ACTION labels a negative value, here -12.5, as "Close" and 0 as "Open".
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("LOC_FAIL_ACTION"), QStringLiteral("-12.5")), QStringLiteral("Close"));
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("LOC_FAIL_ACTION"), QStringLiteral("0")), QStringLiteral("Open"));
    // FK turns a numeric text into another number's text rather than picking a fixed word.
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("FK"), QStringLiteral("0.94")), QStringLiteral("1.32"));
}

TEST(TqnDeviceDef, CheckRangeVariants)
{
    qint16 i = 25;
    // A value outside a writable range is replaced by the lower end, not the nearer one: 25 in "-5
    // to 20" becomes -5 and the call answers false.
    EXPECT_FALSE(TqnDeviceDef::CheckRange(QStringLiteral("RWI02"), QStringLiteral("-5 to 20"), i));
    EXPECT_EQ(i, -5);
    i = -1;
    // Both ends count as inside, so -1 and 65535 pass their ranges unchanged.
    EXPECT_TRUE(TqnDeviceDef::CheckRange(QStringLiteral("RWI02"), QStringLiteral("-1 to 9998"), i));
    quint16 w = 65535;
    EXPECT_TRUE(TqnDeviceDef::CheckRange(QStringLiteral("RWW02"), QStringLiteral("0 to 65535"), w));
    w = 48;
    EXPECT_FALSE(TqnDeviceDef::CheckRange(QStringLiteral("RWW02"), QStringLiteral("40 to 47"), w));
    EXPECT_EQ(w, 40);
    w = 9;
    // A read-only type skips the check: 9 passes a "40 to 47" range and is kept.
    EXPECT_TRUE(TqnDeviceDef::CheckRange(QStringLiteral("ROW02"), QStringLiteral("40 to 47"), w)) << "read-only is never checked";
    EXPECT_EQ(w, 9);
    float f = 10.5f;
    EXPECT_TRUE(TqnDeviceDef::CheckRange(QStringLiteral("RWF04"), QStringLiteral("0 to 10.5"), f));
    // 1e21 is beyond the upper end 1e20, so the value drops to the lower end 0.1.
    f = 1e21f;
    EXPECT_FALSE(TqnDeviceDef::CheckRange(QStringLiteral("RWF04"), QStringLiteral("0.1 to 100000000000000000000"), f));
    EXPECT_FLOAT_EQ(f, 0.1f);
    double lo = 0, hi = 0;
    EXPECT_TRUE(TqnDeviceDef::ParseRange(QStringLiteral("-10.5 to 10.5"), lo, hi));
    // ParseRange wants "low to high" numbers; a word such as "Text" is not a range.
    EXPECT_FALSE(TqnDeviceDef::ParseRange(QStringLiteral("Text"), lo, hi));
}

// Numbers from a table or a definition that are not finite, or too large for the type they would
// become, are refused rather than converted (a conversion would be undefined).
TEST(TqnDeviceDef, NumbersOutsideTheirTypeAreRefusedNotConverted)
{
    const QString outOfRange = QStringLiteral("Value out of range!");
    // 8.1e10 and 1e300 are beyond int, 2147483648 is one past the int maximum, and nan and ±inf
    // are not finite; each is refused as out of range instead of converted. "2.0" still counts as
    // 2.
    for (const char *value : {"8.1e10", "-8.1e10", "2147483648", "1e300", "nan", "inf", "-inf"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_BASE"), QString::fromLatin1(value)), outOfRange);
    }
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("MODE_BASE"), QStringLiteral("2.0")), QStringLiteral("Automatic"));
    EXPECT_EQ(TqnDeviceDef::ValueLabel(QStringLiteral("SOFTCAM_ENB"), QStringLiteral("nan")), QStringLiteral("OFF"));

    const struct
    {
        const char *range;
        qint16 value;
        bool inside;
        // The replacement value is the lower end clamped to the type: 1e300 gives 32767, -1e300
        // gives -32768, and nan or -inf give 0. "nan to 5" therefore checks against 0 to 5, so 3
        // passes and 7 becomes 0.
        qint16 after; // an end that is no number counts as 0
    } ranges[] = {
        {"nan to 5", 3, true, 3},
        {"nan to 5", 7, false, 0},
        {"-inf to inf", 7, false, 0},
        {"1e300 to 1e301", 7, false, 32767},
        {"-1e300 to 5", 7, false, -32768},
    };
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.range);
        qint16 i = r.value;
        EXPECT_EQ(TqnDeviceDef::CheckRange(QStringLiteral("RWI02"), QString::fromLatin1(r.range), i), r.inside);
        EXPECT_EQ(i, r.after);
        // The word type is run over the same ends only to show the call completes; its result is
        // not checked.
        quint16 w = static_cast<quint16>(r.value);
        TqnDeviceDef::CheckRange(QStringLiteral("RWW02"), QString::fromLatin1(r.range), w);
    }
    const struct
    {
        const char *range;
        bool inside;
        float after; // of 5
    } floatRanges[] = {
        {"-1e300 to 1e300", true, 5.0f},
        {"1e300 to 1e301", false, std::numeric_limits<float>::max()},
        {"nan to nan", false, 0.0f},
    };
    for (const auto &r : floatRanges) {
        SCOPED_TRACE(r.range);
        float f = 5.0f;
        EXPECT_EQ(TqnDeviceDef::CheckRange(QStringLiteral("RWF04"), QString::fromLatin1(r.range), f), r.inside);
        EXPECT_EQ(f, r.after);
    }
    double lo = 0, hi = 0;
    // ParseRange itself refuses ranges with ends that are not finite.
    EXPECT_FALSE(TqnDeviceDef::ParseRange(QStringLiteral("-inf to inf"), lo, hi));
    EXPECT_FALSE(TqnDeviceDef::ParseRange(QStringLiteral("nan to 5"), lo, hi));
}

TEST(TqnDeviceDef, FloatLimitsAreComparedInTheRegistersOwnPrecision)
{
    // Limits are rounded to float before comparing. 0.1f is 0.100000001… as a double and would lie
    // above a double limit of 0.1, yet it must pass; 0.00001f is just below 1e-5 as a double and
    // must pass too.
    const struct
    {
        const char *range;
        float value;
        bool inside;
        float after;
    } cases[] = {
        {"0.00001 to 1000", 0.00001f, true, 0.00001f},
        {"0.00001 to 1000", 1000.0f, true, 1000.0f},
        {"-1 to 0.1", 0.1f, true, 0.1f},
        {"-1 to 0.1", -1.0f, true, -1.0f},
        {"0.1 to 0.3", 0.3f, true, 0.3f},
        {"-1 to 0.1", 0.10001f, false, -1.0f},
        {"0.00001 to 1000", 0.0000099f, false, 0.00001f},
        {"-1,5 to 2,5", 2.5f, true, 2.5f}, // a range in the older comma form
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        float v = c.value;
        EXPECT_EQ(TqnDeviceDef::CheckRange(QStringLiteral("RWF04"), QString::fromLatin1(c.range), v), c.inside)
            << c.value;
        EXPECT_EQ(v, c.after);
    }
}

TEST(TqnDeviceDef, LabelsFromTheLabelFile)
{
    InstallTree tree;
    // Each label line is "NAME,Label," with optional tab fields after it; the third tab field,
    // "SECONDS", becomes LabelUnitKind.
    tree.writeFile(QStringLiteral("Bin/LabelFile.TXT"),
                   QStringLiteral("LOP_HOLD_TIME,Hold time,\tII\tSECONDS\nABS_LO_TAMB,Lowest ambient,\n"));
    TqnDeviceDef def(tree.path(QStringLiteral("Bin/LabelFile.TXT")));
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("Hold time"));
    EXPECT_EQ(def.LabelUnitKind, QStringLiteral("SECONDS"));
    // "ABS_LO_Tamb" finds the line written "ABS_LO_TAMB", so the name match ignores letter case;
    // that line has no tab fields, so LabelUnitKind is reset to empty.
    EXPECT_EQ(def.LabelOf(QStringLiteral("ABS_LO_Tamb")), QStringLiteral("Lowest ambient"));
    EXPECT_TRUE(def.LabelUnitKind.isEmpty());
    // LOC_FAIL_ACTION has a label although the file has no line for it, and "IARRAY_ptr_3" and
    // unknown names have none.
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOC_FAIL_ACTION")), QStringLiteral("Ramp action"));
    EXPECT_TRUE(def.LabelOf(QStringLiteral("IARRAY_ptr_3")).isEmpty());
    EXPECT_TRUE(def.LabelOf(QStringLiteral("NO_SUCH")).isEmpty());
    TqnDeviceDef missing(tree.path(QStringLiteral("Bin/none.txt")));
    // A missing label file leaves an error text rather than throwing.
    EXPECT_FALSE(missing.labelLoadError().isEmpty());

    // the first line of a name counts; labels changed after a look-up are looked up anew
    def.Labels << QStringLiteral("LOP_HOLD_TIME,Second line,");
    // With two lines for the name, the first still wins.
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("Hold time"));
    // LabelOf reads Labels on every call, so edits to the list after an earlier look-up are seen
    // at once.
    def.Labels[0] = QStringLiteral("LOP_HOLD_TIME,Holding time,\tII\tSECONDS");
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("Holding time"));
    def.Labels.removeFirst();
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("Second line"));
    // A copy has its own Labels: clearing the copy's list leaves the original's look-ups
    // unchanged.
    TqnDeviceDef copy = def;
    copy.Labels.clear();
    EXPECT_TRUE(copy.LabelOf(QStringLiteral("LOP_HOLD_TIME")).isEmpty());
    EXPECT_EQ(def.LabelOf(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("Second line"));
}

TEST(TqnDeviceDef, LoadDefinitionAndMissingFile)
{
    InstallTree tree;
    TqnDeviceDef def(QString{});
    def.DefinitionFile = tree.path(QStringLiteral("Definitions/Nemorak II 02.14r"));
    // LoadDefinition reads DefinitionFile, returns the number of lines loaded and sets
    // DefinitionLoaded.
    EXPECT_GT(def.LoadDefinition(), 0);
    EXPECT_TRUE(def.DefinitionLoaded);
    EXPECT_EQ(def.GetNameOf(616), QStringLiteral("TAG_NO"));
    def.DefinitionFile = tree.path(QStringLiteral("Definitions/Nemorak II 09.99r"));
    // A missing file returns 0, clears DefinitionLoaded and leaves "not found!" in the error text.
    EXPECT_EQ(def.LoadDefinition(), 0);
    EXPECT_FALSE(def.DefinitionLoaded);
    EXPECT_TRUE(def.lastError().contains(QStringLiteral("not found!")));
}
