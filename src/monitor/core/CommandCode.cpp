// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/CommandCode.h"

#include <cmath>

int CommandCode::fromPercent(double percent)
{
    // Example: 50 % gives (50 + 12.5) × 80 = 5000.
    return static_cast<int>(std::lround((percent + 12.5) * 80.0));
}

double CommandCode::toPercent(double code)
{
    // No rounding is applied; 5000 gives 50 %.
    return code / 80.0 - 12.5;
}

std::optional<int> CommandCode::fromProcessValue(double value, double low, double high)
{
    const double span = high - low;
    // A zero or non-finite span would make the division meaningless, so it gives no code. A
    // reversed range (high below low) still gives a code.
    if (!std::isfinite(span) || span == 0 || !std::isfinite(value))
        return std::nullopt;
    return fromPercent((value - low) / span * 100.0);
}

std::optional<int> CommandCode::fromProcessSlider(int position, int resolution, double low, double high)
{
    // The position in counts divided by the resolution gives process units: position 2500 at 10
    // counts per unit is 250.
    const int r = resolution > 0 ? resolution : 1;
    return fromProcessValue(static_cast<double>(position) / r, low, high);
}
