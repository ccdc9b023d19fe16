// SPDX-License-Identifier: GPL-2.0-or-later
// Pauses the background health poller while a screen needs the kernel queue's cycles to
// itself: the health status reader's registers stay in the queue but are not read (so no alarm
// evaluation runs) until resume() gives them back their polled mode.
#pragma once

namespace HealthPollerPause {

/// Pauses the reader that exists now; false when there is none.
bool pause();
/// Resumes the reader that exists now (a reader created meanwhile was never paused).
void resume();
bool paused();

} // namespace HealthPollerPause
