// SPDX-License-Identifier: GPL-2.0-or-later
#include "SampleRecordings.h"

#include "foundation/TqnLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"
#include "simulator/RegisterMemory.h"
#include "simulator/SimSetup.h"
#include "simulator/ValveModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
// A ramp of 121 samples half a second apart: one minute of travel.
constexpr int kRampSamples = 121;
// 121 samples 0.5 s apart put the last sample at 120 × 0.5 = 60 s.
constexpr double kRampStep = 0.5; // seconds
// A log record every 5 s for 10 minutes, the setpoint changed every 2 minutes.
constexpr int kLogRecords = 120;
// 120 records 5 s apart span 600 s, and the setpoint index changes every 24 records (120 s), so
// each of the five setpoints is used exactly once.
constexpr int kLogStep = 5; // seconds
} // namespace

SampleRecordings::SampleRecordings(const QString &root, const QString &tag)
    : m_root(root), m_tag(tag)
{
}

// The version is the model's default among those listed as supported in the installation's Bin;
// loading must succeed before any recording is written, since every write reads and drives
// m_device.
bool SampleRecordings::load()
{
    SimDeviceSetup deviceSetup;
    deviceSetup.tag = m_tag;
    const QString definitions = m_root + QStringLiteral("/Definitions/");
    deviceSetup.version = SimSetup::defaultVersion(deviceSetup.model, definitions, TqnPellorin(m_root + QStringLiteral("/Bin")).SupportedVersions);
    if (!m_device.load(definitions, m_root + QStringLiteral("/Templates/Standard/"), deviceSetup, &m_error))
        return false;
    RegisterMemory &memory = m_device.memory();
    memory.setNumber(QStringLiteral("MODE_BASE"), 1);
    memory.setNumber(QStringLiteral("MODE_CMD_SRC"), 1);
    m_device.process().setNoise(0.3);
    m_device.process().reset();
    return true;
}

double SampleRecordings::value(const char *name) const { return m_device.memory().number(QLatin1String(name)); }

// Each pair copies the named register, as a float, into values[index]; the indices must lie inside
// the sample's value array.
void SampleRecordings::fill(float *values, std::initializer_list<std::pair<int, const char *>> fields) const
{
    for (const auto &[index, name] : fields)
        values[index] = static_cast<float>(value(name));
}

void SampleRecordings::command(double percent)
{
    // Maps a percentage onto the digital command register: 0 % gives (0 + 12.5) × 80 = 1000 and
    // 100 % gives 9000.
    m_device.memory().setNumber(QStringLiteral("NORM_DIG_CMD"), (percent + 12.5) * 80.0);
}

bool SampleRecordings::writeRamp(const QString &path, Ramp ramp)
{
    const bool opening = ramp != Ramp::Closing;
    command(opening ? 0 : 100);
    // Lets the valve settle at the starting command, so the first sample does not show travel from
    // an earlier state.
    m_device.process().step(20); // settled at the start
    TqnSignature signature;
    signature.SetDescription(TqnSignature::TypeDescription(false, !opening, false));
    signature.SetTag(m_tag);
    signature.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    signature.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    signature.SetUnitText(TqnSignature::ufLiquidFlow, QStringLiteral("gpm"));
    signature.SetUnitText(TqnSignature::ufProcessPressure, QStringLiteral("psig"));
    signature.SetUnitText(TqnSignature::ufProcessTemperature, QStringLiteral("F"));
    // Up and back down shares the top sample: 2 × 121 − 1 = 241 samples, lasting 120 s.
    const int samples = ramp == Ramp::OpenAndClose ? 2 * kRampSamples - 1 : kRampSamples;
    for (int i = 0; i < samples; ++i) {
        // Counts up to 100 %, then down: for 241 samples, i = 180 gives 100 × (240 − 180) / 120 =
        // 50 %. A single ramp never leaves the first branch.
        const double travel = 100.0 * (i < kRampSamples ? i : samples - 1 - i) / (kRampSamples - 1);
        const double setpoint = opening ? travel : 100.0 - travel;
        command(setpoint);
        m_device.process().step(kRampStep);
        TSignaturePoint &p = signature.AddPoint();
        p.Values[TSignaturePoint::Time] = static_cast<float>(i * kRampStep);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(setpoint);
        fill(p.Values, {{TSignaturePoint::Pos, "eng_posn"}, {TSignaturePoint::Port1, "Ptop_user"},
                        {TSignaturePoint::Port2, "Pbot_user"}, {TSignaturePoint::P1, "P1_isa"}, {TSignaturePoint::P2, "P2_isa"},
                        {TSignaturePoint::Temp, "eng_Tpro"}, {TSignaturePoint::FlowQ, "flow_q"}});
        // Derived from the port pressures just filled, so these two lines must follow fill().
        p.Values[TSignaturePoint::Balance] = (p.Values[TSignaturePoint::Port1] + p.Values[TSignaturePoint::Port2]) / 2;
        p.Values[TSignaturePoint::Thrust] = p.Values[TSignaturePoint::Port1] - p.Values[TSignaturePoint::Port2];
    }
    // Creates the parent folder first; either failure leaves the reason in m_error.
    if (!QDir().mkpath(QFileInfo(path).path()) || !signature.SaveToFile(path)) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool SampleRecordings::writeLog(const QString &path, bool eventLog)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(eventLog, false));
    log.SetTag(m_tag);
    log.SetUnitText(TqnLog::ufLiquidFlow, QStringLiteral("gpm"));
    log.SetUnitText(TqnLog::ufGasFlow, QStringLiteral("scfh"));
    log.SetUnitText(TqnLog::ufProcessPressure, QStringLiteral("psig"));
    log.SetUnitText(TqnLog::ufProcessTemperature, QStringLiteral("F"));
    log.SetUnitText(TqnLog::ufActuatorPressure, QStringLiteral("psi"));
    if (eventLog)
        log.SetEventRate(kLogStep);
    // A fixed start time gives the same timestamps on every run.
    const QDateTime start(QDate(2024, 3, 4), QTime(8, 0));
    const double setpoints[] = {40, 65, 50, 80, 30};
    qint64 seconds = 0;
    for (int i = 0; i < kLogRecords; ++i) {
        // An event log holds three events of 40 records each, an hour apart.
        if (eventLog && i > 0 && i % 40 == 0)
            seconds += 3600;
        // The index depends on the record number, not on the timestamp, so the event log's hour
        // gaps do not change the setpoint sequence: records 0–23 get 40, records 24–47 get 65.
        const double setpoint = setpoints[(i * kLogStep / 120) % 5];
        command(setpoint);
        m_device.process().step(kLogStep);
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(start.addSecs(seconds).toString(QStringLiteral("hh:mm:ss MM/dd/yy")));
        r.Values[TLogRecord::SP] = static_cast<float>(setpoint);
        fill(r.Values, {{TLogRecord::Cmd, "eng_posner"}, {TLogRecord::Pos, "eng_posn"}, {TLogRecord::PV, "P1_isa"},
                        {TLogRecord::Port1, "Ptop_user"}, {TLogRecord::Port2, "Pbot_user"}, {TLogRecord::P1, "P1_isa"},
                        {TLogRecord::P2, "P2_isa"}, {TLogRecord::Temp, "eng_Tpro"}, {TLogRecord::FlowQ, "flow_q"}});
        seconds += kLogStep;
    }
    // The extension passed to SaveToFile follows the kind of log, matching the file names writeAll
    // uses.
    if (!QDir().mkpath(QFileInfo(path).path())
        || !log.SaveToFile(path, eventLog ? QStringLiteral(".evt") : QStringLiteral(".lgr"))) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// The chain stops at the first failure, leaving the later files unwritten.
bool SampleRecordings::writeAll(const QString &folder)
{
    const QDir dir(folder);
    return writeRamp(dir.filePath(QStringLiteral("ramp.ana")), Ramp::OpenAndClose)
           && writeRamp(dir.filePath(QStringLiteral("ramp-open.ana")), Ramp::Opening)
           && writeRamp(dir.filePath(QStringLiteral("ramp-close.ana")), Ramp::Closing)
           && writeLog(dir.filePath(QStringLiteral("data.lgr")), false)
           && writeLog(dir.filePath(QStringLiteral("events.evt")), true);
}
