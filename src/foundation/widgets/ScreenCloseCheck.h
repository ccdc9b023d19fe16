// SPDX-License-Identifier: GPL-2.0-or-later
// The one close check of a screen shown in the main window's work area. Before the main window
// destroys its screen (a page change, Files/Exit, the window's own close) it asks the screen with
// a close event. A screen with a long action under way (a search, a scan, a transfer, a
// calibration, a test) either stops the action and agrees, or refuses with the reason the user
// is shown; it never lets itself be freed while its action still runs on it.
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
};
