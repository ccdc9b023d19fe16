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
constexpr double kRampStep = 0.5; // seconds
// A log record every 5 s for 10 minutes, the setpoint changed every 2 minutes.
constexpr int kLogRecords = 120;
constexpr int kLogStep = 5; // seconds
} // namespace

SampleRecordings::SampleRecordings(const QString &root, const QString &tag)
    : m_root(root), m_tag(tag)
{
}

bool SampleRecordings::load()
{
    SimDeviceSpec spec;
    spec.tag = m_tag;
    const QString definitions = m_root + QStringLiteral("/Definitions/");
    spec.version = SimSetup::defaultVersion(spec.model, definitions, TqnPellorin(m_root + QStringLiteral("/Bin")).SupportedVersions);
    if (!m_device.load(definitions, m_root + QStringLiteral("/Templates/Standard/"), spec, &m_error))
        return false;
    RegisterMemory &memory = m_device.memory();
    memory.setNumber(QStringLiteral("MODE_BASE"), 1);
    memory.setNumber(QStringLiteral("MODE_CMD_SRC"), 1);
    m_device.process().setNoise(0.3);
    m_device.process().reset();
    return true;
}

double SampleRecordings::value(const char *name) const { return m_device.memory().number(QLatin1String(name)); }

void SampleRecordings::command(double percent)
{
    m_device.memory().setNumber(QStringLiteral("NORM_DIG_CMD"), (percent + 12.5) * 80.0);
}

bool SampleRecordings::writeRamp(const QString &path, Ramp ramp)
{
    const bool opening = ramp != Ramp::Closing;
    command(opening ? 0 : 100);
    m_device.process().step(20); // settled at the start
    TqnSignature signature;
    signature.SetDescription(TqnSignature::TypeDescription(false, !opening, false));
    signature.SetTag(m_tag);
    signature.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    signature.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    signature.SetUnitText(TqnSignature::ufLiquidFlow, QStringLiteral("gpm"));
    signature.SetUnitText(TqnSignature::ufProcessPressure, QStringLiteral("psig"));
    signature.SetUnitText(TqnSignature::ufProcessTemperature, QStringLiteral("F"));
    const int samples = ramp == Ramp::OpenAndClose ? 2 * kRampSamples - 1 : kRampSamples;
    for (int i = 0; i < samples; ++i) {
        const double travel = 100.0 * (i < kRampSamples ? i : samples - 1 - i) / (kRampSamples - 1);
        const double setpoint = opening ? travel : 100.0 - travel;
        command(setpoint);
        m_device.process().step(kRampStep);
        TSignaturePoint &p = signature.AddPoint();
        p.Values[TSignaturePoint::Time] = static_cast<float>(i * kRampStep);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(setpoint);
        p.Values[TSignaturePoint::Pos] = static_cast<float>(value("eng_posn"));
        p.Values[TSignaturePoint::Port1] = static_cast<float>(value("Ptop_user"));
        p.Values[TSignaturePoint::Port2] = static_cast<float>(value("Pbot_user"));
        p.Values[TSignaturePoint::P1] = static_cast<float>(value("P1_isa"));
        p.Values[TSignaturePoint::P2] = static_cast<float>(value("P2_isa"));
        p.Values[TSignaturePoint::Temp] = static_cast<float>(value("eng_Tpro"));
        p.Values[TSignaturePoint::FlowQ] = static_cast<float>(value("flow_q"));
        p.Values[TSignaturePoint::Balance] = (p.Values[TSignaturePoint::Port1] + p.Values[TSignaturePoint::Port2]) / 2;
        p.Values[TSignaturePoint::Thrust] = p.Values[TSignaturePoint::Port1] - p.Values[TSignaturePoint::Port2];
    }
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
    const QDateTime start(QDate(2024, 3, 4), QTime(8, 0));
    const double setpoints[] = {40, 65, 50, 80, 30};
    qint64 seconds = 0;
    for (int i = 0; i < kLogRecords; ++i) {
        // An event log holds three events of 40 records each, an hour apart.
        if (eventLog && i > 0 && i % 40 == 0)
            seconds += 3600;
        const double setpoint = setpoints[(i * kLogStep / 120) % 5];
        command(setpoint);
        m_device.process().step(kLogStep);
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(start.addSecs(seconds).toString(QStringLiteral("hh:mm:ss MM/dd/yy")));
        r.Values[TLogRecord::SP] = static_cast<float>(setpoint);
        r.Values[TLogRecord::Cmd] = static_cast<float>(value("eng_posner"));
        r.Values[TLogRecord::Pos] = static_cast<float>(value("eng_posn"));
        r.Values[TLogRecord::PV] = static_cast<float>(value("P1_isa"));
        r.Values[TLogRecord::Port1] = static_cast<float>(value("Ptop_user"));
        r.Values[TLogRecord::Port2] = static_cast<float>(value("Pbot_user"));
        r.Values[TLogRecord::P1] = static_cast<float>(value("P1_isa"));
        r.Values[TLogRecord::P2] = static_cast<float>(value("P2_isa"));
        r.Values[TLogRecord::Temp] = static_cast<float>(value("eng_Tpro"));
        r.Values[TLogRecord::FlowQ] = static_cast<float>(value("flow_q"));
        seconds += kLogStep;
    }
    if (!QDir().mkpath(QFileInfo(path).path())
        || !log.SaveToFile(path, eventLog ? QStringLiteral(".evt") : QStringLiteral(".lgr"))) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool SampleRecordings::writeAll(const QString &folder)
{
    const QDir dir(folder);
    return writeRamp(dir.filePath(QStringLiteral("ramp.ana")), Ramp::OpenAndClose)
           && writeRamp(dir.filePath(QStringLiteral("ramp-open.ana")), Ramp::Opening)
           && writeRamp(dir.filePath(QStringLiteral("ramp-close.ana")), Ramp::Closing)
           && writeLog(dir.filePath(QStringLiteral("data.lgr")), false)
           && writeLog(dir.filePath(QStringLiteral("events.evt")), true);
}
