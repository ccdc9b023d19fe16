// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration screens' tests: the network fixture with a simulated device connected at
// address 5 of "COM2:", the editor screens registered, and the configuration in memory
// retrieved from the device when a test asks.
#pragma once

#include "NetworkFixture.h"

#include <QObject>

class EditorsFixture : public NetworkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Connects to a simulated device of the model (tag "FV-9").
    void connectTo(const QString &model);
    /// A configuration in memory retrieved from the device without a screen.
    void retrieveIntoMemory();
    SimDevice &sim() { return *bus->devices().first(); }

    QObject window; ///< stands for the main window in the connect sequence
};
