// SPDX-License-Identifier: GPL-2.0-or-later
// The device side of connecting and disconnecting, shared by the connection screen, the main
// window and the command-line tool, so that each step can be tested without a screen.
//
// Connect: port settings applied, live configuration cleared, device identified, the model's
// standard template loaded and merged with its definition, tag and serial number read, the
// configurator marked online, the health status reader created for the main window, the
// device's folder made below the user folder, the kernel queue started.
// Disconnect: the queue stopped, the reader told to clear its alarm and freed, the live
// configuration forgotten, the port closed, the configurator offline.
#pragma once

#include <QString>

class QObject;

class ConnectSequence
{
public:
    enum class Result {
        Connected,
        IdentifyFailed,    ///< no device identified (causes in the operations log, or openError)
        NotSupported,      ///< identified, but its firmware version is not supported
        NoTemplate,        ///< the model's standard template could not be loaded
        MissingDefinition, ///< a supported device whose definition file is missing
    };

    static const QString kNotSupported; ///< "Selected device is not supported at this time."

    /// Connects to the device at `address` on `portName`. `mainWindow` receives the health
    /// reader's alarm messages. `message` gets the text for the user: "Connected to " + tag,
    /// the not-supported text, the reason a port could not be opened or a template loaded,
    /// "No answer from address n on COMk:", "Device definition file (...) not found!".
    /// A connect that fails (also over an earlier connection) leaves everything offline: queue
    /// stopped, no health reader, live configuration forgotten, port closed, Online false, and
    /// the failure in the operations log.
    static Result Connect(const QString &portName, int address, QObject *mainWindow, QString *message = nullptr);

    /// Device-side steps of a disconnect (and of a port removal): stops the queue and waits;
    /// clears and frees the health reader; the live configuration forgets the device
    /// (`clearModel` also forgets its model text); closes the port; Online := false.
    static void Disconnect(bool clearModel);

    /// The device's data folder: UserFolder + the tag made one safe path component; empty for
    /// an empty tag (no device, or one without a tag, has no folder).
    static QString DeviceFolder(const QString &userFolder, const QString &tagFileName);
};
