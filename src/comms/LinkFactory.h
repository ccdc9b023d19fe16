// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the link for an address (see LinkAddress): a serial line of the chosen kind, a TCP
// connection to a serial device server, or a Modbus TCP gateway.
//
// The serial kind: PosixSerialLink on Linux and macOS (fewer system calls per transaction),
// QSerialLink on Windows; the setting "SerialLink" ("posix" or "qt") chooses elsewhere, so
// QSerialLink stays at hand where a driver behaves better with it.
#pragma once

#include "comms/LinkAddress.h"
#include "comms/SerialLink.h"

#include <memory>

class LinkFactory
{
public:
    enum class SerialKind { Posix, Qt };

    /// Name of the setting that chooses the serial kind.
    static const QString kSerialKindSetting; ///< "SerialLink"

    /// The platform's own choice.
    static SerialKind defaultSerialKind();
    /// The kind a setting's text names ("posix", "qt", letter case ignored); the platform's
    /// choice for an empty text. False for any other text (and for "posix" where there is no
    /// POSIX serial layer).
    static bool parseSerialKind(const QString &text, SerialKind &kind);
    static QString serialKindName(SerialKind kind);

    /// A serial line of the kind on a device path (which may be empty: no device yet).
    static std::unique_ptr<SerialLink> createSerial(const QString &path, SerialKind kind = defaultSerialKind());
    /// The link for a valid address; nullptr for an invalid one.
    static std::unique_ptr<SerialLink> create(const LinkAddress &address, SerialKind serialKind = defaultSerialKind());
};
