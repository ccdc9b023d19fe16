// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a device is connected (the context's `Online` flag) and whether it answers, with a
// notice when either changes, so that screens which stay shown across a connect, a disconnect
// or a lost line (an item screen on the configuration files page, the fluid screens) enable
// their device commands as the connection is, not as it was when they were shown.
#pragma once

#include <QObject>
#include <QString>

class OnlineState : public QObject
{
    Q_OBJECT
public:
    /// The one notifier.
    static OnlineState &instance();
    /// Sets the context's flag (when there is a context) and tells the listeners when it changed.
    /// A new connection starts as answering.
    static void set(bool online);
    /// The context's flag (false without a context).
    static bool online();
    /// The connected device stopped (false) or started again (true) answering the polling.
    static void setResponding(bool responding);
    /// Connected and answering: the device commands can reach it.
    static bool available();
    /// Why the device commands are disabled ("No device is connected." or "The device does not
    /// answer (NO RESPONSE)."); empty while they can reach the device.
    static QString unavailableReason();

signals:
    /// `available` is available(): the connection or its answering changed.
    void changed(bool available);

private:
    OnlineState() = default;
    bool m_responding = true;
};
