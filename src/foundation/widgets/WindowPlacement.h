// SPDX-License-Identifier: GPL-2.0-or-later
// Secondary windows of both programs open centred on their parent window, at a size that
// shows their content (at least their size hint, at most the screen's available area).
#pragma once

#include <QSize>

class QWidget;

namespace WindowPlacement {
/// Room left on the screen for a window's frame and title bar: a window is at most the screen's
/// available size less this.
inline constexpr QSize kFrameRoom(16, 48);

/// Resizes `window` to the larger of `preferred`, its size hint and a size it gave itself
/// (within the screen) and centres it on `parent`'s window (on the screen when there is none).
void centreOnParent(QWidget *window, QWidget *parent, const QSize &preferred = QSize());
} // namespace WindowPlacement
