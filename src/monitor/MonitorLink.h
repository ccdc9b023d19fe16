// SPDX-License-Identifier: GPL-2.0-or-later
// What the monitoring screens ask of the main window: the close and ready messages, its feature
// bar, the monitor's view name (MonitorActiveForm) and its help window. The screens reach it by
// its object name and properties; shown on their own (no main window) the calls do nothing and
// the view name is the screen's own.
#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace MonitorLink {
/// The heading row of a monitoring screen: its title in bold and "  &Close" and "X", both posting
/// CloseDeviceScreen; added to the top of `layout`.
void addHeading(QWidget *screen, QVBoxLayout *layout, const QString &title);
/// Posts CloseDeviceScreen (0x80A1) or DeviceScreenReady (0x80A3) to the main window.
void postToMainWindow(QWidget *screen, int id);
void enableFeatureBar(QWidget *screen);
/// The main window's MonitorActiveForm (empty without a main window).
QString monitorActiveForm(QWidget *screen);
/// Sets MonitorActiveForm; the main window sends ShowMonitorView back. False without one.
bool setMonitorActiveForm(QWidget *screen, const QString &name);
/// Opens the help window at a context.
void showHelp(QWidget *screen, int context);
/// Whether the logged-in user may change the setpoint and the position command (rights bit 8,
/// "Setpoint Change"); true where there are no user accounts (a screen shown on its own).
bool setpointChangeAllowed();
/// The device's data folder (created when missing); empty without a context or a device.
QString deviceFolder();
} // namespace MonitorLink
