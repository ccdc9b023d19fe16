// SPDX-License-Identifier: GPL-2.0-or-later
// Register objects: look-up by name (with the shared LOC_FAIL_ACTION register), ranges, values
// read and written through a port on an in-process link to a small register device, the
// owner's update notice, kernel queue requests, and the port binding to the live configuration.
#include "LocaleScope.h"
#include "comms/InProcessLink.h"
#include "comms/ModbusChecksum.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/DevicePortBinding.h"
#include "device/TqnArrayofSingle.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/SystemEvents.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMap>

#include <bit>

#include <gtest/gtest.h>

namespace {

/// A device that keeps holding registers and answers functions 3 and 16 in RTU framing, or
/// stays silent when told to.
class RegisterDevice : public LinkPeer
{
public:
    // Holding registers by address; an address never written reads as 0 because QMap::value
    // returns a default-constructed value.
    QMap<quint16, quint16> registers;
    // Every request frame without its two CRC bytes, kept even while the device is silent.
    QList<QByteArray> requests;
    bool silent = false;

    // Frames are address, function, start and count as big-endian words, and for writes a byte
    // count at 6 and data from 7. Function 3 answers with the byte count and each word high byte
    // first; any other function is treated as a write, stored and echoed back. The CRC is appended
    // low byte first, as RTU requires.
    void received(const QByteArray &bytes, InProcessLink &link) override
    {
        const QByteArray req = bytes.left(bytes.size() - 2);
        requests.append(req);
        if (silent)
            return;
        // For example, start 1000 arrives as bytes 0x03 0xE8.
        const auto reg = static_cast<quint16>(quint8(req.at(2)) << 8 | quint8(req.at(3)));
        const auto count = static_cast<quint16>(quint8(req.at(4)) << 8 | quint8(req.at(5)));
        QByteArray out = req.left(2);
        if (req.at(1) == 3) {
            out += static_cast<char>(2 * count);
            for (int i = 0; i < count; ++i) {
                const quint16 w = registers.value(static_cast<quint16>(reg + i));
                out += static_cast<char>(w >> 8);
                out += static_cast<char>(w & 0xFF);
            }
        } else {
            for (int i = 0; i < count; ++i)
                registers[static_cast<quint16>(reg + i)] =
                    static_cast<quint16>(quint8(req.at(7 + 2 * i)) << 8 | quint8(req.at(8 + 2 * i)));
            out += req.mid(2, 4);
        }
        const quint16 crc = ModbusChecksum::crc16(out);
        out += static_cast<char>(crc & 0xFF);
        out += static_cast<char>(crc >> 8);
        // The reply goes back over the same link the request came in on.
        link.reply(out);
    }

    /// Count field of the last request.
    int lastCount() const
    {
        // Bytes 4 and 5 of the request hold the big-endian register count.
        const QByteArray &r = requests.last();
        return quint8(r.at(4)) << 8 | quint8(r.at(5));
    }
};

/// Records the system messages it receives (notices sent, kernel requests posted).
class Recorder : public QObject
{
public:
    struct Seen
    {
        int id;
        qintptr wParam;
        qintptr lParam;
        QString text;
        void *pointer;
    };
    QList<Seen> seen;

protected:
    // Any event at or above QEvent::User is taken to be a SystemMessage, recorded and accepted;
    // other events follow the normal path.
    bool event(QEvent *e) override
    {
        if (e->type() >= QEvent::User) {
            auto *m = static_cast<SystemMessage *>(e);
            seen.append({m->id(), m->wParam, m->lParam, m->text, m->pointer});
            return true;
        }
        return QObject::event(e);
    }
};

class RegisterObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These lines follow definition layout (register, name, type, range, description) with no
        // value column; 1202's name starts with LOC_FAIL_ACTION but must not match the alias.
        table.Lines = QStringList{
            QStringLiteral("1000\tP_ATMOS\tRWF04\t-10.5 to 10.5\tAtmospheric pressure"),
            QStringLiteral("1002\tP_READ\tROF04\t-10.5 to 10.5\tRead-only float"),
            QStringLiteral("1004\tUNIT_Patmos\tRWW02\t40 to 44\tUnit code"),
            QStringLiteral("1005\tOFFSET_X\tRWI02\t-100 to 100\tOffset"),
            QStringLiteral("1006\tadc_posn\tROI02\t-1 to 1\tCount"),
            QStringLiteral("1010\tTAG_NO\tRWS16\t\tTag"),
            QStringLiteral("1100\tFARRAY_ptr_1\tRWF48\t\tTwelve floats"),
            QStringLiteral("1200\tLOC_FAIL_RATE\tRWF04\t0 to 100\tRamp rate"),
            QStringLiteral("1202\tLOC_FAIL_ACTION_OLD\tRWF04\t0 to 1\tNot the alias"),
        };
        // Lines is assigned directly, so LineCount has to be set to match it.
        table.LineCount = static_cast<quint16>(table.Lines.size());
        table.DeviceAddress = 1;
        // Register objects resolve names through these globals, and the port binding reads the
        // device address from DeviceCfg.
        ConfigInMemory = &table;
        DeviceCfg = &table; // the port takes types and address from the live configuration

        auto link = std::make_unique<InProcessLink>(&device);
        port.setLink(std::move(link));
        port.setBaud(115200);
        // With no retries and a 200 ms wait, a silent device fails a call after one request.
        port.setRetryCount(0);
        port.setWaitForResponseTime(200);
        DevicePortBinding::install(port);
        ASSERT_TRUE(port.Open());
        // Register objects send their reads and writes through this shared port.
        TqnRegister::setPort(&port);
    }

    void TearDown() override
    {
        // The globals are cleared so none keeps pointing at fixture members after they are
        // destroyed.
        TqnRegister::setPort(nullptr);
        TqnRegister::setKernelQueue(nullptr);
        ConfigInMemory = nullptr;
        DeviceCfg = nullptr;
    }

    // Members are destroyed in reverse order, so the port and the link it owns, which points at
    // device, go before device.
    TqnDeviceCfg table{QString()};
    RegisterDevice device;
    TqnModbusPort port;
    Recorder owner;
};

// The constructor resolves Register, DataType and Range from the name and parses Minimum and
// Maximum from the range; read-only types leave both at 0.
TEST_F(RegisterObjects, LooksUpNumberTypeAndRange)
{
    TqnSingle single(&owner, 1, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    EXPECT_EQ(single.Register, 1000);
    EXPECT_EQ(single.DataType, QStringLiteral("RWF04"));
    EXPECT_EQ(single.Range, QStringLiteral("-10.5 to 10.5"));
    EXPECT_DOUBLE_EQ(single.Minimum, -10.5);
    EXPECT_DOUBLE_EQ(single.Maximum, 10.5);

    TqnSingle readOnly(&owner, 1, TqnRegister::kDirect, QStringLiteral("P_READ"));
    EXPECT_EQ(readOnly.Minimum, 0.0);
    EXPECT_EQ(readOnly.Maximum, 0.0);

    TqnWord word(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Patmos"));
    EXPECT_EQ(word.Minimum, 40);
    EXPECT_EQ(word.Maximum, 44);
    TqnInteger integer(nullptr, 0, TqnRegister::kDirect, QStringLiteral("OFFSET_X"));
    EXPECT_EQ(integer.Minimum, -100);
    EXPECT_EQ(integer.Maximum, 100);
    TqnInteger readOnlyInteger(nullptr, 0, TqnRegister::kDirect, QStringLiteral("adc_posn"));
    EXPECT_EQ(readOnlyInteger.Minimum, 0);
    EXPECT_EQ(readOnlyInteger.Maximum, 0);
}

TEST_F(RegisterObjects, FloatRangeReadsTheSameOnAWorkstationWithADecimalComma)
{
    // definition files write "." whatever the workstation's own format
    const LocaleScope comma(LocaleScope::decimalComma());
    TqnSingle single(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    EXPECT_DOUBLE_EQ(single.Minimum, -10.5);
    EXPECT_DOUBLE_EQ(single.Maximum, 10.5);
}

TEST_F(RegisterObjects, FloatTextIsTheSameOnEveryWorkstation)
{
    TqnSingle single(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{12.5, "12.5"},     {1234567.125, "1234567.1"}, {0.1, "0.1"},
                 {-0.001, "-0.001"}, {static_cast<double>(123456.78f), "123456.78"}, {25.3, "25.3"}};
    for (const QLocale &locale : {QLocale::c(), LocaleScope::decimalComma()}) {
        const LocaleScope scope(locale);
        for (const auto &c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.text);
            single.SetValue(c.value);
            EXPECT_EQ(single.AsText(), QString::fromLatin1(c.text));
        }
    }
}

// The alias takes LOC_FAIL_RATE's register 1200 and its range maximum of 100, but keeps its own
// name; LOC_FAIL_ACTION_OLD at 1202 is not matched.
TEST_F(RegisterObjects, LocFailActionSharesTheRegisterOfLocFailRate)
{
    TqnSingle alias(nullptr, 0, TqnRegister::kDirect, QStringLiteral("LOC_FAIL_ACTION"));
    EXPECT_EQ(alias.Register, 1200);
    EXPECT_EQ(alias.Name, QStringLiteral("LOC_FAIL_ACTION"));
    EXPECT_EQ(alias.Maximum, 100.0);
}

// An unresolved name gives register -1, so Read sends nothing, yet the owner still gets a notice
// with wParam 0 for failure.
TEST_F(RegisterObjects, UnknownNameFailsEveryRead)
{
    TqnWord word(&owner, 5, TqnRegister::kDirect, QStringLiteral("NO_SUCH_REGISTER"));
    EXPECT_EQ(word.Register, -1);
    EXPECT_TRUE(word.DataType.isEmpty());
    EXPECT_TRUE(word.Range.isEmpty());
    EXPECT_FALSE(word.Read());
    EXPECT_TRUE(device.requests.isEmpty());
    ASSERT_EQ(owner.seen.size(), 1);
    EXPECT_EQ(owner.seen.first().wParam, 0); // the owner still hears of it

    TqnArrayofSingle array(&owner, 6, TqnRegister::kDirect, QStringLiteral("NO_SUCH_ARRAY"));
    array.Count = 2;
    EXPECT_FALSE(array.Read());
    EXPECT_TRUE(device.requests.isEmpty());
    ASSERT_EQ(owner.seen.size(), 2);
    EXPECT_EQ(owner.seen.last().wParam, 0);
    // lParam carries the tag passed to the constructor, 6 here.
    EXPECT_EQ(owner.seen.last().lParam, 6);
}

// definitionInUse returns DeviceCfg only once it is marked Identified, and ConfigInMemory until
// then.
TEST_F(RegisterObjects, UsesTheLiveConfigurationOnlyWhileIdentified)
{
    TqnDeviceCfg live{QString()};
    live.Lines = QStringList{QStringLiteral("2000\tP_ATMOS\tRWF04\t0 to 1\tLive")};
    DeviceCfg = &live;
    EXPECT_EQ(TqnRegister::definitionInUse(), &table);
    live.Identified = true;
    EXPECT_EQ(TqnRegister::definitionInUse(), &live);
    TqnSingle single(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    EXPECT_EQ(single.Register, 2000);
    // Restored while the local "live" still exists, so the global never points at a destroyed
    // object.
    DeviceCfg = &table;
}

TEST_F(RegisterObjects, SixteenBitValuesShowTheirSign)
{
    device.registers[1004] = 0xFFFF;
    device.registers[1005] = 0xFFFF;
    TqnWord word(&owner, 1, TqnRegister::kDirect, QStringLiteral("UNIT_Patmos"));
    TqnInteger integer(&owner, 2, TqnRegister::kDirect, QStringLiteral("OFFSET_X"));
    ASSERT_TRUE(word.Read());
    ASSERT_TRUE(integer.Read());
    // The same raw 0xFFFF reads as 65535 through TqnWord and as -1 through TqnInteger, its
    // two's-complement sign.
    EXPECT_EQ(word.Value, 65535);
    EXPECT_EQ(word.AsText(), QStringLiteral("65535"));
    EXPECT_EQ(integer.Value, -1);
    EXPECT_EQ(integer.AsText(), QStringLiteral("-1"));
}

TEST_F(RegisterObjects, WriteLeavesModifiedSet)
{
    TqnSingle single(&owner, 1, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    EXPECT_FALSE(single.IsModified());
    single.SetValue(2.5);
    EXPECT_TRUE(single.Modified);
    ASSERT_TRUE(single.Write());
    // A successful Write leaves Modified set; only ClearModified resets it.
    EXPECT_TRUE(single.IsModified());
    EXPECT_EQ(device.registers.value(1000), 0x4020); // 2.5f, high word first
    single.ClearModified();
    EXPECT_FALSE(single.IsModified());

    TqnInteger integer(nullptr, 0, TqnRegister::kDirect, QStringLiteral("OFFSET_X"));
    integer.SetValue(-3);
    ASSERT_TRUE(integer.Write());
    // -3 is stored as its 16-bit two's complement, 0xFFFD.
    EXPECT_EQ(device.registers.value(1005), 0xFFFD);
    TqnWord word(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Patmos"));
    word.SetValue(42);
    ASSERT_TRUE(word.Write());
    EXPECT_EQ(device.registers.value(1004), 42);
    TqnString text(nullptr, 0, TqnRegister::kDirect, QStringLiteral("TAG_NO"));
    text.SetValue(QStringLiteral("FV-7"));
    ASSERT_TRUE(text.Write());
    // The text goes to the device registers and comes back unchanged through a read.
    EXPECT_TRUE(text.Read());
    EXPECT_EQ(text.AsText(), QStringLiteral("FV-7"));
}

TEST_F(RegisterObjects, FailedReadKeepsTheOldValue)
{
    TqnSingle single(&owner, 9, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    single.Value = 3.25;
    device.silent = true;
    // The silent device makes the read time out; Value keeps 3.25, and the owner gets a failure
    // notice.
    EXPECT_FALSE(single.Read());
    EXPECT_EQ(single.Value, 3.25);
    ASSERT_EQ(owner.seen.size(), 1);
    EXPECT_EQ(owner.seen.first().wParam, 0);
    EXPECT_FALSE(single.UpdateNotice.Success);
}

TEST_F(RegisterObjects, OwnerHearsAtOnceWithNameSuccessAndTag)
{
    // Register 1001 is never set and reads as a zero low word; the expected Value is 100.0.
    device.registers[1000] = 0x42C8;
    TqnSingle single(&owner, 77, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    ASSERT_TRUE(single.Read());
    ASSERT_EQ(owner.seen.size(), 1); // delivered before Read returned
    const Recorder::Seen &notice = owner.seen.first();
    EXPECT_EQ(notice.id, SystemEvent::RegisterUpdate);
    EXPECT_EQ(notice.wParam, 1);
    EXPECT_EQ(notice.lParam, 77);
    EXPECT_EQ(notice.text, QStringLiteral("P_ATMOS"));
    EXPECT_EQ(notice.pointer, &single);
    EXPECT_EQ(single.UpdateNotice.Msg, 0x80C8);
    EXPECT_EQ(single.UpdateNotice.Tag, 77);
    EXPECT_DOUBLE_EQ(single.Value, 100.0);

    const QString longName(200, u'X');
    TqnWord unnamed(&owner, 1, TqnRegister::kDirect, longName);
    unnamed.Read();
    // A name longer than kNoticeNameLength is cut to that length in the notice text.
    EXPECT_EQ(owner.seen.last().text.size(), TqnRegister::kNoticeNameLength);
}

TEST_F(RegisterObjects, ArrayOfTwelveReadsTwentyFourRegistersInOneRequest)
{
    for (int i = 0; i < 12; ++i) {
        // Each float is split high word first, the even register taking the high half, matching
        // the order the device returns.
        const auto bits = std::bit_cast<quint32>(static_cast<float>(i) + 0.5f);
        device.registers[static_cast<quint16>(1100 + 2 * i)] = static_cast<quint16>(bits >> 16);
        device.registers[static_cast<quint16>(1101 + 2 * i)] = static_cast<quint16>(bits & 0xFFFF);
    }
    TqnArrayofSingle array(&owner, 3, TqnRegister::kDirect, QStringLiteral("FARRAY_ptr_1"));
    array.Count = 12;
    // The stale single value must be replaced by all twelve read values.
    array.Values = {99.0f};
    ASSERT_TRUE(array.Read());
    EXPECT_EQ(device.requests.size(), 1);
    EXPECT_EQ(device.lastCount(), 24);
    ASSERT_EQ(array.Values.size(), 12);
    EXPECT_FLOAT_EQ(array.Values.at(11), 11.5f);
    // After an array read IsModified answers true, and AsText gives nothing for an array.
    EXPECT_TRUE(array.IsModified());
    EXPECT_TRUE(array.AsText().isEmpty());

    array.Values[0] = -1.0f;
    ASSERT_TRUE(array.Write());
    EXPECT_EQ(device.registers.value(1100), 0xBF80);

    // a count that does not match the values: nothing sent, no notice
    const int notices = static_cast<int>(owner.seen.size());
    array.Count = 13;
    EXPECT_FALSE(array.Write());
    EXPECT_EQ(owner.seen.size(), notices);
    EXPECT_EQ(device.requests.size(), 2);

    device.silent = true;
    array.Count = 12;
    // Unlike TqnSingle, a failed array read empties Values.
    EXPECT_FALSE(array.Read());
    EXPECT_TRUE(array.Values.isEmpty());
}

// Polled and queued-write objects post an Add request to the kernel queue when built and a Remove
// when destroyed; direct objects post nothing.
TEST_F(RegisterObjects, PolledAndQueuedObjectsJoinAndLeaveTheKernelQueue)
{
    Recorder queue;
    TqnRegister::setKernelQueue(&queue);
    void *polledAddress = nullptr;
    {
        TqnWord polled(nullptr, 0, TqnRegister::kPolled, QStringLiteral("UNIT_Patmos"));
        TqnSingle queued(nullptr, 0, TqnRegister::kQueuedWrite, QStringLiteral("P_ATMOS"));
        TqnSingle direct(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
        polledAddress = &polled;
        // The requests are posted, not sent, so nothing arrives until sendPostedEvents delivers
        // them.
        EXPECT_TRUE(queue.seen.isEmpty()); // posted, not sent
        QCoreApplication::sendPostedEvents(&queue);
        ASSERT_EQ(queue.seen.size(), 2);
        EXPECT_EQ(queue.seen.at(0).id, SystemEvent::KernelRequest);
        EXPECT_EQ(queue.seen.at(0).wParam, KernelRequestKind::Add);
        EXPECT_EQ(queue.seen.at(0).pointer, &polled);
        EXPECT_EQ(queue.seen.at(1).pointer, &queued);
    }
    QCoreApplication::sendPostedEvents(&queue);
    ASSERT_EQ(queue.seen.size(), 4);
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(queue.seen.at(i).wParam, KernelRequestKind::Remove);
    // The order of the two Remove requests is not fixed here, so the polled object's address is
    // accepted in either slot.
    EXPECT_TRUE(queue.seen.at(2).pointer == polledAddress || queue.seen.at(3).pointer == polledAddress);

    // without a queue the requests go nowhere
    TqnRegister::setKernelQueue(nullptr);
    TqnWord lonely(nullptr, 0, TqnRegister::kPolled, QStringLiteral("UNIT_Patmos"));
    // With no queue set, the request posted by "lonely" reaches no receiver, so the recorder's
    // count stays at 4.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(queue.seen.size(), 4);
}

TEST_F(RegisterObjects, PortTakesAddressFromTheLiveConfiguration)
{
    // The binding reads the address from the live configuration when it sends, so changing it
    // after setup still takes effect.
    table.DeviceAddress = 9;
    TqnWord word(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Patmos"));
    word.Read(); // the device answers any address here
    // The first byte of the frame is the device address.
    EXPECT_EQ(static_cast<quint8>(device.requests.last().at(0)), 9);
}

} // namespace
