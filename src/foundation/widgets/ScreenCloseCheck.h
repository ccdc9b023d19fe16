// SPDX-License-Identifier: GPL-2.0-or-later
// The one close check of a screen shown in the main window's work area. Before the main window
// destroys its screen (a page change, Files/Exit, the window's own close) it asks the screen with
// a close event. A screen with a long action under way (a search, a scan, a transfer, a
// calibration, a test) either stops the action and agrees, or refuses with the reason the user
// is shown; it never lets itself be freed while its action still runs on it.
//
// When nobody can be asked (the program is ending for a signal) the main window first tells the
// screen to stop: a screen with a long action, or a part of it (an item screen inside the
// configuration screen), offers the slot `stopAction()`, which does what its Stop or Abort does
// (a device-run calibration or tuning is aborted on the device, a test is stopped, an upload
// or download ends before its next packet or row) without asking anything; the close checks of
// the screen and of those parts then agree once the action has ended and restored what it
// changed.
#pragma once

#include <QString>

class QCloseEvent;
class QWidget;

class ScreenCloseCheck
{
public:
    /// Asks the screen whether it may close. False when it refused; `reason` then gets the text
    /// it gave (empty when it gave none).
    static bool ask(QWidget *screen, QString *reason = nullptr);
    /// For a screen's closeEvent: refuses the close and records why.
    static void refuse(QCloseEvent *event, QWidget *screen, const QString &reason);
    /// Tells the screen and every part of it with a `stopAction()` slot to stop at once.
    static void stop(QWidget *screen);
    /// After stop(): true once the screen and every part of it with a `stopAction()` slot agree
    /// to close.
    static bool stopped(QWidget *screen);
};
