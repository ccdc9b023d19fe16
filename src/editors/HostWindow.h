// SPDX-License-Identifier: GPL-2.0-or-later
// What the configuration screens reach in the main window that shows them: its feature bar and
// menu bar (disabled during a transfer), its actions by name, its screen-name properties and
// the messages posted to it. The screens do not know the main window's class; they find it as
// their top-level window named "FormMain". Shown on their own (no main window), every call
// does nothing.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace HostWindow {
/// The main window the screen is shown in; nullptr when none.
QWidget *of(QWidget *screen);
/// Enables or disables the feature bar and the menu bar together.
void setBarsEnabled(QWidget *screen, bool enabled);
/// A main-window action by its object name ("ActionApply"); nullptr when none.
QAction *action(QWidget *screen, const QString &name);
/// Posts one of the system's messages to the main window.
void post(QWidget *screen, int id, const QString &text = {});
/// Sets a screen-name property of the main window ("CfgFileActiveForm"); false when there is
/// no main window with that property.
bool setScreenProperty(QWidget *screen, const char *property, const QString &name);
QString screenProperty(QWidget *screen, const char *property);
/// Opens the main window's help at a context number.
void showHelp(QWidget *screen, int context);
} // namespace HostWindow
