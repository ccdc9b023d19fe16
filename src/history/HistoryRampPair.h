// SPDX-License-Identifier: GPL-2.0-or-later
// The friction of a valve from two one-way ramp signatures, an opening and a closing one, as
// the friction screen analyses such a pair: half the thrust difference between the rising and
// the falling curve (FrictionAnalysis), "friction_mean" and "friction_max" in the files' thrust
// unit. A single two-way ramp gives the same figures through HistoryFigures::signature.
//
// read() makes the event that records such a pair as one signature: both files, the valve of
// their header, the friction figures. Its uid follows the two contents, so recording the same
// pair again (a second import, a rerun script) stores nothing new.
#pragma once

#include "history/HistoryEvent.h"

#include <QList>
#include <QString>

class TqnSignature;

class HistoryRampPair
{
public:
    /// Empty when either file holds fewer than two points of its direction.
    static QList<HistoryEvent::Figure> figures(const TqnSignature &opening, const TqnSignature &closing);

    /// Reads the ramp files `openingPath` (command rising) and `closingPath` (falling) of one
    /// valve into `event`: kind signature, the tag and firmware of their header, the later of
    /// their times (HistoryFileReader), both files, the friction figures, a summary and the
    /// uid. User, workstation and program are left to the caller. False with a one-line reason
    /// in `error` when a file cannot be read, is a step test, the tags differ or the pair gives
    /// no friction (an opening that does not rise, a closing that does not fall).
    static bool read(const QString &openingPath, const QString &closingPath, HistoryEvent &event, QString &error);
};
