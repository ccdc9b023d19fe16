// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/core/HealthPollerPause.h"

#include "device/TqnRegister.h"
#include "device/TqnWord.h"
#include "network/NetworkGlobals.h"
#include "network/TqnHealthStatusReader.h"

namespace HealthPollerPause {

namespace {
void setMode(quint8 mode)
{
    if (!HealthReader)
        return;
    for (TqnWord *w : {HealthReader->AlarmMask, HealthReader->AlarmSource, HealthReader->HardwareStatus,
                       HealthReader->SensorStatus, HealthReader->AlertStatus}) {
        if (w)
            w->PollMode = mode;
    }
}
} // namespace

bool pause()
{
    if (!HealthReader)
        return false;
    setMode(TqnRegister::kDirect);
    return true;
}

void resume() { setMode(TqnRegister::kPolled); }

bool paused()
{
    return HealthReader && HealthReader->AlarmMask && HealthReader->AlarmMask->PollMode == TqnRegister::kDirect;
}

} // namespace HealthPollerPause
