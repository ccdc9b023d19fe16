// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormRateLimits.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

TFormRateLimits::TFormRateLimits(QWidget *parent) : ItemScreen(u"FormRateLimits"_s, u" Stroke Rate Limits"_s, parent)
{
    ItemGroup *g = addGroup(u"Rate Limits"_s, HelpTopics::kStrokeRateLimits);
    // One format serves both rates: -20 ... 100000 %/min with one decimal.
    const NumberFormat rate = NumberFormat::fixed(-20, 100000, 1);
    addNumber(g, u"STRK_RATE_OPEN"_s, u"Opening rate"_s, u"%/min"_s, rate,
              u"How fast may the closure member open at most?"_s);
    addNumber(g, u"STRK_RATE_CLOSE"_s, u"Closing rate"_s, u"%/min"_s, rate,
              u"How fast may the closure member close at most?"_s);
    // The checkbox stands for bit 4096 (2^12) of "ALERT_MASK". Other bits of the same register
    // belong to other screens, such as bit 256 on the stroke limits screen.
    addBit(g, u"ALERT_MASK"_s, 4096, u"Enable"_s, u"Should the device alert when a rate limit holds the closure member back?"_s);
}
