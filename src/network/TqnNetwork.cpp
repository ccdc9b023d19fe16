// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/TqnNetwork.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/DevicePortBinding.h"
#include "device/TqnRegister.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/ComPortMap.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnModem.h"

#include <QCoreApplication>
#include <QFile>

const QString TqnNetwork::kGroupListFile = QStringLiteral("GroupList.tvw");

namespace {
// Line offsets from a port line.
constexpr int kBaudValue = 3;
constexpr int kParityValue = 5;
constexpr int kModeValue = 7;
constexpr int kStopBitsValue = 11;
constexpr int kTimeOutValue = 13;
constexpr int kRetriesValue = 15;
constexpr int kQuickConnectLabel = 16;
// Line offsets from a device line.
constexpr int kAddressValue = 2;
constexpr int kGroupValue = 7;
constexpr int kInstalledLine = 8;

QString tabs(int n) { return QString(n, u'\t'); }

bool isPortLine(const QString &line) { return TqnNetwork::depthOf(line) == 0 && line.contains(QStringLiteral("COM")); }

bool isDeviceLine(const QString &line)
{
    return TqnNetwork::depthOf(line) > 0 && TqnNetwork::textOf(line).startsWith(QStringLiteral("Tag"));
}

struct Property
{
    const char *word;  ///< the word the node's text contains
    const char *label; ///< the node's text before the value
    const char *suffix;
};

// In the order the words are tested.
const Property kProperties[] = {
    {"Baud", "Baud: ", ""},
    {"Quick", "Quick connect: ", ""},
    {"Par", "Parity: ", ""},
    {"Stop", "Stop bits: ", ""},
    {"Modb", "Modbus mode: ", ""},
    {"Forc", "Force open: ", ""},
    {"Addr", "Address: ", ""},
    {"Grou", "Group: ", ""},
    {"Ph", "Phone number: ", ""},
    {"Dial", "Dial wait: ", " sec."},
    {"Retries", "Retries after a failed query: ", ""},
    {"Time", "Time to wait for a response: ", " msec."},
    {"Modem", "Modem: ", ""},
};

const Property *propertyOf(const QString &text)
{
    for (const Property &p : kProperties) {
        if (text.contains(QLatin1String(p.word)))
            return &p;
    }
    return nullptr;
}
} // namespace

TqnNetwork::TqnNetwork()
{
    Modem = new TqnModem;
    Port = new TqnModbusPort;
    // Every transaction takes its address and register types from the live configuration,
    // and every register object reads and writes through this port.
    DevicePortBinding::install(*Port);
    TqnRegister::setPort(Port);
}

TqnNetwork::~TqnNetwork()
{
    if (TqnRegister::port() == Port)
        TqnRegister::setPort(nullptr);
    delete Port;
    Port = nullptr;
    delete Modem;
    Modem = nullptr;
}

QString TqnNetwork::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    return Pellorin ? Pellorin->NetworkFolder : QString();
}

void TqnNetwork::notice(const QString &message, bool log) const
{
    if (m_notice)
        m_notice(message, log);
}

void TqnNetwork::logError(const QString &message, const char *operation) const
{
    if (NotificationLog)
        NotificationLog->AddEntry(TextFile::oneLine(message) + QStringLiteral("\r\nin TqnNetwork\r\nin ")
                                  + QLatin1String(operation));
}

// ---------------------------------------------------------------------------------------------
// Tree structure

int TqnNetwork::depthOf(const QString &line)
{
    int n = 0;
    while (n < line.size() && line.at(n) == u'\t')
        ++n;
    return n;
}

QString TqnNetwork::textOf(const QString &line) { return line.mid(depthOf(line)); }

QString TqnNetwork::lineAt(int index) const
{
    return index >= 0 && index < NetworkLines.size() ? NetworkLines.at(index) : QString();
}

QString TqnNetwork::valueAt(int index, int offset) const { return lineAt(index + offset).trimmed(); }

int TqnNetwork::subtreeEnd(int index) const
{
    if (index < 0 || index >= NetworkLines.size())
        return index;
    const int depth = depthOf(NetworkLines.at(index));
    int i = index + 1;
    while (i < NetworkLines.size() && depthOf(NetworkLines.at(i)) > depth)
        ++i;
    return i;
}

int TqnNetwork::parentOf(int index) const
{
    if (index < 0 || index >= NetworkLines.size())
        return -1;
    const int depth = depthOf(NetworkLines.at(index));
    for (int i = index - 1; i >= 0; --i) {
        if (depthOf(NetworkLines.at(i)) < depth)
            return i;
    }
    return -1;
}

QList<int> TqnNetwork::childrenOf(int index) const
{
    QList<int> children;
    if (index < 0 || index >= NetworkLines.size())
        return children;
    const int depth = depthOf(NetworkLines.at(index));
    const int end = subtreeEnd(index);
    for (int i = index + 1; i < end; ++i) {
        if (depthOf(NetworkLines.at(i)) == depth + 1)
            children.append(i);
    }
    return children;
}

QList<int> TqnNetwork::portLines() const
{
    QList<int> ports;
    for (int i = 0; i < NetworkLines.size(); ++i) {
        if (depthOf(NetworkLines.at(i)) == 0)
            ports.append(i);
    }
    return ports;
}

int TqnNetwork::findPort(const QString &portName) const
{
    for (int i : portLines()) {
        if (NetworkLines.at(i) == portName)
            return i;
    }
    return -1;
}

QList<int> TqnNetwork::devicesOf(int portIndex) const
{
    QList<int> devices;
    for (int i : childrenOf(portIndex)) {
        if (isDeviceLine(NetworkLines.at(i)))
            devices.append(i);
    }
    return devices;
}

QStringList TqnNetwork::freePortNames() const
{
    QStringList names;
    for (int n = 1; n <= kMaxPorts; ++n) {
        const QString name = QStringLiteral("COM%1:").arg(n);
        if (findPort(name) < 0)
            names.append(name);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Loading and the group list

QStringList TqnNetwork::BuildGroupList(const QStringList &lines, QString *quickConnectPort)
{
    QStringList list;
    QString quick;
    QString port;
    const auto at = [&lines](int i) { return i >= 0 && i < lines.size() ? lines.at(i) : QString(); };
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (isPortLine(line)) {
            port = line.trimmed();
            if (at(i + kQuickConnectLabel).contains(QStringLiteral("True")) && quick.isEmpty()) {
                list = QStringList{QStringLiteral("Quick Connect"), QStringLiteral("\tScan"),
                                   QStringLiteral("\t\tStart at: 1"), QStringLiteral("\t\t\t1"),
                                   QStringLiteral("\t\tStop at: 32"), QStringLiteral("\t\t\t32"),
                                   QStringLiteral("\t\tGo")}
                       + list;
                quick = line;
            }
        }
        if (isDeviceLine(line) && at(i + kInstalledLine).contains(QStringLiteral("True"))) {
            const QString tag = textOf(line).mid(5).trimmed();
            const QString group = at(i + kGroupValue).trimmed();
            const QString address = at(i + kAddressValue).trimmed();
            const QStringList entry{u'\t' + tag, QStringLiteral("\t\tConnection"), QStringLiteral("\t\t\tPort: ") + port,
                                    QStringLiteral("\t\t\tAddress: ") + address};
            const int groupLine = static_cast<int>(list.indexOf(group));
            if (groupLine < 0) {
                list << group << entry;
            } else {
                bool present = false;
                for (int j = groupLine + 1; j < list.size() && depthOf(list.at(j)) > 0; ++j) {
                    if (list.at(j) == u'\t' + tag)
                        present = true;
                }
                if (!present) {
                    for (int k = 0; k < entry.size(); ++k)
                        list.insert(groupLine + 1 + k, entry.at(k));
                }
            }
        }
    }
    if (quickConnectPort)
        *quickConnectPort = quick;
    return list;
}

int TqnNetwork::LoadNetwork()
{
    QuickConnectPort.clear();
    DeviceList.clear();
    NetworkLines.clear();
    const QString path = networkPath();
    if (QFile::exists(path)) {
        QString error;
        if (!TextFile::readLines(path, NetworkLines, &error))
            logError(error, "LoadNetwork");
    }
    if (NetworkLines.isEmpty()) {
        // A network without ports has no groups: a group list left from an earlier tree would
        // offer devices that are no longer in it.
        QFile::remove(groupListPath());
        return 0;
    }
    const QStringList groups = BuildGroupList(NetworkLines, &QuickConnectPort);
    // The new list replaces the old one in one step (never removed first: a stop in between
    // would leave none); a list that cannot be written must not stay stale either.
    if (groups.isEmpty()) {
        QFile::remove(groupListPath());
    } else {
        QString error;
        if (!TextFile::writeLines(groupListPath(), groups, &error)) {
            logError(error, "LoadNetwork");
            QFile::remove(groupListPath());
        }
    }
    return static_cast<int>(NetworkLines.size());
}

bool TqnNetwork::SaveLines(const QStringList &lines)
{
    m_lastError.clear();
    if (!TextFile::writeLines(networkPath(), lines, &m_lastError)) {
        logError(m_lastError, "SaveLines");
        return false;
    }
    LoadNetwork();
    return true;
}

void TqnNetwork::AddDeviceEntry(const QString &tag, int address)
{
    DeviceList << QStringLiteral("Tag: ") + TextFile::oneLine(tag) << QStringLiteral("Address: %1").arg(address);
}

bool TqnNetwork::RenameTag(const QString &newTag, const QString &oldTagText, int address)
{
    const QString addressText = QString::number(address);
    for (int i = 0; i < NetworkLines.size(); ++i) {
        if (!isDeviceLine(NetworkLines.at(i)) || !NetworkLines.at(i).contains(oldTagText))
            continue;
        if (valueAt(i, kAddressValue) != addressText)
            continue;
        QStringList lines = NetworkLines;
        lines[i] = tabs(depthOf(lines.at(i))) + QStringLiteral("Tag: ") + TextFile::oneLine(newTag).trimmed();
        return SaveLines(lines);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Port settings and the serial layer

int TqnNetwork::PortNumberOf(const QString &portName)
{
    QString digits = portName.mid(3, 2);
    if (digits.contains(u':'))
        digits = portName.mid(3, 1);
    return SafeStrToInt(digits.trimmed());
}

QString TqnNetwork::DevicePathOf(int comNumber)
{
    if (Pellorin)
        return ComPortMap::devicePath(*Pellorin, comNumber);
    return ComPortMap::defaultDevicePath(comNumber);
}

QString TqnNetwork::configurePort(TqnModbusPort &port, int a) const
{
    port.Close();
    // one turn of the message loop, as a line change lets pending messages run
    QCoreApplication::processEvents();
    const int number = PortNumberOf(lineAt(a));
    port.setComNumber(number);
    port.setBaud(SafeStrToInt(valueAt(a, kBaudValue)));
    const QString parity = valueAt(a, kParityValue);
    port.setParity(parity == QStringLiteral("None")   ? LinkParity::None
                   : parity == QStringLiteral("Even") ? LinkParity::Even
                                                      : LinkParity::Odd);
    port.setStopBits(SafeStrToInt(valueAt(a, kStopBitsValue)));
    port.Packet()->setFrameKind(valueAt(a, kModeValue) == QStringLiteral("ASCII") ? fkASCII : fkRTU);
    port.setWaitForResponseTime(static_cast<quint32>(std::max(0, SafeStrToInt(valueAt(a, kTimeOutValue)))));
    port.setRetryCount(static_cast<quint8>(std::clamp(SafeStrToInt(valueAt(a, kRetriesValue)), 0, 255)));
    const QString devicePath = DevicePathOf(number);
    if (m_linkFactory) {
        port.setLink(m_linkFactory(number, devicePath));
        return devicePath;
    }
    // a device path, tcp://host:port or modbus-tcp://host:port; a malformed one opens nothing
    const LinkAddress address = LinkAddress::parse(devicePath);
    ::LinkFactory::SerialKind kind = ::LinkFactory::defaultSerialKind();
    if (Pellorin)
        ::LinkFactory::parseSerialKind(Pellorin->setting(::LinkFactory::kSerialKindSetting), kind);
    port.setLink(::LinkFactory::create(address, kind), address.reason());
    return devicePath;
}

bool TqnNetwork::ApplyPortSettings(const QString &portName)
{
    const int a = findPort(portName);
    if (a < 0)
        return false;
    m_devicePath = configurePort(*Port, a);
    m_appliedPort = portName;
    return true;
}

bool TqnNetwork::openPort(TqnModbusPort &port, const QString &devicePath)
{
    if (port.IsOpen() || port.Open()) {
        m_openError.clear();
        return true;
    }
    m_openError = QStringLiteral("Cannot open %1 (COM%2:): %3")
                      .arg(devicePath.isEmpty() ? DevicePathOf(port.ComNumber()) : devicePath)
                      .arg(port.ComNumber())
                      .arg(port.LastError().isEmpty() ? QStringLiteral("unknown reason") : port.LastError());
    logError(m_openError, "OpenPort");
    notice(m_openError, false);
    return false;
}

bool TqnNetwork::OpenPort() { return openPort(*Port, m_devicePath); }

// ---------------------------------------------------------------------------------------------
// Tree edits

QStringList TqnNetwork::portSubtree(const QString &portName)
{
    return {portName,
            QStringLiteral("\tProperties"),
            QStringLiteral("\t\tBaud: 19200"),
            QStringLiteral("\t\t\t19200"),
            QStringLiteral("\t\tParity: Odd"),
            QStringLiteral("\t\t\tOdd"),
            QStringLiteral("\t\tModbus mode: RTU"),
            QStringLiteral("\t\t\tRTU"),
            QStringLiteral("\t\tForce open: False"),
            QStringLiteral("\t\t\tFalse"),
            QStringLiteral("\t\tStop bits: 1"),
            QStringLiteral("\t\t\t1"),
            QStringLiteral("\t\tTime to wait for a response: 250 msec."),
            QStringLiteral("\t\t\t250"),
            QStringLiteral("\t\tRetries after a failed query: 2"),
            QStringLiteral("\t\t\t2"),
            QStringLiteral("\t\tQuick connect: True"),
            QStringLiteral("\t\t\tTrue")};
}

QStringList TqnNetwork::deviceSubtree(int portDepth)
{
    const QString t1 = tabs(portDepth + 1), t2 = tabs(portDepth + 2), t3 = tabs(portDepth + 3);
    return {t1 + QStringLiteral("Tag: Unknown"),
            t2 + QStringLiteral("Address: 1"),
            t3 + QStringLiteral("1"),
            t2 + QStringLiteral("Version: Unknown"),
            t2 + QStringLiteral("Valve serial: Unknown"),
            t2 + QStringLiteral("Model: Unknown"),
            t2 + QStringLiteral("Group: Unassigned"),
            t3 + QStringLiteral("Unassigned"),
            t2 + QStringLiteral("Installed: False")};
}

bool TqnNetwork::AddPort(const QString &portName)
{
    if (!freePortNames().contains(portName))
        return false;
    return SaveLines(NetworkLines + portSubtree(portName));
}

bool TqnNetwork::RemovePort(int index)
{
    if (index < 0 || index >= NetworkLines.size() || !NetworkLines.at(index).contains(QStringLiteral("COM")))
        return false;
    QStringList lines = NetworkLines;
    lines.remove(index, subtreeEnd(index) - index);
    return SaveLines(lines);
}

int TqnNetwork::AddDevice(int portIndex)
{
    if (portIndex < 0 || portIndex >= NetworkLines.size())
        return -1;
    const int end = subtreeEnd(portIndex);
    QStringList lines = NetworkLines;
    const QStringList device = deviceSubtree(depthOf(lines.at(portIndex)));
    for (int k = 0; k < device.size(); ++k)
        lines.insert(end + k, device.at(k));
    return SaveLines(lines) ? end : -1;
}

bool TqnNetwork::DeleteDevice(int deviceIndex)
{
    if (deviceIndex < 0 || deviceIndex >= NetworkLines.size() || depthOf(NetworkLines.at(deviceIndex)) == 0)
        return false;
    QStringList lines = NetworkLines;
    lines.remove(deviceIndex, subtreeEnd(deviceIndex) - deviceIndex);
    return SaveLines(lines);
}

QString TqnNetwork::labelFor(const QString &parentText)
{
    const Property *p = propertyOf(parentText);
    return p ? QLatin1String(p->label) : QString();
}

QString TqnNetwork::propertyText(const QString &parentText, const QString &value)
{
    const Property *p = propertyOf(parentText);
    if (!p)
        return parentText;
    return QLatin1String(p->label) + value + QLatin1String(p->suffix);
}

QString TqnNetwork::normaliseValue(const QString &parentText, const QString &value)
{
    QString v = TextFile::oneLine(value).trimmed();
    const Property *p = propertyOf(parentText);
    if (p && v.isEmpty()) {
        if (qstrcmp(p->word, "Addr") == 0)
            v = QStringLiteral("0");
        else if (qstrcmp(p->word, "Grou") == 0)
            v = QStringLiteral("Unassigned");
    }
    return v;
}

bool TqnNetwork::SetValue(int valueIndex, const QString &value)
{
    const int parent = parentOf(valueIndex);
    if (parent < 0)
        return false;
    QStringList lines = NetworkLines;
    const QString parentText = textOf(lines.at(parent));
    const QString v = normaliseValue(parentText, value);
    lines[parent] = tabs(depthOf(lines.at(parent))) + propertyText(parentText, v);
    lines[valueIndex] = tabs(depthOf(lines.at(valueIndex))) + v;
    return SaveLines(lines);
}

bool TqnNetwork::AddModemNodes(int portIndex)
{
    if (portIndex < 0 || portIndex >= NetworkLines.size() || depthOf(NetworkLines.at(portIndex)) != 0)
        return false;
    int properties = -1;
    for (int c : childrenOf(portIndex)) {
        if (textOf(NetworkLines.at(c)) == QStringLiteral("Properties"))
            properties = c;
    }
    if (properties < 0)
        return false;
    bool hasModem = false, hasPhone = false, hasDial = false;
    for (int c : childrenOf(properties)) {
        const QString text = textOf(NetworkLines.at(c));
        hasModem = hasModem || text.startsWith(QStringLiteral("Modem: "));
        hasPhone = hasPhone || text.startsWith(QStringLiteral("Phone number: "));
        hasDial = hasDial || text.startsWith(QStringLiteral("Dial wait: "));
    }
    QStringList add;
    if (!hasModem)
        add << QStringLiteral("\t\tModem: None") << QStringLiteral("\t\t\tNone")
            << QStringLiteral("\t\t\t\tManufacturer: N/A") << QStringLiteral("\t\t\t\tManufacturer ID: 0")
            << QStringLiteral("\t\t\t\tID: 0") << QStringLiteral("\t\t\t\tDetail file: N/A");
    if (!hasPhone)
        add << QStringLiteral("\t\tPhone number: ") << QStringLiteral("\t\t\t");
    if (!hasDial)
        add << QStringLiteral("\t\tDial wait: 30 sec.") << QStringLiteral("\t\t\t30");
    if (add.isEmpty())
        return true;
    QStringList lines = NetworkLines;
    const int end = subtreeEnd(properties);
    for (int k = 0; k < add.size(); ++k)
        lines.insert(end + k, add.at(k));
    return SaveLines(lines);
}

bool TqnNetwork::SetModem(int modemValueIndex, const QString &manufacturer, int manufacturerId,
                          const QString &name, int modemId, const QString &detailFile)
{
    const int parent = parentOf(modemValueIndex);
    if (parent < 0 || !textOf(lineAt(parent)).contains(QStringLiteral("Modem")))
        return false;
    QStringList lines = NetworkLines;
    const QString n = TextFile::oneLine(name).trimmed();
    lines[parent] = tabs(depthOf(lines.at(parent))) + QStringLiteral("Modem: ") + n;
    lines[modemValueIndex] = tabs(depthOf(lines.at(modemValueIndex))) + n;
    const QStringList details{QStringLiteral("Manufacturer: ") + TextFile::oneLine(manufacturer).trimmed(),
                              QStringLiteral("Manufacturer ID: %1").arg(manufacturerId),
                              QStringLiteral("ID: %1").arg(modemId),
                              QStringLiteral("Detail file: ") + TextFile::oneLine(detailFile).trimmed()};
    const QString t = tabs(depthOf(lines.at(modemValueIndex)) + 1);
    const int end = subtreeEnd(modemValueIndex);
    lines.remove(modemValueIndex + 1, end - modemValueIndex - 1);
    for (int k = 0; k < details.size(); ++k)
        lines.insert(modemValueIndex + 1 + k, t + details.at(k));
    return SaveLines(lines);
}

namespace {
/// A text read from the device for a node, or "Unknown" when nothing was read.
QString knownOr(const QString &text)
{
    const QString t = TextFile::oneLine(text).trimmed();
    return t.isEmpty() ? QStringLiteral("Unknown") : t;
}
} // namespace

int TqnNetwork::RecordIdentifiedDevice(int portIndex, int address, const TqnDeviceCfg &identity)
{
    if (portIndex < 0 || portIndex >= NetworkLines.size())
        return -1;
    const QString tag = TextFile::oneLine(identity.TagName).trimmed();
    int device = -1;
    for (int d : devicesOf(portIndex)) {
        // The whole tag must match: a device "V1" is not the device "V10".
        if (textOf(NetworkLines.at(d)).mid(5).trimmed() == tag) {
            device = d;
            break;
        }
    }
    QStringList lines = NetworkLines;
    if (device < 0) {
        device = subtreeEnd(portIndex);
        const QStringList subtree = deviceSubtree(depthOf(lines.at(portIndex)));
        for (int k = 0; k < subtree.size(); ++k)
            lines.insert(device + k, subtree.at(k));
    }
    const int d = depthOf(lines.at(device));
    const auto set = [&](int offset, const QString &text) {
        if (device + offset < lines.size())
            lines[device + offset] = tabs(d + (offset == kAddressValue ? 2 : offset == 0 ? 0 : 1)) + text;
    };
    set(0, QStringLiteral("Tag: ") + tag);
    set(1, QStringLiteral("Address: %1").arg(address));
    set(kAddressValue, QString::number(address));
    set(3, QStringLiteral("Version: ") + knownOr(identity.Version));
    set(4, QStringLiteral("Valve serial: ") + knownOr(identity.SerialNumber));
    set(5, QStringLiteral("Model: ") + knownOr(identity.Model));
    return SaveLines(lines) ? device : -1;
}

bool TqnNetwork::MarkInstalled(int deviceIndex, const TqnDeviceCfg &identity)
{
    if (!isDeviceLine(lineAt(deviceIndex)))
        return false;
    const QList<int> children = childrenOf(deviceIndex);
    QStringList lines = NetworkLines;
    lines[deviceIndex] = tabs(depthOf(lines.at(deviceIndex))) + QStringLiteral("Tag: ")
                         + TextFile::oneLine(identity.TagName).trimmed();
    const auto set = [&](int child, const QString &text) {
        if (child < children.size())
            lines[children.at(child)] = tabs(depthOf(lines.at(children.at(child)))) + text;
    };
    set(1, QStringLiteral("Version: ") + knownOr(identity.Version));
    set(2, QStringLiteral("Valve serial: ") + knownOr(identity.SerialNumber));
    set(3, QStringLiteral("Model: ") + knownOr(identity.Model));
    set(5, QStringLiteral("Installed: True"));
    return SaveLines(lines);
}

// ---------------------------------------------------------------------------------------------
// Identification, install and search

bool TqnNetwork::Identify(int address)
{
    m_outcome = DeviceIdentifier::Outcome::NoAnswer;
    m_definitionError.clear();
    if (!DeviceCfg || !Pellorin)
        return false;
    try {
        if (!OpenPort())
            return false;
        DeviceIdentifier identifier(*Port, *DeviceCfg, *Pellorin);
        const bool ok = identifier.Identify(address);
        m_outcome = identifier.outcome();
        if (m_outcome == DeviceIdentifier::Outcome::MissingDefinition)
            m_definitionError = DeviceCfg->lastError().trimmed();
        return ok;
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()), "Identify");
        return false;
    }
}

bool TqnNetwork::ReadIdentity()
{
    if (!DeviceCfg || !Pellorin)
        return false;
    try {
        DeviceIdentifier identifier(*Port, *DeviceCfg, *Pellorin);
        const bool ok = identifier.ReadIdentity();
        m_outcome = identifier.outcome();
        return ok;
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()), "ReadIdentity");
        return false;
    }
}

bool TqnNetwork::Connected() const
{
    return DeviceCfg && DeviceCfg->Identified && Port && Port->IsOpen();
}

bool TqnNetwork::BeginScan(const QString &portName)
{
    EndScan();
    const int a = findPort(portName);
    if (a < 0)
        return false;
    const bool connected = Connected();
    // the queue must not read through the port while it serves the scan
    if (connected && Kernal)
        Kernal->StopQueue();
    m_scanOnConnection = connected;
    QString devicePath;
    if (!connected) {
        ApplyPortSettings(portName);
        m_scanPort = Port;
        devicePath = m_devicePath;
    } else if (portName == m_appliedPort) {
        m_scanPort = Port; // open, with the connection's settings
        devicePath = m_devicePath;
    } else {
        m_scanPortOwned = std::make_unique<TqnModbusPort>();
        devicePath = configurePort(*m_scanPortOwned, a);
        m_scanPort = m_scanPortOwned.get();
    }
    if (!openPort(*m_scanPort, devicePath)) {
        EndScan();
        return false;
    }
    return true;
}

bool TqnNetwork::IdentifyScratch(int address, TqnDeviceCfg &scratch)
{
    m_outcome = DeviceIdentifier::Outcome::NoAnswer;
    m_definitionError.clear();
    if (!m_scanPort || !Pellorin)
        return false;
    // each transaction of this identification takes its address and types from the scratch
    // configuration; the network's port goes back to the live one afterwards
    DeviceIdentifier::bindPort(*m_scanPort, scratch);
    bool ok = false;
    try {
        DeviceIdentifier identifier(*m_scanPort, scratch, *Pellorin);
        ok = identifier.Identify(address);
        m_outcome = identifier.outcome();
        if (m_outcome == DeviceIdentifier::Outcome::Unsupported) {
            scratch.Version = identifier.versionRead();
            QString model;
            if (m_scanPort->ReadString(scratch.ModelRegister, model))
                scratch.Model = model;
        } else if (m_outcome == DeviceIdentifier::Outcome::MissingDefinition) {
            m_definitionError = scratch.lastError().trimmed();
        } else if (ok) {
            QString serial;
            const int serialRegister = scratch.FindRegister(QStringLiteral("SERIAL_NO"));
            if (serialRegister >= 0 && m_scanPort->ReadString(serialRegister, serial))
                scratch.SerialNumber = serial;
        }
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()), "IdentifyScratch");
        ok = false;
    }
    if (m_scanPort == Port)
        DevicePortBinding::install(*Port);
    return ok;
}

void TqnNetwork::EndScan()
{
    if (m_scanPort && !(m_scanOnConnection && m_scanPort == Port))
        m_scanPort->Close();
    m_scanPort = nullptr;
    m_scanPortOwned.reset();
    if (m_scanOnConnection && Connected() && Kernal)
        Kernal->StartQueue();
    m_scanOnConnection = false;
}

int TqnNetwork::InstalledTwinOf(int deviceIndex, const TqnDeviceCfg &identity) const
{
    const QString address = valueAt(deviceIndex, kAddressValue);
    const QString serial = QStringLiteral("Valve serial: ") + knownOr(identity.SerialNumber);
    for (int other : devicesOf(parentOf(deviceIndex))) {
        if (other == deviceIndex || valueAt(other, kAddressValue) != address)
            continue;
        const QList<int> children = childrenOf(other);
        const auto text = [&](int child) { return child < children.size() ? lineAt(children.at(child)).trimmed() : QString(); };
        if (text(5) == QStringLiteral("Installed: True") && text(2) == serial)
            return other;
    }
    return -1;
}

bool TqnNetwork::InstallDevice(int deviceIndex)
{
    m_installedTwin = -1;
    if (!isDeviceLine(lineAt(deviceIndex)))
        return false;
    const int port = parentOf(deviceIndex);
    const int address = SafeStrToInt(valueAt(deviceIndex, kAddressValue));
    if (!BeginScan(lineAt(port)))
        return false;
    TqnDeviceCfg scratch{QString()};
    bool ok = IdentifyScratch(address, scratch);
    EndScan();
    if (ok) {
        // the same valve (port, address, serial number) is installed once
        m_installedTwin = InstalledTwinOf(deviceIndex, scratch);
        if (m_installedTwin >= 0)
            return false;
        ok = MarkInstalled(deviceIndex, scratch);
    }
    return ok;
}

int TqnNetwork::SearchAddress(int portIndex, int address)
{
    TqnDeviceCfg scratch{QString()};
    if (!IdentifyScratch(address, scratch))
        return -1;
    return RecordIdentifiedDevice(portIndex, address, scratch);
}

int TqnNetwork::SearchRange(int portIndex, int first, int last, const std::function<bool(int)> &beforeEach)
{
    if (portIndex < 0 || depthOf(lineAt(portIndex)) != 0)
        return -1;
    const QString portName = lineAt(portIndex);
    if (!BeginScan(portName))
        return -1;
    int found = 0;
    for (int address = first; address <= last; ++address) {
        if (beforeEach && !beforeEach(address))
            break;
        // edits reload the tree: the port is found again by its name
        const int port = findPort(portName);
        if (port < 0)
            break;
        if (SearchAddress(port, address) >= 0)
            ++found;
    }
    EndScan();
    return found;
}

// ---------------------------------------------------------------------------------------------
// Value editors

TqnNetwork::ValueEditor TqnNetwork::editorFor(const QString &parentText, bool topLevel, const QString &nodeText)
{
    if (topLevel)
        return nodeText == QStringLiteral("COM?:") ? ValueEditor::PortName : ValueEditor::None;
    const struct
    {
        const char *word;
        ValueEditor editor;
    } order[] = {
        {"Baud", ValueEditor::Baud},         {"Quick", ValueEditor::Quick},        {"Parity", ValueEditor::Parity},
        {"Stop", ValueEditor::StopBits},     {"Modb", ValueEditor::ModbusMode},    {"Forc", ValueEditor::ForceOpen},
        {"Addr", ValueEditor::Address},      {"Grou", ValueEditor::Group},         {"Ph", ValueEditor::Phone},
        {"Dial", ValueEditor::DialWait},     {"Retries", ValueEditor::Retries},    {"Time", ValueEditor::TimeOut},
        {"Modem", ValueEditor::Modem},
    };
    for (const auto &o : order) {
        if (parentText.contains(QLatin1String(o.word)))
            return o.editor;
    }
    return ValueEditor::None;
}

QStringList TqnNetwork::choicesOf(ValueEditor editor)
{
    switch (editor) {
    case ValueEditor::Baud: {
        QStringList rates;
        for (const qint32 rate : TqnModbusPort::offeredBaudRates())
            rates << QString::number(rate);
        return rates;
    }
    case ValueEditor::Quick:
    case ValueEditor::ForceOpen:
        return {"False", "True"};
    case ValueEditor::Parity:
        return {"None", "Odd", "Even"};
    case ValueEditor::StopBits:
        return {"1", "2"};
    case ValueEditor::ModbusMode:
        return {"RTU", "ASCII"};
    default:
        return {};
    }
}

bool TqnNetwork::opensOnDoubleClick(const QString &parentText)
{
    for (const char *word : {"Baud", "Par", "Stop", "Modb", "Forc", "Addr", "Grou", "Retries", "Time", "Quick"}) {
        if (parentText.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

bool TqnNetwork::namesProperty(const QString &text) { return propertyOf(text) != nullptr; }

QString TqnNetwork::BuildPhoneNumber(bool useDialOut, const QString &dialOut, const QString &areaCode,
                                     const QString &prefix, const QString &number)
{
    QString n;
    if (useDialOut)
        n += dialOut;
    if (areaCode != QStringLiteral("0"))
        n += areaCode;
    if (prefix != QStringLiteral("0"))
        n += prefix;
    return n + number;
}
