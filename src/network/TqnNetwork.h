// SPDX-License-Identifier: GPL-2.0-or-later
// The network tree: the serial ports ("COM1:" ... "COM16:") the user works with, their settings
// and the devices on each, kept in "NetworkTree.net" in the network folder as one node per line,
// indented by one tab per level. The object owns the one Modbus port, applies a port's settings
// to it, identifies the device at an address and derives the group list "GroupList.tvw" that the
// connection screen offers.
//
// The values are read by fixed line offsets from the port line (a) and the device line (t):
//   a "COM3:"  a+1 "\tProperties"  a+2/a+3 baud  a+4/a+5 parity  a+6/a+7 Modbus mode
//   a+8/a+9 force open  a+10/a+11 stop bits  a+12/a+13 time-out  a+14/a+15 retries
//   a+16/a+17 quick connect (label line with two tabs, value line with three)
//   t "\tTag: ..."  t+1/t+2 address  t+3 version  t+4 valve serial  t+5 model
//   t+6/t+7 group  t+8 installed
// so the order of the property nodes is part of the format.
//
// Every edit goes through this object: it changes the lines, writes the file atomically and
// reloads, so the screens never hold unsaved edits. Text that comes from a device or a user and
// becomes a node has its tabs and line breaks replaced, so it can never add or split nodes.
#pragma once

#include "foundation/NoticeTarget.h"
#include "network/DeviceIdentifier.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SerialLink;
class TqnDeviceCfg;
class TqnModbusPort;
class TqnModem;

class TqnNetwork
{
public:
    /// Makes the serial layer for a port: its number (1 ... 16) and the device path the
    /// settings map it to. The default is LinkFactory's link for that path or address
    /// ("tcp://host:port", "modbus-tcp://host:port"), with the serial kind of the setting
    /// "SerialLink".
    using LinkFactory = std::function<std::unique_ptr<SerialLink>(int comNumber, const QString &devicePath)>;

    /// Highest port number the tree offers ("COM16:").
    static constexpr int kMaxPorts = 16;
    static const QString kGroupListFile; ///< "GroupList.tvw"

    TqnNetwork();
    ~TqnNetwork();
    TqnNetwork(const TqnNetwork &) = delete;
    TqnNetwork &operator=(const TqnNetwork &) = delete;

    QStringList NetworkLines;
    /// "Tag: " + tag and "Address: " + address lines the quick scan found; cleared on every load.
    QStringList DeviceList;
    QString NetworkFile = QStringLiteral("NetworkTree.net");
    TqnModem *Modem = nullptr;
    TqnModbusPort *Port = nullptr;
    /// The first port line whose quick connect value is "True"; empty when none.
    QString QuickConnectPort;

    // --- folders ---------------------------------------------------------------------------
    /// Folder of the tree and the group list (with trailing separator). Empty: the context's
    /// NetworkFolder.
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const;
    QString networkPath() const { return folder() + NetworkFile; }
    QString groupListPath() const { return folder() + kGroupListFile; }

    // --- the network's operations -----------------------------------------------------------------
    /// Loads the tree file and rebuilds the group list from it; answers the line count. A
    /// missing or empty tree loads as an empty network and removes a stale group list.
    int LoadNetwork();
    /// Applies the settings of the port line equal to `portName` to the serial port (closing it
    /// first) and puts the serial layer on the device path the settings map the port to. False
    /// (nothing changed) when the tree has no such port.
    bool ApplyPortSettings(const QString &portName);
    /// Identifies the device at the address into the live configuration (the connect): opens
    /// the port if it is closed, reads model, tag and version, loads the definition. False
    /// when the port cannot be opened (see openError()), a read fails or the definition is
    /// missing (see definitionError()). True with an empty DefinitionFile of the live
    /// configuration for a firmware version that is not supported.
    bool Identify(int address);

    // --- identification beside the connection (search, install, quick scan) ----------------
    /// Begins identifications on `portName` that must not disturb a connected device: the
    /// kernel queue is stopped; when the connection is on that port its open port, settings,
    /// live configuration and health reader are used as they are (only the address and types
    /// of each identification come from its scratch configuration); when it is on another
    /// port a temporary port with `portName`'s settings is used; with no connection the
    /// network's port gets `portName`'s settings. False (nothing begun) when the tree has no
    /// such port or it cannot be opened (see openError()).
    bool BeginScan(const QString &portName);
    /// Identifies the device at `address` on the scan's port into `scratch` (a fresh
    /// configuration): model, tag, version, the definition and, when the definition names it,
    /// the serial number. An unsupported firmware answers true with `scratch.Version` the
    /// version text the device gave and an empty DefinitionFile.
    bool IdentifyScratch(int address, TqnDeviceCfg &scratch);
    /// Ends the scan: closes its port unless it is the connection's, and starts the kernel
    /// queue again when a device is connected.
    void EndScan();
    /// Whether a device is connected (live configuration identified on an open port).
    bool Connected() const;
    /// The port name whose settings the network's port carries ("COM3:").
    const QString &appliedPort() const { return m_appliedPort; }
    /// "Device definition file (...) not found!" after an identification that found no
    /// definition for a supported device; empty otherwise.
    const QString &definitionError() const { return m_definitionError; }
    /// The version/model/definition part of Identify (the live configuration's registers set).
    bool ReadIdentity();
    void AddDeviceEntry(const QString &tag, int address);
    /// Replaces the first device line containing `oldTagText` whose address value (two lines
    /// below) equals `address` by "\tTag: " + newTag; writes and reloads. False when none
    /// matches or the file cannot be written.
    bool RenameTag(const QString &newTag, const QString &oldTagText, int address);

    // --- serial layer ----------------------------------------------------------------------
    void setLinkFactory(LinkFactory factory) { m_linkFactory = std::move(factory); }
    /// Device path (or link address) of port n: the setting "ComPort<n>" of the context, else
    /// the platform's own naming ("/dev/ttyS<n-1>", "COM<n>").
    static QString DevicePathOf(int comNumber);
    /// The port number of a port name: its fourth and fifth characters, or only the fourth
    /// when those two contain ":" ("COM12:" -> 12, "COM3:" -> 3); 0 when not a number.
    static int PortNumberOf(const QString &portName);
    /// Opens the port if it is closed. On failure the operations log gets the reason with the
    /// device path and the notice target is told; answers false.
    bool OpenPort();
    /// Why the last OpenPort failed ("Cannot open /dev/ttyUSB0 (COM3:): No such file ..."),
    /// empty after a successful open.
    const QString &openError() const { return m_openError; }
    /// The device path the serial layer was last put on.
    const QString &devicePath() const { return m_devicePath; }
    /// Where notices of this object go (a screen's message line).
    void setNoticeTarget(NoticeTarget target) { m_notice = std::move(target); }

    // --- tree structure ---------------------------------------------------------------------
    static int depthOf(const QString &line);
    static QString textOf(const QString &line);
    /// Index of the first line after the subtree of `index`.
    int subtreeEnd(int index) const;
    /// Index of the parent line; -1 for a top-level line or an index outside the tree.
    int parentOf(int index) const;
    /// Indexes of the direct children.
    QList<int> childrenOf(int index) const;
    /// Top-level port lines.
    QList<int> portLines() const;
    /// Index of the port line with this name; -1 when none.
    int findPort(const QString &portName) const;
    /// The device lines ("Tag: ...") directly under a port.
    QList<int> devicesOf(int portIndex) const;
    /// Port names "COM1:" ... "COM16:" not in the tree, in order.
    QStringList freePortNames() const;

    // --- value editors ------------------------------------------------------------------------
    enum class ValueEditor {
        None, Baud, Quick, Parity, StopBits, ModbusMode, ForceOpen, Address, Group, Phone, DialWait,
        Retries, TimeOut, Modem, PortName
    };
    /// The editor of a node, chosen by its parent's text in the order Baud, Quick, Parity,
    /// Stop, Modb, Forc, Addr, Grou, Ph, Dial, Retries, Time, Modem; a top-level "COM?:" node
    /// gets the list of free port names; anything else none.
    static ValueEditor editorFor(const QString &parentText, bool topLevel, const QString &nodeText);
    /// The fixed choices of a list editor (empty for the others).
    static QStringList choicesOf(ValueEditor editor);
    /// Whether a double-click on a value node under this parent starts editing.
    static bool opensOnDoubleClick(const QString &parentText);
    /// Whether a node's text names a property (expanding it offers its value).
    static bool namesProperty(const QString &text);
    /// The phone number of the phone number panel: the dial-out digits when used, the area code
    /// and the exchange prefix unless "0", then the number.
    static QString BuildPhoneNumber(bool useDialOut, const QString &dialOut, const QString &areaCode,
                                    const QString &prefix, const QString &number);

    // --- tree edits (each writes the file and reloads; false when it cannot be written) -----
    static QStringList portSubtree(const QString &portName);
    /// The device subtree with its defaults, one tab deeper than `portDepth`.
    static QStringList deviceSubtree(int portDepth = 0);
    /// Appends a port with the default settings. False for a name already present or not one
    /// of "COM1:" ... "COM16:", or when 16 ports are present.
    bool AddPort(const QString &portName);
    /// Deletes the port line and its subtree (only a line containing "COM").
    bool RemovePort(int index);
    /// Appends the default device subtree under the port; answers the new device's line or -1.
    int AddDevice(int portIndex);
    /// Deletes the device line and its subtree.
    bool DeleteDevice(int deviceIndex);
    /// The label of a property by its node's text ("Baud: " for "Baud: 19200"); empty when the
    /// text names no editable property.
    static QString labelFor(const QString &parentText);
    /// The text a property node gets for a value ("Time to wait for a response: 250 msec.").
    static QString propertyText(const QString &parentText, const QString &value);
    /// Normalises a value typed for a property: empty address "0", empty group "Unassigned",
    /// tabs and line breaks replaced, blanks trimmed.
    static QString normaliseValue(const QString &parentText, const QString &value);
    /// Sets a value node: its parent becomes label + value, the node the value. False when the
    /// node has no parent.
    bool SetValue(int valueIndex, const QString &value);
    /// Adds modem, phone number and dial wait nodes to a port's properties (when absent).
    bool AddModemNodes(int portIndex);
    /// Stores the modem choice in the port's modem nodes (the node after "Modem: ").
    bool SetModem(int modemValueIndex, const QString &manufacturer, int manufacturerId, const QString &name,
                  int modemId, const QString &detailFile);
    /// Updates (or adds) the device node of the port that carries the identified device's tag
    /// with tag, address, version, serial number and model of `identity` (what was read from
    /// that device; "Unknown" for what was not). Answers the device line; -1 when the file
    /// cannot be written.
    int RecordIdentifiedDevice(int portIndex, int address, const TqnDeviceCfg &identity);
    /// After a successful identification: the device line becomes "Tag: " + tag, version,
    /// valve serial, model from `identity`, "Installed: True".
    bool MarkInstalled(int deviceIndex, const TqnDeviceCfg &identity);
    /// Install: identifies the device at its address on its port (beside any connection, see
    /// BeginScan) and, when it is identified, marks it installed with what was read from it
    /// (an unsupported firmware with its own version text). False when the device was not
    /// identified (identifyOutcome(), definitionError()), the same valve is installed already
    /// (installedTwin()) or the file cannot be written.
    bool InstallDevice(int deviceIndex);
    /// The device line of the same valve as the last InstallDevice's - same port and address,
    /// same serial number - that was installed before it; -1 when there was none.
    int installedTwin() const { return m_installedTwin; }
    /// Another device line of the port with the address of `deviceIndex`, installed, whose
    /// serial number is that of `identity`; -1 when none.
    int InstalledTwinOf(int deviceIndex, const TqnDeviceCfg &identity) const;
    /// One address of a search begun with BeginScan: identifies the device and records it
    /// with RecordIdentifiedDevice. Answers the device line, -1 when nothing answered.
    int SearchAddress(int portIndex, int address);
    /// A search of the port over the addresses first ... last (beside any connection, see
    /// BeginScan): for each address calls `beforeEach` (which lets messages run, shows
    /// progress and answers false to stop) and SearchAddress. The scan ends at the end.
    /// Answers the number of devices found; -1 when the port is not in the tree or cannot be
    /// opened.
    int SearchRange(int portIndex, int first, int last, const std::function<bool(int address)> &beforeEach = {});
    /// Outcome of the last Identify (why it did not succeed).
    DeviceIdentifier::Outcome identifyOutcome() const { return m_outcome; }

    /// Replaces the lines, writes the file atomically and reloads. False (reason in
    /// lastError(), operations log) when it cannot be written; the lines then stay as loaded.
    bool SaveLines(const QStringList &lines);

    /// The group list built from tree lines (the file's content).
    static QStringList BuildGroupList(const QStringList &networkLines, QString *quickConnectPort = nullptr);
    /// Line `index` of the tree, or empty text outside it.
    QString lineAt(int index) const;
    /// The trimmed text of the line `offset` below `index`.
    QString valueAt(int index, int offset) const;

    const QString &lastError() const { return m_lastError; }

private:
    void notice(const QString &message, bool log) const;
    /// Puts the port on the settings of the port line `a` (closing it first); answers the
    /// device path.
    QString configurePort(TqnModbusPort &port, int a) const;
    bool openPort(TqnModbusPort &port, const QString &devicePath);
    void logError(const QString &message, const char *operation) const;

    QString m_folder;
    QString m_lastError;
    QString m_openError;
    QString m_devicePath;
    QString m_appliedPort;
    QString m_definitionError;
    int m_installedTwin = -1;
    /// The port of the scan under way (the network's or m_scanPortOwned), null when none.
    TqnModbusPort *m_scanPort = nullptr;
    std::unique_ptr<TqnModbusPort> m_scanPortOwned;
    bool m_scanOnConnection = false;
    DeviceIdentifier::Outcome m_outcome = DeviceIdentifier::Outcome::NoAnswer;
    LinkFactory m_linkFactory;
    NoticeTarget m_notice;
};
