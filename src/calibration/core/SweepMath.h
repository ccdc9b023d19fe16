// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers of the configurator-driven sweeps: drive values by D/A width and air action,
// what a captured point sets, the spread checks and the spans.
//
// Actuator ports: at each drive point the port with the higher count is the one at supply
// pressure (its maximum), the other is vented (its zero); equal counts count as the bottom port
// being high. Spans are psi per count with the supply pressure in psig.
// Position: the first drive closes the valve (its reading is the zero), the second opens it;
// the span is percent of travel per count.
#pragma once

#include <QtGlobal>

namespace SweepMath {

/// Drive values of the actuator sweep: 0, then the D/A full scale (4095 or 65535).
quint16 actuatorDrive(bool sixteenBit, bool secondPass);
/// Drive values of the position sweep: the closed end of travel first. Air-to-open closes at
/// the low drive (690 / 10922), air-to-close at the high one (3420 / 54612).
quint16 positionDrive(bool sixteenBit, bool airToClose, bool secondPass);

struct ActuatorPoints
{
    qint32 zeroTop = 0, maxTop = 0, zeroBottom = 0, maxBottom = 0;
};

/// Stores one drive point's readings: top > bottom sets maxTop and zeroBottom, otherwise
/// maxBottom and zeroTop.
void captureActuator(ActuatorPoints &points, qint32 top, qint32 bottom);

enum class ActuatorSpread { Ok, TopFailed, BottomFailed };
/// Each port's maximum minus zero must be above 4 counts; the top port is checked first.
ActuatorSpread checkActuatorSpread(const ActuatorPoints &points);

/// Supply psig / (max - zero).
double span(double supplyPsig, qint32 zero, qint32 max);

/// |max - zero| must be at least 100 counts.
bool positionSpreadOk(qint32 zero, qint32 max);
/// 100 / (max - zero).
double positionSpan(qint32 zero, qint32 max);

/// The mechanical positioner's close and open drive values: NTJ low 690 / high 3420, other
/// models 10922 / 54612; an air-to-close valve closes at the high value.
void mechanicalDrives(const QString &model, bool airToClose, quint16 &closeValue, quint16 &openValue);

} // namespace SweepMath
