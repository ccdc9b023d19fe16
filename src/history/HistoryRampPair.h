// SPDX-License-Identifier: GPL-2.0-or-later
// The friction of a valve from two one-way ramp signatures, an opening and a closing one, as
// the friction screen analyses such a pair: half the thrust difference between the rising and
// the falling curve (FrictionAnalysis), "friction_mean" and "friction_max" in the files' thrust
// unit. A single two-way ramp gives the same figures through HistoryFigures::signature.
#pragma once

#include "history/HistoryEvent.h"

#include <QList>

class TqnSignature;

class HistoryRampPair
{
public:
    /// Empty when either file holds fewer than two points of its direction.
    static QList<HistoryEvent::Figure> figures(const TqnSignature &opening, const TqnSignature &closing);
};
