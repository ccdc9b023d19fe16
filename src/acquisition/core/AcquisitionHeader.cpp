// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/core/AcquisitionHeader.h"

#include "device/CountRegister.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <memory>

namespace {
// VER_NUM is written into slot 16 after the slot loop, replacing the EPROM_VER text the loop
// stored there.
constexpr int kVersionSlot = 16;
constexpr int kGainCount = 4;

// Each call builds a throwaway direct register with no owner, so every call is its own device
// read; `value` keeps its old contents when the read fails.
bool readWord(const QString &name, int &value)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
    if (!r.Read())
        return false;
    value = r.Value;
    return true;
}

// Trimmed, so any padding around the device's text does not reach the file.
bool readText(const QString &name, QString &value)
{
    TqnString r(nullptr, 0, TqnRegister::kDirect, name);
    if (!r.Read())
        return false;
    value = r.Value.trimmed();
    return true;
}

/// The six unit texts in file order (liquid, gas, process pressure, temperature, actuator,
/// atmospheric) and the actuator unit code; false when a read failed.
bool readUnitTexts(QString (&texts)[6], int &actuatorUnit)
{
    // Codes are read in register order, with temperature last, but stored in file order, where
    // temperature comes fourth and actuator fifth. USR_FLW_STR only feeds the two flow labels.
    // Nothing is written to `texts` unless all seven reads succeed.
    int q = 0, w = 0, ppro = 0, pact = 0, patmos = 0, tpro = 0;
    QString user;
    // read in this order: the liquid and gas flow codes, process, actuator and atmospheric
    // pressure, temperature, then the user flow unit text
    if (!readWord(QStringLiteral("UNIT_flow_q"), q) || !readWord(QStringLiteral("UNIT_flow_w"), w)
        || !readWord(QStringLiteral("UNIT_Ppro"), ppro) || !readWord(QStringLiteral("UNIT_Pact"), pact)
        || !readWord(QStringLiteral("UNIT_Patmos"), patmos) || !readWord(QStringLiteral("UNIT_Tpro"), tpro)
        || !readText(QStringLiteral("USR_FLW_STR"), user))
        return false;
    texts[0] = TqnDeviceDef::UnitLabel(QStringLiteral("FLOWQ"), q, user);
    texts[1] = TqnDeviceDef::UnitLabel(QStringLiteral("FLOWW"), w, user);
    texts[2] = TqnDeviceDef::UnitLabel(QStringLiteral("PPRO"), ppro, QString());
    texts[3] = TqnDeviceDef::UnitLabel(QStringLiteral("TPRO"), tpro, QString());
    texts[4] = TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), pact, QString());
    texts[5] = TqnDeviceDef::UnitLabel(QStringLiteral("PATMOS"), patmos, QString());
    actuatorUnit = pact;
    return true;
}

template <typename T>
void storeUnits(T &file, const QString (&texts)[6])
{
    for (int u = 0; u < 6; ++u)
        file.SetUnitText(static_cast<typename T::UnitField>(u), texts[u]);
}

template <typename T>
bool readValveSlots(T &file)
{
    const QStringList names = AcquisitionHeader::ValveDataRegisters();
    // The first failed read ends the loop, and it does not fail the step. For example, if slot 5
    // fails, slots 5 to 26 keep whatever the file held, and the answer still depends only on
    // VER_NUM.
    for (int slot = 0; slot < names.size(); ++slot) {
        QString text;
        if (!readText(names[slot], text))
            break;
        // Texts longer than the file's slot size are cut to it.
        file.SetValveData(slot, text.left(T::kValveSlotSize));
    }
    QString version;
    if (!readText(QStringLiteral("VER_NUM"), version))
        return false;
    file.SetValveData(kVersionSlot, version.left(T::kValveSlotSize));
    return true;
}

template <typename T>
bool readGainValues(T &file, const QString &model)
{
    // Other models succeed with no reads and leave the file's gains as they were.
    if (!AcquisitionHeader::ModelHasGains(model))
        return true;
    // Each gain is read as its definition types it: the error gain runs to 65535, which a
    // signed read would turn negative in the file.
    const char *names[kGainCount] = {"GAIN_BASIC", "GAIN_STATIC", "GAIN_ERROR", "NULL_OFFSET"};
    qint32 values[kGainCount] = {};
    for (int i = 0; i < kGainCount; ++i) {
        // The definition picks the register type, which keeps GAIN_ERROR unsigned, and unique_ptr
        // frees it on the early return too.
        std::unique_ptr<TqnRegister> r(
            CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, QString::fromLatin1(names[i])));
        if (!r->Read())
            return false;
        values[i] = CountRegister::value(r.get());
    }
    // Reached only when all four reads worked, so a failure partway through leaves the file's
    // gains untouched.
    file.SetGains(values[0], values[1], values[2], values[3]);
    return true;
}
} // namespace

QStringList AcquisitionHeader::ValveDataRegisters()
{
    return {QStringLiteral("TRIM_NUMBER"), QStringLiteral("TRIM_CHAR"),   QStringLiteral("TRIM_TYPE"),
            QStringLiteral("PRESS_CLASS"), QStringLiteral("VALVE_MODEL"), QStringLiteral("FLOW_DIR"),
            QStringLiteral("BODY_SIZE"),   QStringLiteral("BODY_MAT"),    QStringLiteral("PACK_STYLE"),
            QStringLiteral("PACKING"),     QStringLiteral("GASKET_MAT"),  QStringLiteral("ACT_SIZE"),
            QStringLiteral("SPRING"),      QStringLiteral("SPRING_TYPE"), QStringLiteral("AIR_ACTION"),
            QStringLiteral("ELEC_SER_NUM"), QStringLiteral("EPROM_VER"),  QStringLiteral("SENSOR_RAT"),
            QStringLiteral("SENSOR_DRWN"), QStringLiteral("P1_SER_NUM"),  QStringLiteral("P2_SER_NUM"),
            QStringLiteral("P1_CAL_DATE"), QStringLiteral("P2_CAL_DATE"), QStringLiteral("MISC_DATA1"),
            QStringLiteral("MISC_DATA2"),  QStringLiteral("MISC_DATA3"),  QStringLiteral("FLUID_NAME")};
}

bool AcquisitionHeader::ModelHasGains(const QString &model)
{
    return model == QStringLiteral("Nemorak II") || model == QStringLiteral("Nemorak 3");
}

quint16 AcquisitionHeader::TestFlags(bool airToClose, bool step, bool gasFlow)
{
    // The three flags are separate bits, so the sum never carries. For example, an air-to-close
    // step test on gas gives 4 + 1 + 8 = 13, and an air-to-open ramp on liquid gives 0.
    return static_cast<quint16>((airToClose ? 4 : 0) + (step ? 1 : 0) + (gasFlow ? 8 : 0));
}

bool AcquisitionHeader::ReadTestPart(TqnSignature &signature, bool step, double startAt, double stopAt)
{
    int air = 0, total = 0;
    if (!readWord(QStringLiteral("MODE_AIR"), air) || !readWord(QStringLiteral("MODE_TOTAL"), total))
        return false;
    // Flags and description are set only after both reads succeeded; any nonzero MODE_AIR counts
    // as air-to-close.
    signature.SetTestFlags(TestFlags(air != 0, step, total != 0));
    signature.SetDescription(TqnSignature::TypeDescription(step, startAt > stopAt, air != 0));
    return true;
}

bool AcquisitionHeader::ReadUnits(TqnSignature &signature, const QString &tag, int *actuatorUnit)
{
    QString texts[6];
    int pact = 0;
    if (!readUnitTexts(texts, pact))
        return false;
    // The tag is stored only once every unit read has succeeded, and `actuatorUnit` may be null
    // when the caller does not need the code.
    signature.SetTag(tag);
    storeUnits(signature, texts);
    if (actuatorUnit)
        *actuatorUnit = pact;
    return true;
}

bool AcquisitionHeader::ReadUnits(TqnLog &log)
{
    QString texts[6];
    int pact = 0;
    if (!readUnitTexts(texts, pact))
        return false;
    storeUnits(log, texts);
    return true;
}

// These overloads forward to the shared templates, one pair for each file type.
bool AcquisitionHeader::ReadValveData(TqnSignature &signature) { return readValveSlots(signature); }
bool AcquisitionHeader::ReadValveData(TqnLog &log) { return readValveSlots(log); }
bool AcquisitionHeader::ReadGains(TqnSignature &signature, const QString &model) { return readGainValues(signature, model); }
bool AcquisitionHeader::ReadGains(TqnLog &log, const QString &model) { return readGainValues(log, model); }
