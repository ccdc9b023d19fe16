// SPDX-License-Identifier: GPL-2.0-or-later
// What the work area shows for a screen name this build does not have: the registry's message,
// with the "X" of every device screen as the way back (it posts CloseDeviceScreen to `host`).
#pragma once

#include <QWidget>

class UnknownScreen : public QWidget
{
    Q_OBJECT
public:
    UnknownScreen(const QString &name, QObject *host, QWidget *parent);
};
