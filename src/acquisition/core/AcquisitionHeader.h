// SPDX-License-Identifier: GPL-2.0-or-later
// The header steps of an upload: what the device tells about the test, its units, the valve
// and the positioner, read through direct register objects before the packets.
//
// Signature (in this order, each only after the previous one succeeded):
//  - test part: MODE_AIR and MODE_TOTAL give the test flags (4 air-to-close, 1 step, 8 gas
//    totaliser) and, with the start/stop choice, the type description;
//  - units: the six unit codes and USR_FLW_STR, then the tag and the six unit texts;
//  - valve data: the 27 slot registers in slot order (EPROM_VER in slot 16), then VER_NUM;
//  - gains on "Nemorak II" and "Nemorak 3" (GAIN_BASIC, GAIN_STATIC, GAIN_ERROR, NULL_OFFSET).
// Logs use the valve data, the units and the gains the same way.
//
// The values go into the file object as each step reads them: a step that fails leaves what
// the earlier steps filled in.
#pragma once

#include <QString>
#include <QStringList>

class TqnLog;
class TqnSignature;

class AcquisitionHeader
{
public:
    /// The registers of the 27 valve data slots in slot order (slot 16 reads EPROM_VER).
    static QStringList ValveDataRegisters();
    /// Models whose positioner gains go into the headers.
    static bool ModelHasGains(const QString &model);
    /// 4 when air-to-close, + 1 for a step test, + 8 when the totaliser works on gas flow.
    static quint16 TestFlags(bool airToClose, bool step, bool gasFlow);
    /// "ATO" or "ATC".
    static QString AirActionText(bool airToClose) { return airToClose ? QStringLiteral("ATC") : QStringLiteral("ATO"); }

    /// Test part: reads MODE_AIR and MODE_TOTAL, sets the flags and the type description from
    /// `step` and whether the test starts above its stop. False when a read failed.
    static bool ReadTestPart(TqnSignature &signature, bool step, double startAt, double stopAt);
    /// Units: reads the six codes and USR_FLW_STR; when all came, stores `tag` and the six
    /// unit texts and answers the UNIT_Pact code in `actuatorUnit`. False when a read failed.
    static bool ReadUnits(TqnSignature &signature, const QString &tag, int *actuatorUnit);
    static bool ReadUnits(TqnLog &log);
    /// Valve data: the 27 slots in order, stopping at the first failed read, then VER_NUM into
    /// slot 16; the answer is the VER_NUM read's.
    static bool ReadValveData(TqnSignature &signature);
    static bool ReadValveData(TqnLog &log);
    /// Gains on the models that have them (all four reads must succeed); other models keep 0.
    static bool ReadGains(TqnSignature &signature, const QString &model);
    static bool ReadGains(TqnLog &log, const QString &model);
};
