// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/CalibrationList.h"

namespace CalibrationList {

namespace {
// Model texts are compared exactly, so any other spelling counts as another model.
const QString kII = QStringLiteral("Nemorak II");
const QString k3 = QStringLiteral("Nemorak 3");
const QString kNT = QStringLiteral("Nemorak NT");
} // namespace

const QList<Entry> &entries()
{
    // Built once on the first call as a function-local static and returned by reference; the list
    // follows screen order, so tags are not sorted.
    static const QList<Entry> kEntries = {
        {Group::Standard, QStringLiteral("Actuator"), 0},
        {Group::Standard, QStringLiteral("Analog Input #1"), 1},
        {Group::Standard, QStringLiteral("Analog Input #2"), 2},
        {Group::Standard, QStringLiteral("Analog Output #1"), 3},
        {Group::Standard, QStringLiteral("Analog Output #2"), 4},
        {Group::Standard, QStringLiteral("Analog Output"), 10},
        {Group::Standard, QStringLiteral("Process Transducers"), 5},
        {Group::Standard, QStringLiteral("Stroke"), 6},
        {Group::Standard, QStringLiteral("Position Sensor"), 8},
        {Group::Standard, QStringLiteral("Quick Calibration"), 12},
        {Group::Advanced, QStringLiteral("Mechanical Positioner"), 11},
        {Group::Advanced, QStringLiteral("Positioner Command"), 9},
        {Group::Advanced, QStringLiteral("Thermocouple"), 7},
    };
    return kEntries;
}

bool isSelfCalibrating(const QString &model) { return model == kII || model == k3; }

bool visibleFor(int tag, const QString &model)
{
    // Tags 3, 4 and 6 show only for models isSelfCalibrating accepts, tags 8 to 11 only for the
    // others, and tag 12 only for k3. Other tags from 0 to 12 show for every model, and tags
    // outside that range never show; for example, tag 5 is visible for any model and tag 13 for
    // none.
    switch (tag) {
    case 3:
    case 4:
    case 6:
        return isSelfCalibrating(model);
    case 8:
    case 9:
    case 10:
    case 11:
        return !isSelfCalibrating(model);
    case 12:
        return model == k3;
    default:
        return tag >= 0 && tag <= 12;
    }
}

bool needsConfirmation(int tag)
{
    // The six listed tags ask for confirmation; every other tag, unknown ones included, does not.
    switch (tag) {
    case 0:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

QString wizardFor(int tag, const QString &model)
{
    // Tag 0 picks among three forms: one for self-calibrating models, one for kNT and one for the
    // rest. Tags 8 and 9 likewise split on kNT.
    switch (tag) {
    case 0:
        if (isSelfCalibrating(model))
            return QStringLiteral("FormActCal");
        return model == kNT ? QStringLiteral("FormNTActCal") : QStringLiteral("FormSP1ActCal");
    case 1:
    case 2:
        return QStringLiteral("FormCalAI");
    case 3:
    case 4:
    case 10:
        return QStringLiteral("FormCalAO");
    case 5:
        return QStringLiteral("FormSelectCal");
    case 6:
        return QStringLiteral("FormStrokeCal");
    case 7:
        return QStringLiteral("FormCalThermo");
    case 8:
        return model == kNT ? QStringLiteral("FormNTCalPosnSens") : QStringLiteral("FormCalPosnSens");
    case 9:
        return model == kNT ? QStringLiteral("FormNTCalSP1IP") : QStringLiteral("FormCalSP1IP");
    case 11:
        return QStringLiteral("FormCalMechPosnr");
    case 12:
        return QStringLiteral("FormQuickCal");
    default:
        return {};
    }
}

int channelFor(int tag)
{
    // The "#1" entries give channel 1, and the "#2" entries and tag 10 give channel 2.
    switch (tag) {
    case 1:
    case 3:
        return 1;
    case 2:
    case 4:
    case 10:
        return 2;
    default:
        return 0;
    }
}

} // namespace CalibrationList
