// SPDX-License-Identifier: GPL-2.0-or-later
// Answers the next modal dialog: the pictures of dialogs are taken, and the dialogs closed, from
// inside their own event loop, since the code that opens one waits until it is closed.
#pragma once

#include <functional>

class QWidget;

namespace ModalWatcher {
/// Calls `act` with the next modal dialog shown (other than the one active now) within
/// `timeoutMs`; `act` must close it. Nothing happens when none appears in time.
void onNext(std::function<void(QWidget *dialog)> act, int timeoutMs = 15000);
} // namespace ModalWatcher
