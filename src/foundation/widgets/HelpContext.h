// SPDX-License-Identifier: GPL-2.0-or-later
// The help context of a control: a screen, group or control carries its context number (one of
// HelpTopics) in the property "helpContext"; F1 shows the topic of the nearest context found
// from the focused control outwards through its parents.
#pragma once

class QWidget;

namespace HelpContext {
/// Gives `widget` (and what it holds, unless a child has its own) the context number.
void set(QWidget *widget, int context);
/// The context of `widget` or of its nearest parent that has one; 0 (the contents) when none.
int of(const QWidget *widget);
} // namespace HelpContext
