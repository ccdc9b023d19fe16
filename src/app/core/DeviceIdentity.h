// SPDX-License-Identifier: GPL-2.0-or-later
// Which valve a configuration belongs to: the port and address it answered at and the model,
// serial number and tag it reported.
#pragma once

#include <QString>

/// The device a configuration was read from: where it answered and what it said it is.
struct DeviceIdentity
{
    QString port;     ///< the port name of the connection ("COM3:")
    int address = -1; ///< its Modbus address
    QString model;
    QString serial;
    QString tag;

    bool isEmpty() const { return port.isEmpty() && address < 0 && model.isEmpty() && serial.isEmpty(); }
    /// The same valve: same port and address, same model, and the same serial number when both
    /// are known.
    bool sameDevice(const DeviceIdentity &other) const;
    /// "FV-101 (Nemorak 3, serial 123456, address 3 on COM1:)"; parts that are unknown are left out.
    QString describe() const;
};
