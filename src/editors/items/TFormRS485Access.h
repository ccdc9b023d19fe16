// SPDX-License-Identifier: GPL-2.0-or-later
// "RS485 Access": which of the two serial ports may write the device.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormRS485Access : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormRS485Access(QWidget *parent = nullptr);
};
