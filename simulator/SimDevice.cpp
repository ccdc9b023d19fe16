// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimDevice.h"

#include "device/TqnDeviceCfg.h"

#include <QtEndian>

namespace {
// Longest stretch of process time one advance runs, in ms: after a long pause the valve has
// settled anyway, and a bounded catch-up keeps the answer prompt.
constexpr qint64 kMaxCatchUpMs = 10000;
// Modbus limits on register counts per request (function 3: 125, function 16: 123).
constexpr int kMaxRead = 125;
constexpr int kMaxWrite = 123;
// Tag identity registers: 616 on every model, 1266 on models with the second identity set.
constexpr quint16 kTagRegisters[] = {616, 1266};
const char *const kClockFormat = "hh:mm:ss MM/dd/yy";

quint16 be16(const QByteArray &b, int at)
{
    return static_cast<quint16>((quint8(b[at]) << 8) | quint8(b[at + 1]));
}
void put16(QByteArray &b, quint16 v)
{
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v & 0xFF));
}
} // namespace

SimDevice::SimDevice()
    : m_model_(std::make_unique<ValveModel>(m_memory))
{
}

bool SimDevice::load(const QString &definitionsFolder, const QString &templatesFolder, const SimDeviceSpec &deviceSpec,
                     QString *error)
{
    TqnDeviceCfg table{QString()};
    table.SetFolders(definitionsFolder, templatesFolder);
    if (table.LoadStandardTemplate(deviceSpec.model, deviceSpec.version) <= 0 || !table.DefinitionLoaded) {
        if (error) {
            *error = table.lastError().trimmed();
            if (error->isEmpty())
                *error = QStringLiteral("no standard template \"%1%2 %3.stf\" or definition \"%4%2 %3r\"")
                             .arg(templatesFolder, deviceSpec.model, deviceSpec.version, definitionsFolder);
        }
        return false;
    }
    QString reason;
    if (!m_memory.load(table, &reason)) {
        if (error)
            *error = QStringLiteral("definition of %1 %2: %3").arg(deviceSpec.model, deviceSpec.version, reason);
        return false;
    }
    m_model = deviceSpec.model;
    m_version = deviceSpec.version;
    setAddress(deviceSpec.address);
    if (!deviceSpec.tag.isEmpty())
        setTag(deviceSpec.tag);
    m_model_ = std::make_unique<ValveModel>(m_memory, 0x5EED0000u + deviceSpec.address);
    m_model_->reset();
    return true;
}

QString SimDevice::tag() const
{
    for (quint16 reg : kTagRegisters) {
        if (const SimRegister *r = m_memory.spanAt(reg); r && r->number == reg)
            return m_memory.text(r->name);
    }
    return {};
}

void SimDevice::setTag(const QString &tag)
{
    for (quint16 reg : kTagRegisters) {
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
    if (m_lastMs < 0 || ms < m_lastMs) {
        m_lastMs = ms;
        return;
    }
    const qint64 dt = std::min(ms - m_lastMs, kMaxCatchUpMs);
    m_lastMs = ms;
    if (dt > 0) {
        m_model_->step(dt / 1000.0);
        m_autoTune.advance(dt / 1000.0);
    }
}

QByteArray SimDevice::exception(quint8 function, quint8 code)
{
    QByteArray out;
    out.append(static_cast<char>(function | 0x80));
    out.append(static_cast<char>(code));
    return out;
}

QByteArray SimDevice::handle(const QByteArray &pdu)
{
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
    if (pdu.size() != 5)
        return exception(3, 3);
    const quint16 start = be16(pdu, 1);
    const quint16 count = be16(pdu, 3);
    if (count < 1 || count > kMaxRead)
        return exception(3, 3);
    if (m_memory.checkRead(start, count) != RegisterMemory::Check::Ok)
        return exception(3, 2);
    // The clock register shows the device clock whenever it is read.
    if (touches(start, count, QStringLiteral("real_time")) && m_memory.number(QStringLiteral("rtc_write_flg")) == 0)
        m_memory.setText(QStringLiteral("real_time"), clockText());
    QByteArray out;
    out.append(char(3));
    out.append(static_cast<char>(count * 2));
    for (int i = 0; i < count; ++i)
        put16(out, m_memory.word(static_cast<quint16>(start + i)));
    return out;
}

QByteArray SimDevice::writeMultiple(const QByteArray &pdu)
{
    if (pdu.size() < 6)
        return exception(16, 3);
    const quint16 start = be16(pdu, 1);
    const quint16 count = be16(pdu, 3);
    const int bytes = static_cast<quint8>(pdu[5]);
    if (count < 1 || count > kMaxWrite || bytes != count * 2 || pdu.size() != 6 + bytes)
        return exception(16, 3);
    QList<quint16> words;
    for (int i = 0; i < count; ++i)
        words.append(be16(pdu, 6 + 2 * i));
    switch (m_memory.checkWrite(start, words)) {
    case RegisterMemory::Check::BadAddress:
        return exception(16, 2);
    case RegisterMemory::Check::BadValue:
        return exception(16, 3);
    case RegisterMemory::Check::Ok:
        break;
    }
    m_memory.write(start, words);
    afterWrite(start, count);
    QByteArray out;
    out.append(char(16));
    put16(out, start);
    put16(out, count);
    return out;
}

bool SimDevice::touches(quint16 start, quint16 count, const QString &name) const
{
    const SimRegister *r = m_memory.find(name);
    return r && start <= r->last() && start + count - 1 >= r->number;
}

QString SimDevice::clockText() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffsetSecs).toString(QString::fromLatin1(kClockFormat));
}

void SimDevice::afterWrite(quint16 start, quint16 count)
{
    // A new tag shows in both tag identity registers.
    for (quint16 reg : kTagRegisters) {
        const SimRegister *r = m_memory.spanAt(reg);
        if (r && r->number == reg && start <= r->last() && start + count - 1 >= r->number) {
            setTag(m_memory.text(r->name));
            break;
        }
    }
    if (touches(start, count, QStringLiteral("calibration_reg")))
        m_autoTune.written();
    if (touches(start, count, QStringLiteral("my_addr")))
        m_memory.setNumber(QStringLiteral("my_addr"), m_address); // the address is set at the device
    // Clock: read copies the clock into real_time, write sets the clock from it; both flags
    // read 0 again at once, so an Apply that writes their idle value 0 does nothing.
    if (touches(start, count, QStringLiteral("rtc_read_flg")) && m_memory.number(QStringLiteral("rtc_read_flg")) != 0) {
        m_memory.setText(QStringLiteral("real_time"), clockText());
        m_memory.setNumber(QStringLiteral("rtc_read_flg"), 0);
    }
    if (touches(start, count, QStringLiteral("rtc_write_flg")) && m_memory.number(QStringLiteral("rtc_write_flg")) != 0) {
        const QDateTime wanted = QDateTime::fromString(m_memory.text(QStringLiteral("real_time")),
                                                       QString::fromLatin1(kClockFormat)).addYears(100);
        if (wanted.isValid())
            m_clockOffsetSecs = QDateTime::currentDateTime().secsTo(wanted);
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
    for (const auto &r : resets) {
        const QString flag = QString::fromLatin1(r.flag);
        if (!touches(start, count, flag) || m_memory.number(flag) == 0)
            continue;
        for (const char *t : r.targets) {
            if (t)
                m_memory.setNumber(QString::fromLatin1(t), 0);
        }
        if (flag == u"rst_total_flg") {
            m_memory.setNumber(QStringLiteral("FLW_TOTAL_Q"), 0);
            m_memory.setNumber(QStringLiteral("FLW_TOTAL_W"), 0);
        }
        m_memory.setNumber(flag, 0);
    }
    // Packet handshakes: no stored packets yet, so a load request is answered at once with an
    // empty packet (the flag reads 0 again).
    for (const char *f : {"sign_load_flg", "logger_load_flg", "tlog_load_flg"}) {
        const QString flag = QString::fromLatin1(f);
        if (touches(start, count, flag))
            m_memory.setNumber(flag, 0);
    }
}
