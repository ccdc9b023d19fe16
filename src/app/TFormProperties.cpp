// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormProperties.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "app/UserPrompt.h"
#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"
#include "foundation/ComPortMap.h"
#include "app/core/FileDialogRules.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
/// Bounds of the online refresh rate, in ms.
constexpr int kMinRefreshMs = 250;
// The spin box's range; the value is stored into a qint16 refresh rate, so the upper bound of 5000
// fits.
constexpr int kMaxRefreshMs = 5000;
/// How long a check waits for a TCP link to connect, in ms.
constexpr int kCheckConnectMs = 3000;
/// Line settings of a check: those of a new port of the network tree.
constexpr qint32 kCheckBaud = 19200;
} // namespace

// Builds three tabs whose controls write their changes straight into Pellorin and then save the
// settings file. Qt::Window makes the widget a top-level window even though it has a parent.
TFormProperties::TFormProperties(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormProperties"));
    HelpContext::set(this, HelpTopics::kProperties);
    setWindowTitle(QStringLiteral("Properties"));
    // Closing deletes the window, so anything keeping a pointer to it must expect it to vanish
    // (the main window holds it through a QPointer).
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages);

    // Active Device
    auto *device = new QWidget(m_pages);
    auto *deviceForm = new QFormLayout(device);
    auto *rateRow = new QHBoxLayout;
    m_refresh = new QSpinBox(device);
    m_refresh->setObjectName(QStringLiteral("RefreshRate"));
    m_refresh->setRange(kMinRefreshMs, kMaxRefreshMs);
    m_refresh->setSingleStep(1);
    m_refresh->setToolTip(QStringLiteral("How fast dynamic screens will update when connected to a device."));
    // Without Pellorin the box keeps the value setRange clamped it to, 250.
    if (Pellorin)
        m_refresh->setValue(Pellorin->RefreshRate);
    rateRow->addWidget(m_refresh);
    rateRow->addWidget(new QLabel(QStringLiteral("milliseconds"), device));
    rateRow->addStretch(1);
    deviceForm->addRow(QStringLiteral("Online refresh rate"), rateRow);
    // Fast retrieval: the configuration download reads runs of adjacent registers at once.
    auto *fast = new QCheckBox(QStringLiteral("Fast retrieval"), device);
    fast->setObjectName(QStringLiteral("FastRetrieval"));
    fast->setToolTip(QStringLiteral("Retrieve a configuration reading many registers in one request."));
    // Checked only when the stored setting is exactly "1"; an empty or any other value shows it
    // unchecked.
    fast->setChecked(Pellorin && Pellorin->setting(QStringLiteral("FastRetrieval")) == QStringLiteral("1"));
    deviceForm->addRow(QString(), fast);
    // Each toggle stores "1" or "0" and saves at once, unlike the refresh rate, which is saved
    // only on focus loss.
    connect(fast, &QCheckBox::toggled, this, [this](bool on) {
        if (!Pellorin)
            return;
        Pellorin->setSetting(QStringLiteral("FastRetrieval"), on ? QStringLiteral("1") : QStringLiteral("0"));
        saveSettings();
    });
    m_pages->addTab(device, QStringLiteral("Active Device"));
    // Connected after the initial setValue, so opening the window writes nothing back. Every step
    // updates RefreshRate in memory only; nothing is saved here.
    connect(m_refresh, &QSpinBox::valueChanged, this, [](int value) {
        if (Pellorin)
            Pellorin->RefreshRate = static_cast<qint16>(value);
    });
    // The filter saves once when the refresh box loses focus, instead of once for every step while
    // spinning or typing.
    m_refresh->installEventFilter(this);

    // Directories and Files
    auto *files = new QWidget(m_pages);
    auto *filesForm = new QFormLayout(files);
    auto *fluidRow = new QHBoxLayout;
    m_fluidTable = new QLineEdit(files);
    m_fluidTable->setObjectName(QStringLiteral("FluidTable"));
    // Read-only, so the path changes only through the browse button and setFluidTable, which also
    // saves.
    m_fluidTable->setReadOnly(true);
    if (Pellorin)
        m_fluidTable->setText(Pellorin->ActiveFluidTableName);
    m_browse = new QToolButton(files);
    m_browse->setObjectName(QStringLiteral("BrowseFluidTable"));
    m_browse->setText(QStringLiteral("..."));
    fluidRow->addWidget(m_fluidTable, 1);
    fluidRow->addWidget(m_browse);
    filesForm->addRow(QStringLiteral("Fluid Table Location"), fluidRow);
    m_pages->addTab(files, QStringLiteral("Directories and Files"));
    connect(m_browse, &QToolButton::clicked, this, &TFormProperties::browseFluidTable);

    // Serial Ports
    auto *ports = new QWidget(m_pages);
    HelpContext::set(ports, HelpTopics::kSerialPorts);
    auto *portsForm = new QFormLayout(ports);
    auto *intro = new QLabel(QStringLiteral("Device used for each communication port: a device path, "
                                            "tcp://HOST:PORT for a serial device server or "
                                            "modbus-tcp://HOST:PORT for a Modbus TCP gateway (baud, parity "
                                            "and stop bits are not used over TCP). "
                                            "Leave a port empty to use the system's own name."),
                             ports);
    intro->setWordWrap(true);
    portsForm->addRow(intro);
    QStringList available;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        available << info.systemLocation();
    // Sorted once and shared by every port's list, after each box's leading empty item.
    available.sort();
    // One row per port from kFirstPort to kLastPort inclusive. m_ports and m_checks are appended
    // in this order, so index n - kFirstPort holds port n, which portBox and checkButton rely on.
    for (int n = ComPortMap::kFirstPort; n <= ComPortMap::kLastPort; ++n) {
        auto *box = new QComboBox(ports);
        box->setObjectName(QStringLiteral("Port%1").arg(n));
        box->setEditable(true);
        // Typed text stays as the current text only and is never added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The empty first entry clears the mapping, so the port falls back to the system's own
        // name.
        box->addItem(QString());
        box->addItems(available);
        const QString mapped = Pellorin ? ComPortMap::mappedPath(*Pellorin, n) : QString();
        box->setCurrentText(mapped);
        // Shown only while the text is empty: the path the port uses when nothing is mapped.
        box->lineEdit()->setPlaceholderText(ComPortMap::defaultDevicePath(n));
        connect(box, &QComboBox::activated, this, [this, n, box] { setPortPath(n, box->currentText()); });
        // editingFinished also fires when focus merely leaves the box. The comparison with the
        // stored mapping skips a save when nothing changed, for example after activated has
        // already stored the same text.
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, n, box] {
            if (Pellorin && ComPortMap::mappedPath(*Pellorin, n) != box->currentText().trimmed())
                setPortPath(n, box->currentText());
        });
        auto *check = new QToolButton(ports);
        check->setObjectName(QStringLiteral("CheckPort%1").arg(n));
        check->setText(QStringLiteral("Check"));
        check->setToolTip(QStringLiteral("Open the line or connection, close it again and show the result."));
        connect(check, &QToolButton::clicked, this, [this, n] { checkPort(n); });
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(check);
        portsForm->addRow(ComPortMap::portName(n), row);
        m_ports << box;
        m_checks << check;
    }
    m_portResult = new QLabel(ports);
    m_portResult->setObjectName(QStringLiteral("PortCheckResult"));
    m_portResult->setWordWrap(true);
    m_portResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    portsForm->addRow(m_portResult);
    m_pages->addTab(ports, QStringLiteral("Serial Ports"));
}

// Maps a port number to its list index: port kFirstPort gives index 0. Numbers outside the built
// rows give null.
QComboBox *TFormProperties::portBox(int n) const
{
    const int i = n - ComPortMap::kFirstPort;
    return i >= 0 && i < m_ports.size() ? m_ports[i] : nullptr;
}

QToolButton *TFormProperties::checkButton(int n) const
{
    const int i = n - ComPortMap::kFirstPort;
    return i >= 0 && i < m_checks.size() ? m_checks[i] : nullptr;
}

// A copy of the palette is changed, so only this label's text colour differs: red for a failure,
// the window's normal text colour otherwise.
void TFormProperties::showPortResult(const QString &text, bool good)
{
    m_portResult->setText(text);
    QPalette p = m_portResult->palette();
    p.setColor(QPalette::WindowText, good ? palette().color(QPalette::WindowText) : QColor(Qt::red));
    m_portResult->setPalette(p);
}

// An empty box is checked against the default device path. The text is parsed; when the live
// connection already holds that port and path, it is reported in use without a second open.
// Otherwise a link of the configured serial kind is opened with the network tree's new-port
// settings (19200 baud, odd parity, one stop bit, 3000 ms timeout) and closed again. Returns
// whether the port could be used.
bool TFormProperties::checkPort(int n)
{
    QComboBox *box = portBox(n);
    if (!box)
        return false;
    const QString name = ComPortMap::portName(n);
    const QString text = box->currentText().trimmed().isEmpty() ? ComPortMap::defaultDevicePath(n) : box->currentText();
    const LinkAddress address = LinkAddress::parse(text);
    if (!address.isValid()) {
        // A parse failure is reported with the parser's own error text and nothing is opened.
        showPortResult(QStringLiteral("%1 %2").arg(name, address.error()), false);
        return false;
    }
    // the connection's own line is open already; a second open would only be refused
    if (Network && Network->Port && Network->Port->IsOpen() && Network->appliedPort() == name
        && Network->devicePath() == text) {
        showPortResult(QStringLiteral("%1 %2 is in use by the current connection.").arg(name, address.toString()), true);
        return true;
    }
    // The default kind stands unless the stored setting parses, in which case parseSerialKind may
    // replace it.
    LinkFactory::SerialKind kind = LinkFactory::defaultSerialKind();
    if (Pellorin)
        LinkFactory::parseSerialKind(Pellorin->setting(LinkFactory::kSerialKindSetting), kind);
    std::unique_ptr<SerialLink> link = LinkFactory::create(address, kind);
    link->setOpenTimeout(kCheckConnectMs);
    // The open blocks the event loop for up to the timeout. The cursor is restored before any
    // result is shown, so it never stays as a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = link->open(kCheckBaud, LinkParity::Odd, 1);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        showPortResult(QStringLiteral("%1 cannot open %2: %3").arg(name, address.toString(), link->errorString()), false);
        return false;
    }
    link->close();
    QString result = QStringLiteral("%1 %2 opened and closed again").arg(name, address.toString());
    // For an address that does not use line settings, such as a TCP one, the message adds that
    // baud, parity and stop bits were ignored.
    if (!address.usesLineSettings())
        result += QStringLiteral(" (%1: baud, parity and stop bits are not used)").arg(address.kindText());
    showPortResult(result + u'.', true);
    return true;
}

// Returns false without Pellorin, or when saving fails; in that case the error is also shown in a
// dialog over this window.
bool TFormProperties::saveSettings()
{
    if (!Pellorin)
        return false;
    QString error;
    if (!Pellorin->SaveSettings(&error)) {
        UserPrompt::error(this, error);
        return false;
    }
    return true;
}

// Events are still passed on to the base class, so the spin box handles its own focus change
// normally.
bool TFormProperties::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the refresh-rate box saves the settings
    if (watched == m_refresh && event->type() == QEvent::FocusOut)
        saveSettings();
    return QWidget::eventFilter(watched, event);
}

// The dialog starts in the current table's folder, or in UserFolder when no table is set yet;
// without Pellorin the folder is empty. A cancelled dialog changes nothing.
void TFormProperties::browseFluidTable()
{
    UserPrompt::FileRequest request;
    request.mode = UserPrompt::FileMode::Open;
    request.caption = QStringLiteral("Select Fluid Table");
    request.folder = Pellorin ? (Pellorin->ActiveFluidTableName.isEmpty() ? Pellorin->UserFolder
                                                                          : QFileInfo(Pellorin->ActiveFluidTableName).path())
                              : QString();
    request.filter = FileDialogRules::fluidTableFilter();
    const QString path = UserPrompt::chooseFile(this, request);
    if (!path.isEmpty())
        setFluidTable(path);
}

// Stores the path, shows it in the read-only field and saves; does nothing without Pellorin.
void TFormProperties::setFluidTable(const QString &path)
{
    if (!Pellorin)
        return;
    Pellorin->ActiveFluidTableName = path;
    m_fluidTable->setText(path);
    saveSettings();
}

// An empty or blank path clears the mapping. Any other path is parsed and stored in the parser's
// normalised form from toString(). An invalid one keeps the old mapping and shows the reason.
// Returns false for a port number outside the built range, a parse failure or a failed save.
bool TFormProperties::setPortPath(int n, const QString &path)
{
    if (!Pellorin || n < ComPortMap::kFirstPort || n > ComPortMap::kLastPort)
        return false;
    QString mapped = path.trimmed();
    if (!mapped.isEmpty()) {
        const LinkAddress address = LinkAddress::parse(mapped);
        if (!address.isValid()) {
            showPortResult(QStringLiteral("%1 %2 (not saved)").arg(ComPortMap::portName(n), address.error()), false);
            return false;
        }
        mapped = address.toString();
    }
    ComPortMap::setMappedPath(*Pellorin, n, mapped);
    // Puts the normalised text back into the box, only when it differs, so the row shows what was
    // stored.
    if (QComboBox *box = portBox(n); box && box->currentText() != mapped)
        box->setCurrentText(mapped);
    // An empty text clears any earlier check or error message once a mapping is accepted.
    showPortResult(QString(), true);
    return saveSettings();
}
