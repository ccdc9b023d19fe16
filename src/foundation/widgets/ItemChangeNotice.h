// SPDX-License-Identifier: GPL-2.0-or-later
// How a configuration item screen tells the configuration files screen that hosts it that one of
// its values changed in ConfigInMemory. The host binds each item screen it embeds to the item it
// shows (index and list); raise() posts ItemChanged (0x8086) with that index and list to the
// host, which marks the item yellow. The item screens live in screen libraries that do not know
// the host's class; both meet here.
//
// The binding belongs to the item screen, not to the host's current choice: an item screen that
// stores a value while it is being replaced (a field losing the focus as it is hidden) marks its
// own item, not the one chosen next.
#pragma once

class QWidget;

namespace ItemChangeNotice {
/// Binds `itemScreen` to item `index` of list `list` of `host`.
void bind(QWidget *itemScreen, QWidget *host, int index, int list);
/// Posts ItemChanged for the bound item screen that is `widget` or holds it. Nothing when there
/// is none (a screen shown on its own).
void raise(QWidget *widget);
} // namespace ItemChangeNotice
