// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimDevice.h"

#include "device/TqnDeviceCfg.h"

#include <QDate>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {
// Longest stretch of process time one advance runs, in ms: after a long pause the valve has
// settled anyway, and a bounded catch-up keeps the answer prompt.
constexpr qint64 kMaxCatchUpMs = 10000;
// Modbus limits on register counts per request (function 3: 125, function 16: 123).
constexpr int kMaxRead = 125;
// Both request limits are checked before any register is touched: a read count of 0 or above 125,
// or a write count of 0 or above 123, gets exception 3.
constexpr int kMaxWrite = 123;
// Tag identity registers: 616 on every model, 1266 on models with the second identity set.
constexpr quint16 kTagRegisters[] = {616, 1266};
// One format serves both directions: clockText() formats the device clock with it, and
// afterWrite() parses real_time with it when rtc_write_flg is set.
const char *const kClockFormat = "hh:mm:ss MM/dd/yy";

// Reads the big-endian word at byte offset `at`; the bytes 0x01 0x2C give 300. There is no bounds
// check, so callers first check the PDU size.
quint16 be16(const QByteArray &b, int at)
{
    return static_cast<quint16>((quint8(b[at]) << 8) | quint8(b[at + 1]));
}
// Appends `v` high byte first, the Modbus byte order, so 300 becomes 0x01 0x2C.
void put16(QByteArray &b, quint16 v)
{
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v & 0xFF));
}
} // namespace

// The process model is built over the still-empty memory so that process() works before load().
// The device clock starts at the current moment since the epoch.
SimDevice::SimDevice()
    : m_model_(std::make_unique<ValveModel>(m_memory))
    , m_clockMs(static_cast<double>(QDateTime::currentMSecsSinceEpoch()))
{
}

bool SimDevice::load(const QString &definitionsFolder, const QString &templatesFolder, const SimDeviceSetup &deviceSetup,
                     QString *error)
{
    TqnDeviceCfg table{QString()};
    table.SetFolders(definitionsFolder, templatesFolder);
    // A template count of zero or less, or a table without its definition, ends the load before
    // the register memory is touched.
    if (table.LoadStandardTemplate(deviceSetup.model, deviceSetup.version) <= 0 || !table.DefinitionLoaded) {
        if (error) {
            *error = table.lastError().trimmed();
            // The table gave no reason, so the message names both file paths the loader looked
            // for.
            if (error->isEmpty())
                *error = QStringLiteral("no standard template \"%1%2 %3.stf\" or definition \"%4%2 %3r\"")
                             .arg(templatesFolder, deviceSetup.model, deviceSetup.version, definitionsFolder);
        }
        return false;
    }
    return load(table, deviceSetup, error);
}

bool SimDevice::load(TqnDeviceCfg &table, const SimDeviceSetup &deviceSetup, QString *error)
{
    QString reason;
    // When the memory fails to load, model, version, address and process model all keep their
    // previous values.
    if (!m_memory.load(table, &reason)) {
        if (error)
            *error = QStringLiteral("definition of %1 %2: %3").arg(deviceSetup.model, deviceSetup.version, reason);
        return false;
    }
    m_model = deviceSetup.model;
    m_version = deviceSetup.version;
    // Done after the memory load so that my_addr in the newly loaded registers holds the
    // configured address rather than the template's.
    setAddress(deviceSetup.address);
    if (!deviceSetup.tag.isEmpty())
        setTag(deviceSetup.tag);
    // The process model is rebuilt over the newly loaded memory. Its second argument differs for
    // each address, and it is reset before the first advance.
    m_model_ = std::make_unique<ValveModel>(m_memory, 0x5EED0000u + deviceSetup.address);
    m_model_->setDacFullScale(deviceSetup.model == QStringLiteral("Nemorak NTJ") ? 4095 : 65535);
    m_model_->reset();
    return true;
}

QString SimDevice::tag() const
{
    // spanAt() may return a span that only covers the number. Only a register starting exactly at
    // 616 or 1266 counts, and the first one found gives the tag.
    for (quint16 reg : kTagRegisters) {
        if (const SimRegister *r = m_memory.spanAt(reg); r && r->number == reg)
            return m_memory.text(r->name);
    }
    return {};
}

void SimDevice::setTag(const QString &tag)
{
    for (quint16 reg : kTagRegisters) {
        // Only text registers take the tag, and both identity registers get the same text when the
        // model has both.
        if (const SimRegister *r = m_memory.spanAt(reg); r && r->number == reg && !r->isNumber())
            m_memory.setText(r->name, tag);
    }
}

void SimDevice::setAddress(quint8 address)
{
    m_address = address;
    m_memory.setNumber(QStringLiteral("my_addr"), address);
}

void SimDevice::advanceTo(qint64 ms)
{
    // On the first call, or when the clock goes backwards, only the baseline moves and no process
    // time runs.
    if (m_lastMs < 0 || ms < m_lastMs) {
        m_lastMs = ms;
        return;
    }
    // For example, scale 1, last 1000 and now 61000 give scaled 60000. The process runs dt = 10000
    // ms, but the clock still gains the full 60000 ms.
    const double scaled = static_cast<double>(ms - m_lastMs) * m_timeScale;
    const qint64 dt = std::min(static_cast<qint64>(scaled), kMaxCatchUpMs);
    m_lastMs = ms;
    const double clockStart = m_clockMs;
    m_clockMs += scaled; // the clock keeps time even when the process catch-up is cut short
    // Less than 1 ms of scaled time truncates to dt = 0: the clock still takes the fraction, but
    // nothing else steps.
    if (dt > 0) {
        advanceCalibration(dt);
        stepProcess(dt / 1000.0, clockStart);
        m_autoTune.advance(dt / 1000.0);
    }
}

void SimDevice::stepProcess(double seconds, double clockStartMs)
{
    // With neither the signature test nor a logger active, the whole interval is one model step,
    // and any leftover fraction from earlier sampling is dropped.
    if (!m_signature.running() && !m_logger.active()) {
        m_model_->step(seconds);
        m_pendingSeconds = 0;
        return;
    }
    // The test and the loggers sample at whole steps of process time; what is left of this
    // advance runs with the next one.
    constexpr double step = SimSignature::kStepSeconds;
    m_pendingSeconds += seconds;
    double done = 0;
    // The 1e-9 tolerance lets an accumulation that falls short of a whole step only by rounding
    // still run that step. Each logger sample is stamped with the clock at the end of its own step
    // within this advance.
    while (m_pendingSeconds >= step - 1e-9) {
        m_signature.step(*m_model_);
        m_pendingSeconds -= step;
        done += step;
        const auto at = static_cast<qint64>(clockStartMs + done * 1000.0);
        m_logger.advance(step, *m_model_, QDateTime::fromMSecsSinceEpoch(at));
    }
}

QDateTime SimDevice::clock() const { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_clockMs)); }

void SimDevice::failPacketLoads(int number, int times)
{
    // A count of zero or less clears the fault for that packet. A new count replaces the old one
    // rather than adding to it.
    if (times > 0)
        m_failLoads[number] = times;
    else
        m_failLoads.remove(number);
}

void SimDevice::loseWriteAnswers(const QString &name, int times)
{
    if (times > 0)
        m_loseWrites[name] = times;
    else
        m_loseWrites.remove(name);
}

void SimDevice::refuseWrites(const QString &name, int times)
{
    if (times > 0)
        m_refuseWrites[name] = times;
    else
        m_refuseWrites.remove(name);
}

bool SimDevice::takeLostAnswer()
{
    // A one-shot mark: reading it clears it, so each lost answer is reported once.
    const bool lost = m_answerLost;
    m_answerLost = false;
    return lost;
}

bool SimDevice::writeFault(QHash<QString, int> &faults, quint16 start, quint16 count)
{
    // Only the first fault whose register the span overlaps is counted down, even if the write
    // covers several. At zero the entry is removed.
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (!touches(start, count, it.key()))
            continue;
        if (--it.value() <= 0)
            faults.erase(it);
        return true;
    }
    return false;
}

void SimDevice::loadRequested(quint16 start, quint16 count)
{
    // Packet handshakes: a 1 written to a load flag loads packet packet_number into the packet
    // registers and the flag reads 0 again (a number outside the stored packets loads nothing).
    const int number = static_cast<int>(m_memory.number(QStringLiteral("packet_number")));
    // Only flags that this write touched and that now read nonzero are served. Each one loads the
    // packet named by packet_number as it stands after the write.
    for (const char *f : {"sign_load_flg", "logger_load_flg", "tlog_load_flg"}) {
        const QString flag = QString::fromLatin1(f);
        if (!touches(start, count, flag) || m_memory.number(flag) == 0)
            continue;
        // The fault counts load requests of the packet number whichever flag asks. While it is
        // counting, the flag keeps its 1 so the master sees an unserved load.
        if (auto it = m_failLoads.find(number); it != m_failLoads.end()) {
            if (--it.value() <= 0)
                m_failLoads.erase(it);
            continue; // the packet does not load: the flag stays set
        }
        if (flag == u"sign_load_flg") {
            m_signature.load(number);
        } else {
            const SimLogger::Record *r = flag == u"logger_load_flg" ? m_logger.dataRecord(number)
                                                                    : m_logger.eventRecord(number);
            // A packet number with no stored record loads nothing, but the flag is still cleared
            // below.
            if (r)
                m_logger.load(*r);
        }
        m_memory.setNumber(flag, 0);
    }
}

qint64 SimDevice::calibrationDurationMs(quint16 command) const
{
    // Fast mode gives every command, including ones without a normal duration, 1.5 s of process
    // time.
    if (m_fastCal)
        return 1500;
    switch (command) {
    case 1: return 90000;  // actuator: both ports at both ends of travel
    case 2: return 75000;  // stroke: both ends of travel, slowly
    case 4: return 150000; // quick: all three
    default: return 0;
    }
}

void SimDevice::calibrationWritten()
{
    const QString reg = QStringLiteral("calibration_reg");
    const auto value = static_cast<quint16>(m_memory.number(reg));
    // While a run is active, 0 or 65535 aborts it and anything else is overwritten with the
    // running command. So writing 2 during a run of 1 reads back 1.
    if (m_calCommand != 0) {
        if (value == 0 || value == 65535) {
            // an abort: the run stops and the status says so (never 0, which means completed)
            m_calCommand = 0;
            m_model_->setDriveOverride(std::nullopt);
            m_memory.setNumber(reg, 65535);
        } else {
            m_memory.setNumber(reg, m_calCommand); // a second command waits for the first
        }
        return;
    }
    // afterWrite() sends a 3 written while idle to automatic tuning, so runs started here are 1, 2
    // or 4. The run starts with zero elapsed time.
    if (value >= 1 && value <= 4) {
        m_calCommand = value;
        m_calElapsedMs = 0;
        return;
    }
    // 65535 written while idle is kept as written; any other idle value outside 1 ... 4 reads back
    // 0.
    if (value != 65535)
        m_memory.setNumber(reg, 0); // nothing to run
}

void SimDevice::advanceCalibration(qint64 dtMs)
{
    if (m_calCommand == 0)
        return;
    m_calElapsedMs += dtMs;
    const qint64 total = calibrationDurationMs(m_calCommand);
    if (m_calElapsedMs >= total) {
        completeCalibration();
        return;
    }
    // The device strokes the valve: closed, open, closed, open, then back to the middle.
    const int phase = static_cast<int>(m_calElapsedMs * 5 / std::max<qint64>(total, 1));
    m_model_->setDriveOverride(phase == 4 ? 50.0 : (phase % 2 == 0 ? 0.0 : 100.0));
}

void SimDevice::completeCalibration()
{
    // The command is saved before it is cleared, because the results below depend on it.
    const quint16 command = m_calCommand;
    m_calCommand = 0;
    m_model_->setDriveOverride(std::nullopt);
    const QString today = QDate::currentDate().toString(QStringLiteral("M/d/yy"));
    const double supply = m_memory.number(QStringLiteral("SUPPLY_PRESS"), 60);
    auto has = [this](const char *name) { return m_memory.find(QString::fromLatin1(name)) != nullptr; };
    auto set = [this](const char *name, double v) { m_memory.setNumber(QString::fromLatin1(name), v); };
    if (command == 1 || command == 4) {
        // The port counts at zero and at supply pressure become the calibration points. With
        // supply 60, zero 800 and max 3800, the span is 60 / 3000 = 0.02. When the two counts are
        // equal, the span is not written.
        const double zeroTop = std::round(m_model_->portCount(true, 0));
        const double maxTop = std::round(m_model_->portCount(true, supply));
        const double zeroBottom = std::round(m_model_->portCount(false, 0));
        const double maxBottom = std::round(m_model_->portCount(false, supply));
        set("ZERO_Ptop", zeroTop);
        set("MAX_Ptop", maxTop);
        set("ZERO_Pbot", zeroBottom);
        set("MAX_Pbot", maxBottom);
        if (maxTop != zeroTop)
            set("SPAN_Ptop", supply / (maxTop - zeroTop));
        if (maxBottom != zeroBottom)
            set("SPAN_Pbot", supply / (maxBottom - zeroBottom));
        if (has("ACT_CAL_DATE"))
            m_memory.setText(QStringLiteral("ACT_CAL_DATE"), today);
    }
    if (command == 2 || command == 4) {
        // Position counts at 0 % and 100 % set the stroke span. For example, zero 1000 and max
        // 5000 give 100 / 4000 = 0.025.
        const double zero = std::round(m_model_->positionCount(0));
        const double max = std::round(m_model_->positionCount(100));
        set("ZERO_posn", zero);
        set("MAX_posn", max);
        if (max != zero)
            set("SPAN_posn", 100.0 / (max - zero));
        if (has("POSN_CAL_DATE"))
            m_memory.setText(QStringLiteral("POSN_CAL_DATE"), today);
    }
    // Command 4 runs all three parts, and the calibration dates are written only on models that
    // have those registers.
    if ((command == 3 || command == 4) && has("AUTO_TUNE_ENABLE"))
        set("AUTO_TUNE_ENABLE", 1);
    // 0 signals a completed run; this is the value the master polls for.
    m_memory.setNumber(QStringLiteral("calibration_reg"), 0);
}

QByteArray SimDevice::exception(quint8 function, quint8 code)
{
    QByteArray out;
    // Exception PDU: the function code with its high bit set, then the code. Function 16 with code
    // 2 gives 0x90 0x02.
    out.append(static_cast<char>(function | 0x80));
    out.append(static_cast<char>(code));
    return out;
}

QByteArray SimDevice::handle(const QByteArray &pdu)
{
    // An empty PDU gets an empty answer, not an exception.
    if (pdu.isEmpty())
        return {};
    const auto function = static_cast<quint8>(pdu[0]);
    switch (function) {
    case 3:
        return readHolding(pdu);
    case 16:
        return writeMultiple(pdu);
    default:
        return exception(function, 1);
    }
}

QByteArray SimDevice::readHolding(const QByteArray &pdu)
{
    // A read request is exactly function, start and count: 1 + 2 + 2 bytes.
    if (pdu.size() != 5)
        return exception(3, 3);
    const quint16 start = be16(pdu, 1);
    const quint16 count = be16(pdu, 3);
    if (count < 1 || count > kMaxRead)
        return exception(3, 3);
    // The address range is checked before real_time is refreshed, so a failed read changes
    // nothing.
    if (m_memory.checkRead(start, count) != RegisterMemory::Check::Ok)
        return exception(3, 2);
    // The clock register shows the device clock whenever it is read.
    if (touches(start, count, QStringLiteral("real_time")) && m_memory.number(QStringLiteral("rtc_write_flg")) == 0)
        m_memory.setText(QStringLiteral("real_time"), clockText());
    QByteArray out;
    out.append(char(3));
    // The byte count fits in one byte because count is at most 125, which gives 250.
    out.append(static_cast<char>(count * 2));
    for (int i = 0; i < count; ++i)
        put16(out, m_memory.word(static_cast<quint16>(start + i)));
    return out;
}

QByteArray SimDevice::writeMultiple(const QByteArray &pdu)
{
    // At least function, start, count and byte count must be present before they are read.
    if (pdu.size() < 6)
        return exception(16, 3);
    const quint16 start = be16(pdu, 1);
    const quint16 count = be16(pdu, 3);
    const int bytes = static_cast<quint8>(pdu[5]);
    // The byte count and the PDU length must agree with count. For count 2, bytes must be 4 and
    // the PDU 10 bytes long.
    if (count < 1 || count > kMaxWrite || bytes != count * 2 || pdu.size() != 6 + bytes)
        return exception(16, 3);
    QList<quint16> words;
    for (int i = 0; i < count; ++i)
        words.append(be16(pdu, 6 + 2 * i));
    // A refusal is counted before the address and values are checked, so a refused write uses up
    // one refusal even if it would have failed anyway, and memory stays unchanged.
    if (writeFault(m_refuseWrites, start, count))
        return exception(16, 3);
    switch (m_memory.checkWrite(start, words)) {
    case RegisterMemory::Check::BadAddress:
        return exception(16, 2);
    case RegisterMemory::Check::BadValue:
        return exception(16, 3);
    case RegisterMemory::Check::Ok:
        break;
    }
    // The write and all its side effects happen before the lose-answer check. A lost answer
    // therefore still leaves the device changed.
    m_memory.write(start, words);
    afterWrite(start, count);
    if (writeFault(m_loseWrites, start, count))
        m_answerLost = true;
    QByteArray out;
    out.append(char(16));
    put16(out, start);
    put16(out, count);
    return out;
}

bool SimDevice::touches(quint16 start, quint16 count, const QString &name) const
{
    const SimRegister *r = m_memory.find(name);
    // This is an overlap test of start ... start + count − 1 against the register's first ...
    // last. For example, start 10 with count 3 touches a register at 12 ... 13. The sum is done in
    // int, so it does not wrap at 65535.
    return r && start <= r->last() && start + count - 1 >= r->number;
}

QString SimDevice::clockText() const
{
    return clock().toString(QString::fromLatin1(kClockFormat));
}

void SimDevice::afterWrite(quint16 start, quint16 count)
{
    // A new tag shows in both tag identity registers.
    for (quint16 reg : kTagRegisters) {
        const SimRegister *r = m_memory.spanAt(reg);
        // Only the first tag register the write overlaps is copied, and setTag() puts that text
        // into both.
        if (r && r->number == reg && start <= r->last() && start + count - 1 >= r->number) {
            setTag(m_memory.text(r->name));
            break;
        }
    }
    if (touches(start, count, QStringLiteral("calibration_reg"))) {
        // Automatic tuning (3) has a run of its own that sets the gains; the other commands are
        // the calibrations.
        const auto value = static_cast<quint16>(m_memory.number(QStringLiteral("calibration_reg")));
        // A running tuning gets every calibration_reg write, including aborts. The calibration
        // runs see everything else.
        if (m_autoTune.running() || (m_calCommand == 0 && value == 3))
            m_autoTune.written();
        else
            calibrationWritten();
    }
    // Any write covering my_addr is undone at once, so a master cannot move the device to another
    // address.
    if (touches(start, count, QStringLiteral("my_addr")))
        m_memory.setNumber(QStringLiteral("my_addr"), m_address); // the address is set at the device
    // Clock: read copies the clock into real_time, write sets the clock from it; both flags
    // read 0 again at once, so an Apply that writes their idle value 0 does nothing.
    if (touches(start, count, QStringLiteral("rtc_read_flg")) && m_memory.number(QStringLiteral("rtc_read_flg")) != 0) {
        m_memory.setText(QStringLiteral("real_time"), clockText());
        m_memory.setNumber(QStringLiteral("rtc_read_flg"), 0);
    }
    if (touches(start, count, QStringLiteral("rtc_write_flg")) && m_memory.number(QStringLiteral("rtc_write_flg")) != 0) {
        // Qt reads two-digit years as 19xx, so 100 years are added. Unparsable text leaves the
        // clock as it was, but the flag is cleared anyway.
        const QDateTime wanted = QDateTime::fromString(m_memory.text(QStringLiteral("real_time")),
                                                       QString::fromLatin1(kClockFormat)).addYears(100);
        if (wanted.isValid())
            m_clockMs = static_cast<double>(wanted.toMSecsSinceEpoch());
        m_memory.setNumber(QStringLiteral("rtc_write_flg"), 0);
    }
    // Reset flags do their reset and read 0 again.
    const struct { const char *flag; const char *targets[3]; } resets[] = {
        {"rst_total_flg", {"FLW_TOTALIZER", "FLW_TOT_TIME", nullptr}},
        {"rst_cycle_flg", {"CYCLE_COUNT", nullptr, nullptr}},
        {"rst_travel_flg", {"TRAVEL_ACC", nullptr, nullptr}},
        {"rst_tlog_buf_flg", {"tlog_blk_cnt", nullptr, nullptr}},
        {"scaler_set_flg", {nullptr, nullptr, nullptr}},
    };
    // Flags that are touched and nonzero zero their targets and then themselves. scaler_set_flg
    // has no targets and only reads 0 again.
    for (const auto &r : resets) {
        const QString flag = QString::fromLatin1(r.flag);
        if (!touches(start, count, flag) || m_memory.number(flag) == 0)
            continue;
        for (const char *t : r.targets) {
            if (t)
                m_memory.setNumber(QString::fromLatin1(t), 0);
        }
        if (flag == u"rst_tlog_buf_flg")
            m_logger.resetEvents();
        if (flag == u"rst_total_flg") {
            m_memory.setNumber(QStringLiteral("FLW_TOTAL_Q"), 0);
            m_memory.setNumber(QStringLiteral("FLW_TOTAL_W"), 0);
        }
        m_memory.setNumber(flag, 0);
    }
    // AGA8 table download: the index names the row the buffer goes to.
    if (touches(start, count, QStringLiteral("AGA8_TBLINDEX")))
        storeAga8Row(static_cast<int>(m_memory.number(QStringLiteral("AGA8_TBLINDEX"))) - 1);
    // Any write covering sign_start_flg is passed on, whatever the value; m_signature decides what
    // it means.
    if (touches(start, count, QStringLiteral("sign_start_flg")))
        m_signature.written(*m_model_);
    // Packet loads are served last, after every other effect of this write.
    loadRequested(start, count);
}

void SimDevice::storeAga8Row(int row)
{
    const SimRegister *buffer = m_memory.find(QStringLiteral("AGA8ARRAY_1"));
    // The index written minus 1 gives the row, so writing 0 gives −1 and is ignored. Without an
    // AGA8ARRAY_1 register nothing is stored.
    if (!buffer || row < 0 || row >= kAga8Rows)
        return;
    if (m_aga8Table.isEmpty()) {
        // The table is allocated on the first stored row. Until then aga8Row() serves zeros and
        // aga8RowStored() gives false.
        m_aga8Table = QList<QList<float>>(kAga8Rows, QList<float>(kAga8Columns, 0.0f));
        m_aga8Stored = QList<bool>(kAga8Rows, false);
    }
    QList<float> values;
    // Each value takes two consecutive words, as many as the buffer holds. A 10-word buffer gives
    // 5 values, and the resize pads the other 16 with zeros.
    for (int c = 0; c < kAga8Columns && 2 * c + 1 < buffer->words; ++c) {
        const quint16 reg = static_cast<quint16>(buffer->number + 2 * c);
        values << RegisterMemory::wordsToFloat(m_memory.word(reg), m_memory.word(static_cast<quint16>(reg + 1)));
    }
    values.resize(kAga8Columns, 0.0f);
    m_aga8Table[row] = values;
    m_aga8Stored[row] = true;
}

bool SimDevice::aga8RowStored(int row) const
{
    // Rows are false until the table exists, because the list is empty before the first store.
    return row >= 0 && row < m_aga8Stored.size() && m_aga8Stored[row];
}

QList<float> SimDevice::aga8Row(int row) const
{
    if (row < 0 || row >= kAga8Rows)
        return {};
    // A row inside 0 ... 48 reads as zeros until the table has been allocated.
    return row < m_aga8Table.size() ? m_aga8Table[row] : QList<float>(kAga8Columns, 0.0f);
}

// Counts rows that have been written at least once; writing the same row again does not add to the
// count.
int SimDevice::aga8RowsStored() const { return static_cast<int>(m_aga8Stored.count(true)); }
