// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a device is connected (the context's `Online` flag), with a notice when that changes,
// so that screens which stay shown across a connect or a disconnect (an item screen on the
// configuration files page, the fluid screens) enable their device commands as the connection
// is, not as it was when they were shown.
#pragma once

#include <QObject>

class OnlineState : public QObject
{
    Q_OBJECT
public:
    /// The one notifier.
    static OnlineState &instance();
    /// Sets the context's flag (when there is a context) and tells the listeners when it changed.
    static void set(bool online);
    /// The context's flag (false without a context).
    static bool online();

signals:
    void changed(bool online);

private:
    OnlineState() = default;
};
