// SPDX-License-Identifier: GPL-2.0-or-later
// The entries of the calibration screen's list: two groups ("Standard" and "Advanced"), each
// entry with its caption, its tag (the action), the models that see it, whether the valve moves
// (so the user must confirm), and the wizard it opens for a model. Model texts other than
// "Nemorak II" and "Nemorak 3" are "other models".
#pragma once

#include <QList>
#include <QString>

namespace CalibrationList {

enum class Group { Standard, Advanced };

struct Entry
{
    Group group;
    QString caption;
    int tag;
};

/// The entries in screen order (each group's own order); the group switches are not entries.
const QList<Entry> &entries();
/// Whether the entry with the tag is shown for the model.
bool visibleFor(int tag, const QString &model);
/// Whether choosing the entry asks the valve-movement confirmation first.
bool needsConfirmation(int tag);
/// The wizard form name the entry opens for the model; empty for a tag without an action.
QString wizardFor(int tag, const QString &model);
/// The channel the analog entries set before their wizard is created; 0 for the others.
int channelFor(int tag);
/// True for "Nemorak II" and "Nemorak 3", the models that run their calibrations themselves.
bool isSelfCalibrating(const QString &model);

} // namespace CalibrationList
