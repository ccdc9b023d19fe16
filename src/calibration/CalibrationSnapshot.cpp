// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/CalibrationSnapshot.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"

#include <memory>

namespace {
// The value of a register as a direct read gives it; false when the device did not answer.
bool readText(const QString &name, QString &value)
{
    // With no definition in use the type text is empty, so the switch below falls through to a
    // word register.
    TqnDeviceCfg *def = TqnRegister::definitionInUse();
    const QString type = def ? def->GetDataTypeOf(def->FindRegister(name)) : QString();
    std::unique_ptr<TqnRegister> r;
    // The third character of the register's data type text picks the register class: 'F' gives
    // TqnSingle, 'I' TqnInteger and 'S' TqnString. A type shorter than three characters, or any
    // other letter, gives TqnWord.
    switch (type.size() > 2 ? type.at(2).unicode() : 0) {
    case u'F':
        r = std::make_unique<TqnSingle>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    case u'I':
        r = std::make_unique<TqnInteger>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    case u'S':
        r = std::make_unique<TqnString>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    default:
        r = std::make_unique<TqnWord>(nullptr, 0, TqnRegister::kDirect, name);
        break;
    }
    // On a failed read `value` is left as the caller passed it.
    if (!r->Read())
        return false;
    value = r->AsText();
    return true;
}
} // namespace

QStringList CalibrationSnapshot::actuatorConstants()
{
    return {QStringLiteral("ZERO_Ptop"), QStringLiteral("MAX_Ptop"), QStringLiteral("SPAN_Ptop"),
            QStringLiteral("ZERO_Pbot"), QStringLiteral("MAX_Pbot"), QStringLiteral("SPAN_Pbot"),
            QStringLiteral("ACT_CAL_DATE")};
}

QStringList CalibrationSnapshot::positionConstants()
{
    return {QStringLiteral("ZERO_posn"), QStringLiteral("MAX_posn"), QStringLiteral("SPAN_posn"), QStringLiteral("POSN_CAL_DATE")};
}

void CalibrationSnapshot::takeBefore(const QStringList &names)
{
    // The earlier snapshot is dropped even when no definition is in use, so a recordAfter() that
    // follows then records nothing.
    m_before.clear();
    TqnDeviceCfg *def = TqnRegister::definitionInUse();
    if (!def)
        return;
    for (const QString &name : names) {
        const int reg = def->FindRegister(name);
        // Names the definition lacks are skipped, so they never reach the history.
        if (reg < 0)
            continue;
        // The new value stays empty until recordAfter(). A failed read only sets oldKnown to
        // false, and the entry is kept so its after-value can still be recorded.
        HistoryEvent::RegisterChange change{reg, name, QString(), QString(), false};
        change.oldKnown = readText(name, change.oldValue);
        m_before << change;
    }
}

void CalibrationSnapshot::recordAfter(const QString &summary)
{
    QList<HistoryEvent::RegisterChange> changes;
    // Each entry is a copy, so newValue is filled in on the copy and m_before itself is not
    // changed.
    for (HistoryEvent::RegisterChange change : std::as_const(m_before)) {
        // Only constants that can be read afterwards are recorded; one whose after-read fails is
        // dropped even if its before-read worked.
        if (readText(change.name, change.newValue))
            changes << change;
    }
    // Cleared before posting, so a second recordAfter() without a new takeBefore() posts nothing.
    m_before.clear();
    // No event is posted when no constant could be read, or when Pellorin or DeviceCfg is null;
    // the readings are then lost.
    if (!changes.isEmpty() && Pellorin && DeviceCfg)
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kCalibration), *DeviceCfg, changes, *Pellorin, summary);
}
