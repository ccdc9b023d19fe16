// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/TFormConnection.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"
#include "foundation/widgets/ScreenCloseCheck.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "network/widgets/MainWindowLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <utility>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kQuickConnect = QStringLiteral("Quick Connect");
const QString kStartAt = QStringLiteral("Start at: ");
const QString kStopAt = QStringLiteral("Stop at: ");
// Modbus device addresses a scan can reach.
constexpr int kFirstAddress = 1;
constexpr int kLastAddress = 247;
} // namespace

TFormConnection::TFormConnection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormConnection"));
    HelpContext::set(this, HelpTopics::kConnection);
    auto *layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("GroupTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree, 1);
    m_progressPanel = new QWidget(this);
    m_progressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    auto *progress = new QHBoxLayout(m_progressPanel);
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("ScanProgress"));
    m_stop = new QPushButton(QStringLiteral("Stop"), m_progressPanel);
    m_stop->setObjectName(QStringLiteral("ScanStop"));
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_stop);
    layout->addWidget(m_progressPanel);
    m_progressPanel->hide();
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(m_message);

    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopRequested = true; });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { clickNode(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent() && (item->parent()->text(0).startsWith(kStartAt.trimmed())
                                       || item->parent()->text(0).startsWith(kStopAt.trimmed())))
            editScanValue(item);
    });

    // Create
    if (Kernal && Pellorin)
        Kernal->setRestPeriod(static_cast<quint16>(std::max<int>(0, Pellorin->RefreshRate)));
    loadGroupList();
    if (DeviceCfg && DeviceCfg->Identified)
        m_message->setText(QStringLiteral("Connected to ") + DeviceCfg->TagName);
}

TFormConnection::~TFormConnection()
{
    // A screen freed after its successor is shown must not take Disconnect from a connection.
    if (!(DeviceCfg && DeviceCfg->Identified))
        MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), false);
}

void TFormConnection::loadGroupList()
{
    m_tree->clear();
    QStringList lines;
    if (Network && QFile::exists(Network->groupListPath()))
        TextFile::readLines(Network->groupListPath(), lines);
    QList<QTreeWidgetItem *> stack;
    for (const QString &line : lines) {
        const int depth = std::min(TqnNetwork::depthOf(line), static_cast<int>(stack.size()));
        stack.resize(depth);
        auto *item = depth == 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(stack.last());
        item->setText(0, TqnNetwork::textOf(line));
        stack.append(item);
    }
    // devices the quick scan found earlier in this run
    if (QTreeWidgetItem *quick = quickConnectNode(); quick && Network) {
        for (int i = 0; i + 1 < Network->DeviceList.size(); i += 2) {
            auto *device = new QTreeWidgetItem(quick);
            device->setText(0, Network->DeviceList.at(i));
            (new QTreeWidgetItem(device))->setText(0, Network->DeviceList.at(i + 1));
        }
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(true);
}

QTreeWidgetItem *TFormConnection::quickConnectNode() const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->text(0) == kQuickConnect)
            return m_tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *TFormConnection::findNode(const QString &text) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

void TFormConnection::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    const bool connected = DeviceCfg && DeviceCfg->Identified;
    if (connected) {
        MainWindowLink::applyUserRights(this);
        MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), true);
    } else {
        MainWindowLink::disableDeviceCommands(this);
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(true);
    applyClickRules(m_tree->currentItem());
    if (connected && Kernal)
        Kernal->StartQueue();
}

void TFormConnection::closeEvent(QCloseEvent *e)
{
    if (!m_scanIdle) {
        // the scan runs on this screen: it is asked to stop, and the screen stays until it has
        m_stopRequested = true;
        ScreenCloseCheck::refuse(e, this, QStringLiteral("A scan is under way; it is being stopped.\n"
                                                         "Try again once it has ended."));
        return;
    }
    QWidget::closeEvent(e);
}

bool TFormConnection::event(QEvent *e)
{
    if (static_cast<int>(e->type()) == SystemEvent::ConnectDevice) {
        ConnectDevice();
        return true;
    }
    return QWidget::event(e);
}

void TFormConnection::clickNode(QTreeWidgetItem *item)
{
    if (item)
        m_tree->setCurrentItem(item);
    applyClickRules(item);
    // the "Go" node of the quick-connect block
    if (item && item->text(0) == QStringLiteral("Go") && item->parent() && item->parent()->text(0) == QStringLiteral("Scan"))
        QuickScan();
}

void TFormConnection::applyClickRules(QTreeWidgetItem *item)
{
    const bool connected = DeviceCfg && DeviceCfg->Identified;
    const bool deviceNode = item && item->parent() && !item->parent()->parent() && item->text(0) != QStringLiteral("Scan");
    if (deviceNode) {
        if (connected) {
            const bool isConnected = !DeviceCfg->TagName.isEmpty() && item->text(0).contains(DeviceCfg->TagName);
            MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), isConnected);
            MainWindowLink::setActionEnabled(this, QStringLiteral("ActionConnect"), !isConnected);
        } else {
            MainWindowLink::setActionEnabled(this, QStringLiteral("ActionConnect"), true);
            MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), false);
        }
    } else {
        MainWindowLink::setActionEnabled(this, QStringLiteral("ActionConnect"), false);
        if (!connected)
            MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), false);
    }
}

// ---------------------------------------------------------------------------------------------
// Scan range editors

void TFormConnection::editScanValue(QTreeWidgetItem *valueItem)
{
    if (!valueItem)
        return;
    delete m_editor.data();
    auto *edit = new QLineEdit(valueItem->text(0), m_tree->viewport());
    edit->setObjectName(QStringLiteral("ScanValueEditor"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edit));
    edit->setGeometry(m_tree->visualItemRect(valueItem));
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        if (m_editor == edit)
            commitScanValue(edit->text());
    });
    m_editor = edit;
    m_editItem = valueItem;
    edit->show();
    edit->setFocus();
}

void TFormConnection::commitScanValue(const QString &text)
{
    if (!m_editItem)
        return;
    const QString value = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    QTreeWidgetItem *parent = m_editItem->parent();
    if (parent) {
        const QString label = parent->text(0).startsWith(kStartAt.trimmed()) ? kStartAt : kStopAt;
        parent->setText(0, label + value);
    }
    m_editItem->setText(0, value);
    m_editItem = nullptr;
    if (m_editor) {
        QLineEdit *old = m_editor;
        m_editor = nullptr;
        old->hide();
        old->deleteLater();
    }
}

int TFormConnection::scanValue(const QString &label, int fallback) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->text(0).startsWith(label) && (*it)->childCount() > 0)
            return SafeStrToInt((*it)->child(0)->text(0).trimmed());
    }
    return fallback;
}

// ---------------------------------------------------------------------------------------------
// Quick-connect scan

void TFormConnection::QuickScan()
{
    if (!m_scanIdle || !Network)
        return;
    m_scanIdle = false;
    m_stopRequested = false;
    // a scan over the addresses a Modbus device can have
    const int start = std::clamp(scanValue(kStartAt, 1), kFirstAddress, kLastAddress);
    const int stop = std::clamp(scanValue(kStopAt, 32), kFirstAddress, kLastAddress);
    m_progress->setRange(0, std::max(1, stop - start));
    m_progress->setValue(0);
    m_progressPanel->show();
    m_message->clear();
    // identification beside a connected device: its port, configuration and reader stay as they are
    const bool opened = Network->BeginScan(Network->QuickConnectPort);
    int found = 0;
    for (int address = start; opened && address <= stop; ++address) {
        QCoreApplication::processEvents();
        if (m_stopRequested)
            break;
        m_message->setText(QStringLiteral("Searching address %1...").arg(address));
        m_message->show();
        TqnDeviceCfg identity{QString()};
        if (Network->IdentifyScratch(address, identity)) {
            ++found;
            const QString tag = TextFile::oneLine(identity.TagName).trimmed();
            QTreeWidgetItem *quick = quickConnectNode();
            QTreeWidgetItem *node = nullptr;
            for (int i = 0; quick && i < quick->childCount(); ++i) {
                // the whole tag must match: "V1" is not "V10"
                if (quick->child(i)->text(0) == QStringLiteral("Tag: ") + tag)
                    node = quick->child(i);
            }
            if (quick && !node) {
                node = new QTreeWidgetItem(quick);
                node->setText(0, QStringLiteral("Tag: Unknown"));
                (new QTreeWidgetItem(node))->setText(0, QStringLiteral("Address: 1"));
                Network->AddDeviceEntry(tag, address);
            }
            if (node) {
                node->setText(0, QStringLiteral("Tag: ") + tag);
                if (node->childCount() > 0)
                    node->child(0)->setText(0, QStringLiteral("Address: %1").arg(address));
                // keep the network's record of the device at its newest address
                for (int i = 0; i + 1 < Network->DeviceList.size(); i += 2) {
                    if (Network->DeviceList.at(i) == QStringLiteral("Tag: ") + tag)
                        Network->DeviceList[i + 1] = QStringLiteral("Address: %1").arg(address);
                }
            }
        } else if (!Network->definitionError().isEmpty()) {
            TqnNotifyUser::Create(Network->definitionError(), false, m_message);
        }
        m_progress->setValue(address - start);
    }
    const bool stopped = m_stopRequested;
    if (opened)
        Network->EndScan();
    else
        m_message->setText(Network->openError());
    m_scanIdle = true;
    m_stopRequested = false;
    m_progressPanel->hide();
    if (std::exchange(m_connectAfterScan, false)) {
        // the scan's port is closed now: the connection asked for during it is made
        ConnectDevice();
        return;
    }
    if (opened)
        m_message->setText(stopped      ? QStringLiteral("Search stopped.")
                           : found == 0 ? QStringLiteral("No devices found between addresses %1 and %2.").arg(start).arg(stop)
                                        : QStringLiteral("Search complete."));
}

// ---------------------------------------------------------------------------------------------
// Connect

void TFormConnection::ConnectDevice()
{
    if (!m_scanIdle) {
        // The scan holds the port and closes it when it ends: it stops first, then the device
        // is connected.
        m_stopRequested = true;
        m_connectAfterScan = true;
        m_message->setText(QStringLiteral("Stopping the scan to connect..."));
        m_message->show();
        return;
    }
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !node->parent() || node->parent()->parent() || node->text(0) == QStringLiteral("Scan") || !Network) {
        QApplication::beep();
        return;
    }
    QString portName;
    QString addressLine;
    if (node->parent()->text(0).contains(QStringLiteral("Quick"))) {
        portName = Network->QuickConnectPort;
        addressLine = node->childCount() > 0 ? node->child(0)->text(0) : QString();
    } else {
        QTreeWidgetItem *connection = node->childCount() > 0 ? node->child(0) : nullptr;
        if (connection && connection->childCount() > 1) {
            portName = connection->child(0)->text(0).mid(6);
            addressLine = connection->child(1)->text(0);
        }
    }
    m_message->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    const ConnectSequence::Result result =
        ConnectSequence::Connect(portName.trimmed(), SafeStrToInt(addressLine.mid(9).trimmed()),
                                 MainWindowLink::mainWindow(this), &message);
    QApplication::restoreOverrideCursor();
    switch (result) {
    case ConnectSequence::Result::Connected:
        m_message->setText(message);
        m_message->show();
        MainWindowLink::setConnectionLabel(this, QStringLiteral("ONLINE - ") + DeviceCfg->TagName);
        MainWindowLink::setActionEnabled(this, QStringLiteral("ActionConnect"), false);
        MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDisconnect"), true);
        MainWindowLink::setNetworkPageEnabled(this, false);
        MainWindowLink::applyUserRights(this);
        break;
    case ConnectSequence::Result::MissingDefinition:
        // the definition file dialog; the connect then ends as a failed one
        if (!MainWindowLink::showError(this, message))
            TqnNotifyUser::Create(message, false, m_message);
        connectFailed(QString());
        break;
    case ConnectSequence::Result::IdentifyFailed:
    case ConnectSequence::Result::NotSupported:
    case ConnectSequence::Result::NoTemplate:
        connectFailed(message);
        break;
    }
}

void TFormConnection::connectFailed(const QString &message)
{
    // whatever was connected before is gone: the window shows the offline state, and the
    // selected node offers Connect again
    MainWindowLink::showOffline(this);
    applyClickRules(m_tree->currentItem());
    if (!message.isEmpty())
        TqnNotifyUser::Create(message, false, m_message);
}
