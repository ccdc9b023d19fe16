// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-configuration retrieval, apply and compare against the simulated valve on the
// in-process link, through the configurator's own port, connect sequence and register objects.
#include "NetworkFixture.h"

#include "device/ConfigApply.h"
#include "device/ConfigCompare.h"
#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimBus.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <functional>
#include <memory>

namespace {
// Each test builds a one-device simulated bus, connects through the normal connect sequence and
// then works on the live configuration DeviceCfg. TearDown restores the C locale because one test
// switches to German. It then frees the stored configuration before the base teardown.
class ConfigTransferTest : public NetworkFixture
{
protected:
    // The locale and the configuration store are global, so both are reset before the base fixture
    // tears down the bus and network.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ConfigStore::freeConfiguration();
        NetworkFixture::TearDown();
    }
    void connectTo(const QString &model, int address = 5, SimFraming framing = SimFraming::Rtu)
    {
        buildBus({device(model, address, QStringLiteral("FV-1"))}, framing);
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
        if (framing == SimFraming::Ascii) {
            lines[6] = QStringLiteral("\t\tModbus mode: ASCII");
            lines[7] = QStringLiteral("\t\t\tASCII");
        }
        lines[13] = QStringLiteral("\t\t\t150");
        lines[15] = QStringLiteral("\t\t\t1");
        writeTree(lines);
        Network->LoadNetwork();
        QString message;
        ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), address, &window, &message),
                  ConnectSequence::Result::Connected)
            << qPrintable(message);
        Kernal->StopQueue(); // a transfer talks to the device itself
    }
    // connectTo always builds a bus with exactly one device, so the first device is the connected
    // one.
    SimDevice &sim() { return *bus->devices().first(); }
    /// Runs a whole retrieval; answers its steps.
    QList<ConfigTransferStep> retrieve(bool fast, ConfigRetrieval **keep = nullptr)
    {
        m_retrieval = std::make_unique<ConfigRetrieval>(*DeviceCfg, fast);
        QList<ConfigTransferStep> steps;
        while (!m_retrieval->atEnd())
            steps << m_retrieval->step();
        if (keep)
            *keep = m_retrieval.get();
        return steps;
    }
    /// The live configuration back at its standard template's values.
    void reloadTemplate() { ASSERT_GT(DeviceCfg->LoadTable(), 0); }
    // Finds the row by register name and reads its value text from the live table.
    QString liveValue(const QString &name) const { return DeviceCfg->GetValueOf(DeviceCfg->FindRegister(name)); }
    /// The first writable register of a type letter whose range admits `value`.
    QString writable(QChar letter, double value = 0) const
    {
        for (int i = 0; i < DeviceCfg->Lines.size(); ++i) {
            const QString code = DeviceCfg->GetDataType(i);
            double low = 0, high = 0;
            if (TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) == letter
                && (letter != u'F' || TqnDeviceDef::ByteSize(code) == 4)
                && TqnDeviceDef::ParseRange(DeviceCfg->GetRange(i), low, high) && value >= low && value <= high)
                return DeviceCfg->GetNameByIndex(i);
        }
        return {};
    }
    /// Whether the live table holds the same configuration as `lines`: every writable row and
    /// every text row but the device clock alike (measured values move on between two retrievals). The first
    /// difference is kept for the failure message.
    bool sameConfiguration(const QStringList &lines)
    {
        m_difference.clear();
        if (lines.size() != DeviceCfg->Lines.size()) {
            m_difference = QStringLiteral("%1 rows, not %2").arg(DeviceCfg->Lines.size()).arg(lines.size());
            return false;
        }
        for (int i = 0; i < lines.size(); ++i) {
            const QString code = DeviceCfg->GetDataType(i);
            if ((!TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) != u'S')
                || DeviceCfg->GetNameByIndex(i) == u"real_time")
                continue;
            if (lines.at(i) != DeviceCfg->Lines.at(i)) {
                m_difference = QStringLiteral("row %1: \"%2\" / \"%3\"").arg(i).arg(DeviceCfg->Lines.at(i), lines.at(i));
                return false;
            }
        }
        return true;
    }
    // Filled by sameConfiguration and read only for failure messages.
    QString m_difference;

    // A plain QObject handed to Connect as its window argument.
    QObject window;
    // Owns the latest retrieval, so the pointer retrieve hands out stays alive after the call.
    std::unique_ptr<ConfigRetrieval> m_retrieval;
};
} // namespace

// The cases pin the edges: with 299 of 300 done the estimate is 0, not 1, and a zero last argument
// gives 0 however much is left.
TEST(ConfigTransferStep, EstimatesTheTimeLeftFromTheLastStep)
{
    EXPECT_EQ(ConfigTransferStep::secondsRemaining(300, 0, 120), 36);
    EXPECT_EQ(ConfigTransferStep::secondsRemaining(300, 299, 120), 0);
    EXPECT_EQ(ConfigTransferStep::secondsRemaining(300, 150, 0), 0);
}

// For each case, the device gets a float of 0.1, an integer of -7 and a tag. A row-by-row
// retrieval fixes the reference table. The fast retrieval must then reproduce it with no run
// falling back and with under a fifth of the requests.
TEST_F(ConfigTransferTest, FastRetrievalGivesTheSameTableAsRowByRowForEveryModel)
{
    struct Case
    {
        const char *model;
        SimFraming framing;
    };
    // every model in RTU, and the largest table in ASCII (its longest runs fill the frame)
    const Case cases[] = {{"Nemorak 3", SimFraming::Rtu}, {"Nemorak II", SimFraming::Rtu}, {"Nemorak NT", SimFraming::Rtu},
                          {"Nemorak NTJ", SimFraming::Rtu}, {"Nemorak 3", SimFraming::Ascii}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.model), c.framing == SimFraming::Ascii ? u"ASCII" : u"RTU").toStdString());
        connectTo(QString::fromLatin1(c.model), 5, c.framing);
        // With the default value 0, only registers whose range includes 0 are chosen.
        const QString f = writable(u'F');
        const QString i = writable(u'I');
        ASSERT_FALSE(f.isEmpty());
        ASSERT_TRUE(sim().memory().setNumber(f, 0.1));
        // An empty integer name means no writable integer register admits 0, and the integer
        // checks are skipped.
        if (!i.isEmpty()) {
            ASSERT_TRUE(sim().memory().setNumber(i, -7));
        }
        ASSERT_TRUE(sim().memory().setText(QStringLiteral("TAG_NO"), QStringLiteral("PV-77")));

        // The bus counter is cumulative, so only the difference is this retrieval's request count.
        const int before = bus->counters().requests;
        const QList<ConfigTransferStep> slow = retrieve(false);
        const int slowRequests = bus->counters().requests - before;
        ASSERT_EQ(slow.size(), DeviceCfg->Lines.size());
        for (const ConfigTransferStep &s : slow)
            ASSERT_FALSE(s.failed) << qPrintable(s.name);
        // Compared as single precision, since the text of 0.1 read back from a 4-byte float need
        // not equal "0.1".
        EXPECT_EQ(static_cast<float>(ConfigValueText::toFloat(liveValue(f))), 0.1f) << qPrintable(liveValue(f));
        if (!i.isEmpty()) {
            EXPECT_EQ(liveValue(i), QStringLiteral("-7"));
        }
        EXPECT_EQ(liveValue(QStringLiteral("TAG_NO")), QStringLiteral("PV-77"));
        const QStringList rowByRow = DeviceCfg->Lines;

        // Putting the template values back makes the fast retrieval actually rewrite rows;
        // otherwise the table would already match and the comparison would prove nothing.
        reloadTemplate();
        ConfigRetrieval *fast = nullptr;
        const int beforeFast = bus->counters().requests;
        const QList<ConfigTransferStep> quick = retrieve(true, &fast);
        EXPECT_EQ(quick.size(), slow.size()) << "one step per row, as row by row";
        EXPECT_TRUE(sameConfiguration(rowByRow)) << qPrintable(m_difference);
        EXPECT_EQ(fast->runFallbacks(), 0);
        // For example, 300 row-by-row requests allow at most 59 fast ones.
        EXPECT_LT((bus->counters().requests - beforeFast) * 5, slowRequests);
        // Disconnecting lets the next case's connectTo start a fresh bus and connection.
        ConnectSequence::Disconnect(true);
    }
}

TEST_F(ConfigTransferTest, ARunTheDeviceRefusesIsReadRowByRow)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // A register the live definition lists but the device does not have, in a gap between
    // two adjacent rows: a run over it is refused with an exception.
    int at = -1;
    int gapRegister = -1;
    // Finds the first adjacent pair of register-holding rows with unused registers between them.
    // For example, a row at offset 10 with 2 registers ends at 12; if the next starts at 14,
    // register 12 is the gap and the new row goes between the two.
    for (int i = 0; i + 1 < DeviceCfg->Lines.size() && at < 0; ++i) {
        const int end = DeviceCfg->GetOffSet(i) + TqnDeviceDef::RegisterCount(DeviceCfg->GetDataType(i));
        if (end < DeviceCfg->GetOffSet(i + 1) && TqnDeviceDef::RegisterCount(DeviceCfg->GetDataType(i)) > 0
            && TqnDeviceDef::RegisterCount(DeviceCfg->GetDataType(i + 1)) > 0) {
            at = i + 1;
            gapRegister = end;
        }
    }
    ASSERT_GE(at, 0);
    // Inserts a writable row at the gap register into the live definition. The simulated device
    // has no register there.
    DeviceCfg->Lines.insert(at, QStringLiteral("%1\t0\tGAP_REG\tRWW02\t0 to 10\tnot on the device").arg(gapRegister));
    // now rows at-1, at, at+1 are adjacent
    const QList<ConfigTransferStep> slow = retrieve(false);
    const QStringList rowByRow = DeviceCfg->Lines;
    // Row by row, only the inserted row fails, with the word-register read notice.
    EXPECT_TRUE(slow.at(at).failed);
    EXPECT_EQ(slow.at(at).notice, QStringLiteral("Error reading word register - see Application Log for details."));

    // Every other row is overwritten, so the fast retrieval has to read each one again for the
    // table to match. The failed row keeps its value, as a failed read leaves rows alone.
    for (int i = 0; i < DeviceCfg->Lines.size(); ++i) {
        if (i != at)
            DeviceCfg->SetValueAt(i, QStringLiteral("stale"));
    }
    ConfigRetrieval *fast = nullptr;
    const QList<ConfigTransferStep> quick = retrieve(true, &fast);
    // At least one refused run had to be read again row by row.
    EXPECT_GE(fast->runFallbacks(), 1);
    EXPECT_TRUE(quick.at(at).failed);
    EXPECT_TRUE(sameConfiguration(rowByRow)) << qPrintable(m_difference);
}

TEST_F(ConfigTransferTest, RetrievalRulesForWordsOutsideTheirRangeAndTheFirmwareVersion)
{
    connectTo(QStringLiteral("Nemorak 3"));
    struct Case
    {
        const char *name;
        const char *deviceValue;
        const char *stored;
    };
    // PORT_ACCESS is a writable word of range 0 to 2; VER_NUM the firmware version text
    const Case cases[] = {
        {"PORT_ACCESS", "9", "0"},
        {"PORT_ACCESS", "2", "2"},
        {"VER_NUM", "0.20", "00.21"},
        {"VER_NUM", "c1.51", "c1.51"},
        {"VER_NUM", "03.20", "03.20"},
    };
    // Every case runs in both retrieval modes against the same device.
    for (bool fast : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 fast=%3").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.deviceValue)).arg(fast).toStdString());
            const QString name = QString::fromLatin1(c.name);
            const SimRegister *reg = sim().memory().find(name);
            ASSERT_NE(reg, nullptr);
            // Text registers take the text as is. Word registers take its integer value, so "9" is
            // stored in the device as 9.
            if (reg->type == u'S')
                ASSERT_TRUE(sim().memory().setText(name, QString::fromLatin1(c.deviceValue)));
            else
                sim().memory().setWord(reg->number, static_cast<quint16>(QByteArray(c.deviceValue).toInt()));
            // Clearing the log lets the check below see only this retrieval's entries.
            NotificationLog->Entries.clear();
            retrieve(fast);
            EXPECT_EQ(liveValue(name), QString::fromLatin1(c.stored));
            // A log line is expected only where a word register's stored text differs from the
            // device value. Text rows such as VER_NUM never log, even when their text changes.
            const bool clamped = QByteArray(c.deviceValue) != c.stored && reg->type != u'S';
            EXPECT_EQ(logText().contains(QStringLiteral("(%1) held %2").arg(name, QString::fromLatin1(c.deviceValue))), clamped)
                << qPrintable(logText());
        }
    }
}

// The device is made silent before the first step, so that step's read gets no answer.
TEST_F(ConfigTransferTest, AFailedReadKeepsTheRowAndNamesTheType)
{
    connectTo(QStringLiteral("Nemorak II"));
    const QString before = DeviceCfg->GetValue(0);
    bus->faults().silent = true;
    ConfigRetrieval r(*DeviceCfg);
    const ConfigTransferStep s = r.step();
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.notice, QStringLiteral("Error reading word register - see Application Log for details."));
    EXPECT_EQ(DeviceCfg->GetValue(0), before);
    // The failed step does not count down, so the full row count is still left.
    EXPECT_EQ(s.remaining, DeviceCfg->Lines.size());
}

TEST_F(ConfigTransferTest, ApplyWritesWritableRowsSkipsReadOnlyOnesAndReportsTheRest)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieve(false);
    QString error;
    // Adopting the retrieval creates ConfigInMemory, saves it as Retrieved.kct in the user folder
    // and marks it as not loaded from a file.
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
    ASSERT_NE(ConfigInMemory, nullptr);
    EXPECT_TRUE(QFile::exists(Pellorin->UserFolder + QStringLiteral("Retrieved.kct")));
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".kct"));
    EXPECT_FALSE(Pellorin->ConfigFromFile);

    // Picks a float whose range admits 12.5, so the value is written rather than refused.
    const QString f = writable(u'F', 12.5);
    ASSERT_FALSE(f.isEmpty());
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(f), QStringLiteral("12.5"));
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO")), QStringLiteral("NEW-TAG"));
    // a read-only row with another value is not sent, and not reported
    const QString readOnlyName = QStringLiteral("VER_NUM");
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(readOnlyName), QStringLiteral("99.99"));
    // a value outside the live range is refused, not clamped
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("PORT_ACCESS")), QStringLiteral("7"));
    // a register the device does not have
    const int missingRow = 3;
    // Renames row 3's register (field 2) to a name the device lacks. The reference number of that
    // row's offset is what the notice must quote.
    QStringList fields = ConfigInMemory->Lines.at(missingRow).split(u'\t');
    fields[2] = QStringLiteral("NOT_ON_DEVICE");
    ConfigInMemory->Lines[missingRow] = fields.join(u'\t');
    const int missingAddress = ConfigInMemory->ReferenceNumber(ConfigInMemory->GetOffSet(missingRow));

    // a dry run decides the same but writes nothing
    {
        // The third argument makes this a dry run. The block destroys it before the real apply
        // begins.
        ConfigApply dry(*ConfigInMemory, *DeviceCfg, true);
        while (!dry.atEnd())
            dry.step();
        EXPECT_NE(sim().memory().text(QStringLiteral("TAG_NO")), QStringLiteral("NEW-TAG"));
    }

    // Cleared so the final log check sees only entries from the real apply.
    NotificationLog->Entries.clear();
    ConfigApply apply(*ConfigInMemory, *DeviceCfg);
    QStringList notices;
    int skipped = 0, written = 0;
    // Gathers every non-empty notice and totals skipped and transferred rows over all steps.
    while (!apply.atEnd()) {
        const ConfigTransferStep s = apply.step();
        if (!s.notice.isEmpty())
            notices << s.notice;
        skipped += s.skipped;
        written += s.transferred;
    }
    // Exactly two notices: the missing register and the out-of-range value. The changed read-only
    // VER_NUM adds none.
    EXPECT_EQ(notices.size(), 2) << qPrintable(notices.join(u'\n'));
    EXPECT_TRUE(notices.contains(QStringLiteral("Device FV-1 does not contain Register %1 so, no data was transferred.").arg(missingAddress)));
    EXPECT_TRUE(notices.contains(QStringLiteral("Register 40007 (PORT_ACCESS): value 7 is outside its range 0 to 2, so it was not sent.")))
        << qPrintable(notices.join(u'\n'));
    EXPECT_GT(skipped, 0);
    EXPECT_GT(written, 100);
    EXPECT_EQ(sim().memory().number(f), 12.5);
    EXPECT_EQ(sim().memory().text(QStringLiteral("TAG_NO")), QStringLiteral("NEW-TAG"));
    // The device keeps its own version text, so the read-only row's 99.99 was not sent.
    EXPECT_EQ(sim().memory().text(readOnlyName), QStringLiteral("03.20"));
    EXPECT_NE(sim().memory().number(QStringLiteral("PORT_ACCESS")), 7);
    EXPECT_TRUE(logText().contains(QStringLiteral("does not contain Register %1").arg(missingAddress)));
}

TEST_F(ConfigTransferTest, CompareCountsOnlyWritableRegistersAndMovingAllLeavesNoDifference)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // Both copies start equal to the live configuration, so each difference found comes from the
    // edits below.
    TqnDeviceCfg a = *DeviceCfg;
    TqnDeviceCfg b = *DeviceCfg;
    EXPECT_TRUE(ConfigCompare::differences(a, b).isEmpty());
    b.SetValueOf(b.FindRegister(QStringLiteral("VER_NUM")), QStringLiteral("99")); // read-only
    // A read-only register differing does not count.
    EXPECT_TRUE(ConfigCompare::differences(a, b).isEmpty());
    const int port = b.FindRegister(QStringLiteral("PORT_ACCESS"));
    const QString f = writable(u'F');
    b.SetValueOf(port, QStringLiteral("1"));
    b.SetValueOf(b.FindRegister(f), QStringLiteral("1.5"));
    a.SetValueOf(a.FindRegister(f), QStringLiteral("1"));
    const QList<ConfigDifference> found = ConfigCompare::differences(a, b);
    ASSERT_EQ(found.size(), 2);
    // Two writable edits give two differences, and the first one listed has the lower of the two
    // display addresses.
    EXPECT_EQ(found.first().displayAddress, a.ReferenceNumber(port) < a.ReferenceNumber(b.FindRegister(f))
                                                ? a.ReferenceNumber(port) : a.ReferenceNumber(b.FindRegister(f)));
    for (const ConfigDifference &d : found)
        ConfigCompare::moveToCurrent(a, d.displayAddress, d.other);
    EXPECT_TRUE(ConfigCompare::differences(a, b).isEmpty());
}

TEST_F(ConfigTransferTest, FloatsSurviveRetrieveSaveLoadApplyRetrieveAcrossLocales)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // awkward single-precision values in every writable float the device holds
    const double samples[] = {0.1, -1.0e-7, 123456.789, 3.14159265, 1.0 / 3.0, 0.0};
    QStringList floats;
    int k = 0;
    for (int i = 0; i < DeviceCfg->Lines.size(); ++i) {
        const QString code = DeviceCfg->GetDataType(i);
        if (TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) == u'F' && TqnDeviceDef::ByteSize(code) == 4) {
            double low = 0, high = 0;
            if (!TqnDeviceDef::ParseRange(DeviceCfg->GetRange(i), low, high))
                continue;
            const double v = samples[k++ % 6];
            if (v >= low && v <= high && sim().memory().setNumber(DeviceCfg->GetNameByIndex(i), v))
                floats << DeviceCfg->GetNameByIndex(i);
        }
    }
    ASSERT_GT(floats.size(), 5);

    // German uses ',' as the decimal separator, so the stored texts must stay locale-independent.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    retrieve(false);
    QString error;
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
    QStringList first;
    for (const QString &n : std::as_const(floats)) {
        first << liveValue(n);
        EXPECT_FALSE(liveValue(n).contains(u',')) << qPrintable(n);
    }

    // The file is loaded under the C locale, after being written under German.
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<TqnDeviceCfg> file(ConfigStore::load(Pellorin->UserFolder + QStringLiteral("Retrieved.kct"), &error));
    ASSERT_TRUE(file) << qPrintable(error);
    // Overwriting the device floats with 42 means only the apply can bring back the first
    // retrieved values.
    for (const QString &n : std::as_const(floats))
        sim().memory().setNumber(n, 42);
    ConfigApply apply(*file, *DeviceCfg);
    while (!apply.atEnd())
        apply.step();
    retrieve(false);
    QStringList second;
    for (const QString &n : std::as_const(floats))
        second << liveValue(n);
    // The texts read after the round trip must equal the first retrieval's texts exactly.
    EXPECT_EQ(second, first);
}

TEST_F(ConfigTransferTest, TypedDecimalsAppliedAndReadBackAreNoDifference)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // a fresh retrieval reports as changed from the template only rows that hold another value:
    // a float the template writes "0.1" and the device holds as 0.1f is no change
    const QList<ConfigTransferStep> fresh = retrieve(false);
    int changedFloats = 0;
    // Every float a fresh retrieval marks as changed must really differ as a float, not merely in
    // text.
    for (const ConfigTransferStep &s : fresh) {
        if (!s.changed || TqnDeviceDef::TypeLetter(DeviceCfg->GetDataType(s.row)) != u'F')
            continue;
        ++changedFloats;
        EXPECT_NE(s.previous.toFloat(), s.value.toFloat()) << qPrintable(s.name + u' ' + s.previous + u' ' + s.value);
    }
    QString error;
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);

    // decimals as a user types them, in writable floats whose range takes them
    const QStringList typed = {QStringLiteral("25.3"), QStringLiteral("0.1"), QStringLiteral("1e-5"), QStringLiteral("3208.2")};
    QStringList names;
    // Each typed text goes to the first writable float whose range admits it. Texts with no such
    // register, or whose register is already taken, are skipped.
    for (const QString &t : typed) {
        const QString name = writable(u'F', t.toDouble());
        if (name.isEmpty() || names.contains(name))
            continue;
        names << name;
        ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(name), t);
    }
    // Tops the list up to six names with further floats whose range admits 25.3, each set to
    // "25.3".
    for (int i = 0; names.size() < 6 && i < ConfigInMemory->Lines.size(); ++i) {
        const QString code = ConfigInMemory->GetDataType(i);
        double low = 0, high = 0;
        if (TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) == u'F' && TqnDeviceDef::ByteSize(code) == 4
            && TqnDeviceDef::ParseRange(ConfigInMemory->GetRange(i), low, high) && low <= 25.3 && high >= 25.3
            && !names.contains(ConfigInMemory->GetNameByIndex(i))) {
            names << ConfigInMemory->GetNameByIndex(i);
            ConfigInMemory->SetValueAt(i, QStringLiteral("25.3"));
        }
    }
    ASSERT_GE(names.size(), 4);
    ConfigApply apply(*ConfigInMemory, *DeviceCfg);
    while (!apply.atEnd()) {
        const ConfigTransferStep s = apply.step();
        EXPECT_FALSE(s.failed) << qPrintable(s.notice);
    }
    // Reading back after the apply gives the typed texts again, with "1e-5" expected back as
    // "0.00001".
    retrieve(false);
    // the device's texts are the typed ones again, and nothing differs
    for (const QString &n : std::as_const(names))
        EXPECT_EQ(liveValue(n), ConfigInMemory->GetValueOf(ConfigInMemory->FindRegister(n)).replace(QStringLiteral("1e-5"), QStringLiteral("0.00001")))
            << qPrintable(n);
    // Each difference is listed as address and both values for the failure message.
    const QList<ConfigDifference> found = ConfigCompare::differences(*ConfigInMemory, *DeviceCfg);
    QStringList listed;
    for (const ConfigDifference &d : found)
        listed << QStringLiteral("%1 %2 / %3").arg(d.displayAddress).arg(d.current, d.other);
    EXPECT_TRUE(found.isEmpty()) << qPrintable(listed.join(u'\n'));
    // and an older file's 15-digit text of the same float is the same value too
    TqnDeviceCfg older = *ConfigInMemory;
    older.SetValueOf(older.FindRegister(names.first()), QString::number(static_cast<double>(25.3f), 'g', 15));
    // Makes sure the current side holds "25.3" for that register, whatever text it was given
    // above.
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(names.first()), QStringLiteral("25.3"));
    EXPECT_TRUE(ConfigCompare::differences(*ConfigInMemory, older).isEmpty());
}

TEST_F(ConfigTransferTest, ApplyRefusesValuesThatAreNotNumbersOfTheirRegistersType)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieve(false);
    QString error;
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
    const QString mode = QStringLiteral("MODE_BASE");
    const double modeBefore = sim().memory().number(mode);
    ASSERT_NE(modeBefore, 0); // not in Test mode
    QStringList floats;
    // Takes four writable 4-byte floats whose range spans 0 to 1, so 0 and 1 are both in range.
    for (int i = 0; floats.size() < 4 && i < ConfigInMemory->Lines.size(); ++i) {
        const QString code = ConfigInMemory->GetDataType(i);
        double low = 0, high = 0;
        if (TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) == u'F' && TqnDeviceDef::ByteSize(code) == 4
            && TqnDeviceDef::ParseRange(ConfigInMemory->GetRange(i), low, high) && low <= 0 && high >= 1)
            floats << ConfigInMemory->GetNameByIndex(i);
    }
    ASSERT_EQ(floats.size(), 4);
    struct Case
    {
        QString name;
        QString text;
    };
    // Each text fails as a number of its register's type: 1.5 in an integer mode, non-numeric
    // text, an empty value, nan, 1e39 (past the single maximum of about 3.4e38), and a word as
    // text.
    const QList<Case> cases = {
        {mode, QStringLiteral("1.5")},
        {floats.at(0), QStringLiteral("abc")},
        {floats.at(1), QString()},
        {floats.at(2), QStringLiteral("nan")},
        {floats.at(3), QStringLiteral("1e39")}, // beyond a single's range
        {QStringLiteral("PORT_ACCESS"), QStringLiteral("one")},
    };
    QHash<QString, double> before;
    for (const Case &c : cases) {
        // MODE_BASE keeps its current non-zero value. The others are set to 1, so a 0 written by
        // mistake would show.
        sim().memory().setNumber(c.name, c.name == mode ? modeBefore : 1); // not 0, so a 0 written shows
        before[c.name] = sim().memory().number(c.name);
        ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(c.name), c.text);
    }
    NotificationLog->Entries.clear();
    ConfigApply apply(*ConfigInMemory, *DeviceCfg);
    QStringList refused;
    while (!apply.atEnd()) {
        const ConfigTransferStep s = apply.step();
        if (s.failed)
            refused << s.notice;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.name + QStringLiteral(" \"") + c.text + u'"'));
        // Every register must still hold its recorded value, and a refusal notice must name it as
        // "(name)" and end "so it was not sent.".
        EXPECT_EQ(sim().memory().number(c.name), before.value(c.name)) << "nothing is sent for a value that does not read";
        bool named = false;
        for (const QString &n : std::as_const(refused))
            named = named || (n.contains(QStringLiteral("(%1)").arg(c.name)) && n.endsWith(QStringLiteral("so it was not sent.")));
        EXPECT_TRUE(named) << qPrintable(refused.join(u'\n'));
    }
    // Exactly one refusal per case, so no other row failed.
    EXPECT_EQ(refused.size(), cases.size()) << qPrintable(refused.join(u'\n'));
    EXPECT_TRUE(logText().contains(QStringLiteral("(MODE_BASE): value \"1.5\" is not a whole number in its range 0 to 2")))
        << qPrintable(logText());
}

TEST_F(ConfigTransferTest, MovingFromAFileOfAnotherModelNeverTakesItsMissingRows)
{
    connectTo(QStringLiteral("Nemorak 3"));
    TqnDeviceCfg current = *DeviceCfg;
    // An empty configuration; folders must be set before a standard template can load.
    TqnDeviceCfg other{QString()};
    other.SetFolders(Pellorin->DefinitionsFolder, Pellorin->StandardTemplatesFolder);
    ASSERT_GT(other.LoadStandardTemplate(QStringLiteral("Nemorak II"), QStringLiteral("02.14")), 0);
    const QList<ConfigDifference> found = ConfigCompare::differences(current, other);
    int lacking = 0;
    for (const ConfigDifference &d : found)
        lacking += d.other == QStringLiteral("No Register") ? 1 : 0;
    // More than ten Nemorak 3 rows have no register in the Nemorak II template.
    ASSERT_GT(lacking, 10);
    // Moving every difference must never copy the "No Register" text into the current
    // configuration.
    for (const ConfigDifference &d : found)
        ConfigCompare::moveToCurrent(current, d.displayAddress, d.other);
    for (int i = 0; i < current.Lines.size(); ++i)
        EXPECT_NE(current.GetValue(i), QStringLiteral("No Register")) << qPrintable(current.GetNameByIndex(i));
    EXPECT_EQ(current.GetValueOf(current.FindRegister(QStringLiteral("TAG_NO"))), DeviceCfg->GetValueOf(DeviceCfg->FindRegister(QStringLiteral("TAG_NO"))));
}

TEST_F(ConfigTransferTest, ChangeMarksGoWithTheConfigurationTheyMarked)
{
    connectTo(QStringLiteral("Nemorak NT"));
    retrieve(false);
    QString error;
    using Adopt = std::function<bool()>;
    // Order matters: the retrieval adoption writes Retrieved.kct, which the Files/Open way then
    // opens.
    const QList<std::pair<const char *, Adopt>> ways = {
        {"retrieval", [&] { return ConfigStore::adoptRetrieved(*DeviceCfg, &error); }},
        {"Files/Open", [&] { return ConfigStore::openConfiguration(Pellorin->UserFolder + QStringLiteral("Retrieved.kct"), &error); }},
        {"template", [&] { return ConfigStore::openConfiguration(Pellorin->StandardTemplatesFolder + QStringLiteral("Nemorak NT 01.08.stf"), &error); }},
    };
    for (const auto &[what, adopt] : ways) {
        SCOPED_TRACE(what);
        // Fresh global trackers each round. Setting one mark creates the standard tracker's mark
        // file.
        StdItemMarks = new TqnConfgmgt(19, QStringLiteral("Manager1"));
        AdvItemMarks = new TqnConfgmgt(10, QStringLiteral("Manager2"));
        StdItemMarks->SetMark(3, true);
        const QString markFile = StdItemMarks->FileName();
        ASSERT_TRUE(QFile::exists(markFile));
        // Whichever way a configuration is adopted, it must free both trackers, leave the globals
        // null and delete the mark file.
        ASSERT_TRUE(adopt()) << qPrintable(error);
        EXPECT_EQ(StdItemMarks, nullptr);
        EXPECT_EQ(AdvItemMarks, nullptr);
        EXPECT_FALSE(QFile::exists(markFile));
        // Frees the managers so the next way starts from a clean state.
        ConfigStore::freeConfigManagers();
    }
}
