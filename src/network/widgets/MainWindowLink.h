// SPDX-License-Identifier: GPL-2.0-or-later
// What the network and connection screens change in the main window: its connection label,
// its Connect and Disconnect actions, the Network page and the user's rights. The screens do
// not know the main window's class (it lives above them); they reach it through its objects'
// names and its invokable operations. Without a main window (a screen shown on its own) every
// call does nothing.
#pragma once

#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace MainWindowLink {
/// The connection label's text ("ONLINE - FV-101", "OFFLINE"), in its normal colours.
void setConnectionLabel(QWidget *screen, const QString &text);
/// The window side of a connection that ended or never came about: label "OFFLINE", device
/// commands disabled, the Network page for a user with its right.
void showOffline(QWidget *screen);
/// Ends the connection the way a port removal does (queue, health reader, live configuration,
/// port, then the window side). Without a main window only the device side is done.
void endConnection(QWidget *screen);
/// Shows an error dialog over the main window; false (nothing shown) without one.
bool showError(QWidget *screen, const QString &text);
/// Enables or disables a main-window action by its name ("ActionConnect").
void setActionEnabled(QWidget *screen, const QString &actionName, bool enabled);
/// Whether a main-window action is enabled (false when there is none).
bool actionEnabled(QWidget *screen, const QString &actionName);
void setNetworkPageEnabled(QWidget *screen, bool enabled);
/// ApplyUserRights with the logged-in user's rights.
void applyUserRights(QWidget *screen);
void disableDeviceCommands(QWidget *screen);
/// The main window as a receiver of the health reader's alarm messages (nullptr when none).
QWidget *mainWindow(QWidget *screen);
/// Enables or disables the feature bar and the menu bar together (a screen that must not be
/// left while it works).
void setBarsEnabled(QWidget *screen, bool enabled);
/// The filter index (1 to 6) the main window's Save As dialog starts with; the main window
/// goes back to 1 when the screen is replaced.
void setSaveAsFilterIndex(QWidget *screen, int index);
/// The heading row of a device screen: its title in bold, then the "  &Close" label and the "X"
/// button (object names "CloseLabel" and "CloseButton"), both calling `close`; added to the top
/// of `layout`.
void addHeading(QWidget *screen, QVBoxLayout *layout, const QString &title, const std::function<void()> &close);
/// Posts one of the system's messages (CloseDeviceScreen, DeviceScreenReady ...) to the main window.
void post(QWidget *screen, int id);
} // namespace MainWindowLink
