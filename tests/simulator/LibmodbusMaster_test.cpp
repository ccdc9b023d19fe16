// SPDX-License-Identifier: GPL-2.0-or-later
// nemorak-sim against an independent Modbus master: libmodbus, in RTU over the simulator's
// pseudo-terminal and in Modbus TCP (modbus_new_tcp) over its --modbus-tcp port. Register
// numbers come from the shipped definition of the model.
#include "InstallTree.h"
#include "SimProcess.h"

#include "device/TqnDeviceDef.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <cstring>

namespace {
// Floats in two registers, high word first. (libmodbus 3.1.6's modbus_get_float_abcd swaps the
// bytes on little-endian machines, so the test converts the register values itself.)
float toFloat(const uint16_t *w)
{
    // Joins the two registers high word first and copies the bits into a float: words 0x4291 and
    // 0x0000 give 0x42910000, which is 72.5f.
    const quint32 bits = (quint32(w[0]) << 16) | w[1];
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// The reverse of toFloat, and w must hold two words: 72.5f gives 0x42910000, stored as w[0] =
// 0x4291 (high) and w[1] = 0x0000 (low).
void fromFloat(float f, uint16_t *w)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    w[0] = static_cast<uint16_t>(bits >> 16);
    w[1] = static_cast<uint16_t>(bits & 0xFFFF);
}

// Each test calls start once before it uses ctx. TearDown then closes and frees ctx if it was
// made, and stops the simulator.
class LibmodbusMasterTest : public ::testing::Test
{
protected:
    /// Starts the simulator and connects libmodbus to it, in RTU over its pseudo-terminal or
    /// in Modbus TCP over a port of its own.
    void start(const QStringList &args, bool modbusTcp = false)
    {
        ASSERT_TRUE(tree.isValid());
        // Port 0 is passed to --modbus-tcp, and the connection goes to whatever port sim.tcpPort()
        // reports.
        const QStringList line = modbusTcp ? QStringList{QStringLiteral("--modbus-tcp"), QStringLiteral("0")} : QStringList();
        ASSERT_TRUE(sim.start(tree.binFolder(), args + line)) << qPrintable(sim.error());
        // RTU at 19200 baud, no parity, 8 data bits and 1 stop bit.
        ctx = modbusTcp ? modbus_new_tcp("127.0.0.1", sim.tcpPort())
                        : modbus_new_rtu(sim.ptyPath().toLocal8Bit().constData(), 19200, 'N', 8, 1);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(modbus_connect(ctx), 0) << modbus_strerror(errno);
        // A two-second limit, so a reply that never comes fails the call instead of blocking the
        // test.
        modbus_set_response_timeout(ctx, 2, 0);
    }
    void TearDown() override
    {
        // ctx stays null when start stopped before it was made, so TearDown still runs safely
        // after a failed start.
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
        sim.stop();
    }
    // The register number of a name in the shipped definition.
    int number(const QString &model, const QString &version, const QString &name)
    {
        // Loads "Definitions/<model> <version>r" from the install tree. A failed load is recorded,
        // but the lookup still runs, so callers assert that the number is not negative.
        TqnDeviceDef def{QString()};
        def.DefinitionFile = tree.path(QStringLiteral("Definitions/%1 %2r").arg(model, version));
        EXPECT_GT(def.LoadDefinition(), 0);
        return def.FindRegister(name);
    }
    QString readText(int reg)
    {
        // Eight registers hold 16 characters, high byte first: a register 0x4657 gives "FV".
        // Surrounding whitespace is trimmed.
        uint16_t words[8] = {};
        if (modbus_read_registers(ctx, reg, 8, words) != 8)
            return QStringLiteral("<error: %1>").arg(QString::fromLocal8Bit(modbus_strerror(errno)));
        QByteArray b;
        for (uint16_t w : words) {
            b.append(static_cast<char>(w >> 8));
            b.append(static_cast<char>(w & 0xFF));
        }
        return QString::fromLatin1(b).trimmed();
    }

    InstallTree tree;
    SimProcess sim;
    modbus_t *ctx = nullptr;
};

/// The same checks in RTU (false) and in Modbus TCP (true).
class LibmodbusMasterOverLines : public LibmodbusMasterTest, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P(LibmodbusMasterOverLines, ReadsIdentityFloatAndWordAndWritesAFloat)
{
    // GetParam() picks RTU (false) or Modbus TCP (true).
    start({QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--address"), QStringLiteral("7"),
           QStringLiteral("--tag"), QStringLiteral("FV-201")},
          GetParam());
    // The slave address must match --address 7, or nothing answers.
    modbus_set_slave(ctx, 7);
    EXPECT_EQ(readText(1250), QStringLiteral("03.20"));
    EXPECT_EQ(readText(1266), QStringLiteral("FV-201"));
    EXPECT_EQ(readText(1354), QStringLiteral("Nemorak 3"));
    EXPECT_EQ(readText(704), QStringLiteral("Nemorak 3")) << "the older identity set holds the same texts";

    const int supply = number(QStringLiteral("Nemorak 3"), QStringLiteral("03.20"), QStringLiteral("SUPPLY_PRESS"));
    const int units = number(QStringLiteral("Nemorak 3"), QStringLiteral("03.20"), QStringLiteral("UNIT_Ppro"));
    ASSERT_GE(supply, 0);
    ASSERT_GE(units, 0);

    uint16_t w[2] = {};
    ASSERT_EQ(modbus_read_registers(ctx, supply, 2, w), 2) << modbus_strerror(errno);
    // The simulator's own value, from its reply "SUPPLY_PRESS=<value>", taken after the '='.
    const QString templateSupply = sim.command(QStringLiteral("get SUPPLY_PRESS")).section(u'=', 1);
    EXPECT_FLOAT_EQ(toFloat(w), templateSupply.toFloat());
    // The units are a single register, compared as a decimal word.
    ASSERT_EQ(modbus_read_registers(ctx, units, 1, w), 1);
    EXPECT_EQ(QString::number(w[0]), sim.command(QStringLiteral("get UNIT_Ppro")).section(u'=', 1));

    // modbus_write_registers sends function 16. The simulator must then report exactly 72.5.
    fromFloat(72.5f, w);
    ASSERT_EQ(modbus_write_registers(ctx, supply, 2, w), 2) << modbus_strerror(errno);
    EXPECT_EQ(sim.command(QStringLiteral("get SUPPLY_PRESS")), QStringLiteral("SUPPLY_PRESS=72.5"));
    // The words are zeroed so the read-back has to refill them.
    w[0] = w[1] = 0;
    ASSERT_EQ(modbus_read_registers(ctx, supply, 2, w), 2);
    EXPECT_FLOAT_EQ(toFloat(w), 72.5f);
}

TEST_P(LibmodbusMasterOverLines, ExceptionsAsARealSlaveGivesThem)
{
    start({QStringLiteral("--model"), QStringLiteral("Nemorak II"), QStringLiteral("--address"), QStringLiteral("3")},
          GetParam());
    modbus_set_slave(ctx, 3);
    const QString model = QStringLiteral("Nemorak II"), version = QStringLiteral("02.14");
    const int supply = number(model, version, QStringLiteral("SUPPLY_PRESS"));
    const int position = number(model, version, QStringLiteral("eng_posn"));
    ASSERT_GE(supply, 0);
    ASSERT_GE(position, 0);
    uint16_t w[8] = {};

    errno = 0;
    // Address 1354 holds the model text on Nemorak 3 but not here. The simulator must answer
    // exception 2, which libmodbus gives as EMBXILADD.
    EXPECT_EQ(modbus_read_registers(ctx, 1354, 8, w), -1) << "no second identity set on this model";
    EXPECT_EQ(errno, EMBXILADD);
    errno = 0;
    EXPECT_EQ(modbus_read_registers(ctx, 9990, 2, w), -1);
    EXPECT_EQ(errno, EMBXILADD);

    // Exception 3 (EMBXILVAL) is expected both for a value out of range and for a write to a
    // measured value.
    fromFloat(1000.0f, w); // above the supply range
    errno = 0;
    EXPECT_EQ(modbus_write_registers(ctx, supply, 2, w), -1);
    EXPECT_EQ(errno, EMBXILVAL);
    fromFloat(50.0f, w);
    errno = 0;
    EXPECT_EQ(modbus_write_registers(ctx, position, 2, w), -1) << "a measured value";
    EXPECT_EQ(errno, EMBXILVAL);

    errno = 0;
    // Reading input registers is not supported, so exception 1 (EMBXILFUN) is expected.
    EXPECT_EQ(modbus_read_input_registers(ctx, supply, 2, w), -1) << "function 4";
    EXPECT_EQ(errno, EMBXILFUN);

    // Another address gets no answer at all.
    modbus_set_slave(ctx, 4);
    // The limit is cut to 200 ms, so the unanswered request ends quickly with ETIMEDOUT.
    modbus_set_response_timeout(ctx, 0, 200000);
    errno = 0;
    EXPECT_EQ(modbus_read_registers(ctx, 600, 8, w), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
}

// Names the two instances Rtu and ModbusTcp.
INSTANTIATE_TEST_SUITE_P(Lines, LibmodbusMasterOverLines, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ModbusTcp" : "Rtu"; });

// Runs over RTU only, with --fast-cal.
TEST_F(LibmodbusMasterTest, CalibrationCommandRunsCompletesAndAbortsAsTheDeviceContractSays)
{
    start({QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--address"), QStringLiteral("4"),
           QStringLiteral("--fast-cal")});
    modbus_set_slave(ctx, 4);
    const QString model = QStringLiteral("Nemorak 3"), version = QStringLiteral("03.20");
    const int command = number(model, version, QStringLiteral("calibration_reg"));
    const int zeroTop = number(model, version, QStringLiteral("ZERO_Ptop"));
    ASSERT_GE(command, 0);
    ASSERT_GE(zeroTop, 0);
    // Returns -1 when the read fails, so a failed read never matches a real status.
    auto status = [this, command]() -> int {
        uint16_t w = 0;
        return modbus_read_registers(ctx, command, 1, &w) == 1 ? w : -1;
    };
    auto write = [this, command](uint16_t v) { return modbus_write_registers(ctx, command, 1, &v) == 1; }; // function 16
    // Polls every 50 ms for up to 20 s. It returns the last status read, so the assertion shows
    // where it stopped.
    auto waitForStatus = [&status](int wanted) {
        QDeadlineTimer deadline(20000);
        int s = status();
        while (s != wanted && !deadline.hasExpired()) {
            QThread::msleep(50);
            s = status();
        }
        return s;
    };

    ASSERT_TRUE(write(0));
    EXPECT_EQ(status(), 0) << "0 written while idle does nothing";

    // a constant off its sensor: the device's own actuator calibration puts it right again
    EXPECT_EQ(sim.command(QStringLiteral("set ZERO_Ptop 700")), QStringLiteral("ok"));
    // Writing 1 starts the calibration, and the status reads 1 while it runs.
    ASSERT_TRUE(write(1));
    EXPECT_EQ(status(), 1) << "running";
    EXPECT_EQ(waitForStatus(0), 0) << "completed";
    uint16_t zero = 0;
    ASSERT_EQ(modbus_read_registers(ctx, zeroTop, 1, &zero), 1);
    // The calibration must replace the 700 that was set with 820.
    EXPECT_EQ(zero, 820);

    // Each abort value (0 and 65535), written while status 2 runs, must leave the status at 65535,
    // not 0.
    for (uint16_t abort : {uint16_t(0), uint16_t(65535)}) {
        SCOPED_TRACE(abort);
        ASSERT_TRUE(write(2));
        EXPECT_EQ(status(), 2);
        ASSERT_TRUE(write(abort));
        EXPECT_EQ(status(), 65535) << "an abort never reads as completed";
    }
}
