// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/MonitorRules.h"

#include <cmath>
#include <limits>

bool MonitorRules::processKind(int pvSource, ProcessKind &kind)
{
    // The kind is reset first, so an unknown source returns false with a default kind.
    kind = ProcessKind();
    switch (pvSource) {
    case 1:
        // Each case fills the kind in ProcessKind's member order. Only sources 1 and 6 set the
        // flag, only source 5 gives the second name, and only source 7 gives the last one.
        kind = {QStringLiteral("FS_PV_FLOW_Q"), {}, QStringLiteral("UNIT_flow_q"), QStringLiteral("FLOWQ"), true, {}};
        return true;
    case 2:
        kind = {QStringLiteral("FS_PV_P1"), {}, QStringLiteral("UNIT_Ppro"), QStringLiteral("PPRO"), false, {}};
        return true;
    case 3:
        kind = {QStringLiteral("FS_PV_P2"), {}, QStringLiteral("UNIT_Ppro"), QStringLiteral("PPRO"), false, {}};
        return true;
    case 4:
        kind = {QStringLiteral("FS_PV_DP"), {}, QStringLiteral("UNIT_Ppro"), QStringLiteral("PPRO"), false, {}};
        return true;
    case 5:
        kind = {QStringLiteral("FS_PV_TEMP"), QStringLiteral("OFF_PV_TEMP"), QStringLiteral("UNIT_Tpro"),
                QStringLiteral("TPRO"), false, {}};
        return true;
    case 6:
        kind = {QStringLiteral("FS_PV_FLOW_W"), {}, QStringLiteral("UNIT_flow_w"), QStringLiteral("FLOWW"), true, {}};
        return true;
    case 7:
        kind = {QStringLiteral("FS_PV_AUX"), {}, {}, {}, false, QStringLiteral("MISC_DATA1")};
        return true;
    default:
        return false;
    }
}

namespace {
// Truncation toward zero, kept inside the int range.
int truncated(double v)
{
    // Not-a-number and infinities give 0, and values outside the int range stop at its limits;
    // -2.7 gives -2.
    if (!std::isfinite(v))
        return 0;
    if (v >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(v));
}
} // namespace

MonitorRules::ProcessScale MonitorRules::processScale(double full, double low, int resolution)
{
    ProcessScale s;
    s.min = low;
    s.max = full;
    // The step is a tenth of the span and the small step a twentieth: from 0 to 100 they are 10
    // and 5. With a resolution of 10, the slider runs from 0 to 1000 counts.
    s.step = (full - low) / 10.0;
    s.smallStep = (full - low) / 20.0;
    s.sliderMin = truncated(low * resolution);
    s.sliderMax = truncated(full * resolution);
    return s;
}

MonitorRules::SliderEnabling MonitorRules::sliderEnabling(int commandSource, int mode)
{
    SliderEnabling e;
    // Only command source 1 enables anything. Modes 0, 1 and 2 set `applies`, and modes 1 and 2
    // also enable the position or the process slider; other modes enable nothing.
    if (commandSource != 1)
        return e;
    switch (mode) {
    case 0:
        e.applies = true;
        break;
    case 1:
        e.applies = true;
        e.position = true;
        break;
    case 2:
        e.applies = true;
        e.process = true;
        break;
    default:
        break;
    }
    return e;
}

void MonitorRules::rescaleSlider(int oldResolution, int newResolution, int &maximum, int &position)
{
    // A resolution of zero or less leaves both values untouched.
    if (oldResolution <= 0 || newResolution <= 0)
        return;
    // The maximum is scaled in floating point: 1000 at 10 counts per unit becomes 10000 at 100.
    maximum = truncated(static_cast<double>(newResolution) * (static_cast<double>(maximum) / oldResolution));
    position = truncated(static_cast<double>(newResolution) * (position / oldResolution));
}

MonitorRules::Elapsed MonitorRules::elapsed(double seconds)
{
    Elapsed e;
    // A non-finite or negative time gives the default Elapsed.
    if (!std::isfinite(seconds) || seconds < 0)
        return e;
    // The fraction is dropped: 90061.5 s gives 1 day, 1 hour, 1 minute and 1 second.
    const qint64 s = static_cast<qint64>(seconds);
    e.days = s / 86400;
    e.hours = static_cast<int>((s % 86400) / 3600);
    e.minutes = static_cast<int>((s % 3600) / 60);
    e.seconds = static_cast<int>(s % 60);
    return e;
}

unsigned MonitorRules::meterColor(int colorNumber, unsigned (*systemColor)(int index))
{
    const auto n = static_cast<quint32>(colorNumber);
    // A top byte of 0xFF marks a system colour, whose index is the low byte. Without a callback it
    // gives opaque grey 0xFFC0C0C0.
    if ((n >> 24) == 0xFF)
        return systemColor ? systemColor(static_cast<int>(n & 0xFF)) : 0xFFC0C0C0u;
    const unsigned r = n & 0xFF, g = (n >> 8) & 0xFF, b = (n >> 16) & 0xFF;
    // The blue and red bytes swap and the colour is made opaque: 0x000080 becomes 0xFF800000.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

int MonitorRules::colorNumber(unsigned argb)
{
    // The inverse of meterColor for plain colours, with alpha dropped: 0xFF800000 gives 0x000080.
    const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<int>(r | (g << 8) | (b << 16));
}
