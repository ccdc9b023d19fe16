// SPDX-License-Identifier: GPL-2.0-or-later
// Identification of the device at an address: which model it is, which firmware it runs, its
// tag, and which definition file describes it. Used by install, search and connect, and by the
// command-line tool.
//
// Identify(address): the model is read at 1354; a text containing "Nemo" means the device keeps
// its identity at 1250 (version), 1266 (tag) and 1354 (model); otherwise at 600, 616 and 704.
// The tag is read, then ReadIdentity reads the version, checks it against the supported
// versions (a number of at most 0.21 becomes "00.21"; a version with a lower-case "c" is taken
// as it is), reads the model and loads the definition "<model> <version>r" into the live
// configuration. Outcome() tells the caller why an identification did not succeed.
#pragma once

#include <QString>

class TqnDeviceCfg;
class TqnModbusPort;
class TqnPellorin;

class DeviceIdentifier
{
public:
    enum class Outcome {
        Identified,        ///< model, version and tag read; definition loaded
        NoAnswer,          ///< a read of the identity failed (no device, or no valid answer)
        Unsupported,       ///< the firmware version is not supported (DefinitionFile empty)
        MissingDefinition, ///< supported version, but its definition file is missing
    };

    /// Works on the port and the live configuration given; folders and supported versions come
    /// from the context. All three must outlive the identifier.
    DeviceIdentifier(TqnModbusPort &port, TqnDeviceCfg &live, const TqnPellorin &context);

    /// Lets the port take the device address and the register types from the live
    /// configuration, as every transaction of the configurator does.
    static void bindPort(TqnModbusPort &port, TqnDeviceCfg &live);

    /// Identifies the device at `address` (opening the port if it is closed). True when the
    /// identity was read: then the live configuration's TagName is set, and DefinitionFile is
    /// the loaded definition or empty for an unsupported version. False when a read failed or
    /// the definition file is missing.
    bool Identify(int address);
    /// The version, model and definition steps of Identify (the identity registers chosen).
    bool ReadIdentity();

    Outcome outcome() const { return m_outcome; }
    /// The version as read from the device (before the "00.21" rule).
    QString versionRead() const { return m_versionRead; }
    /// A sentence for the user about the last identification.
    QString describe() const;

private:
    TqnModbusPort &m_port;
    TqnDeviceCfg &m_live;
    const TqnPellorin &m_context;
    Outcome m_outcome = Outcome::NoAnswer;
    QString m_versionRead;
    int m_address = 0;
};
