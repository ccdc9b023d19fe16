// SPDX-License-Identifier: GPL-2.0-or-later
#include "NetworkFixture.h"

#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnStringStorage.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"
#include "simulator/SimSetup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void NetworkFixture::SetUp()
{
    ASSERT_TRUE(tree.isValid());
    Pellorin = new TqnPellorin(tree.binFolder());
    ASSERT_TRUE(Pellorin->creationError().isEmpty()) << qPrintable(Pellorin->creationError());
    Kernal = new TFormKernal;
    Kernal->setRestPeriod(0);
    DeviceCfg = new TqnDeviceCfg;
    Network = new TqnNetwork;
    Network->setLinkFactory([this](int n, const QString &path) -> std::unique_ptr<SerialLink> {
        linkRequests << QStringLiteral("%1=%2").arg(n).arg(path);
        auto link = std::make_unique<InProcessLink>(peer.get());
        if (!openFailure.isEmpty())
            link->setOpenFailure(openFailure);
        return link;
    });
    StringStorage = new TqnStringStorage;
    NotificationLog = new TqnNotificationLog;
}

void NetworkFixture::TearDown()
{
    if (Kernal)
        Kernal->StopQueue();
    delete HealthReader;
    HealthReader = nullptr;
    QCoreApplication::sendPostedEvents();
    delete NotificationLog;
    NotificationLog = nullptr;
    delete StringStorage;
    StringStorage = nullptr;
    delete Network;
    Network = nullptr;
    delete DeviceCfg;
    DeviceCfg = nullptr;
    delete Kernal;
    Kernal = nullptr;
    delete Pellorin;
    Pellorin = nullptr;
    QCoreApplication::sendPostedEvents();
    peer.reset();
    bus.reset();
}

SimDeviceSetup NetworkFixture::device(const QString &model, int address, const QString &tag, const QString &version)
{
    SimDeviceSetup s;
    s.model = model;
    s.version = version;
    s.address = static_cast<quint8>(address);
    s.tag = tag;
    return s;
}

void NetworkFixture::buildBus(const QList<SimDeviceSetup> &devices, SimFraming framing)
{
    QString error;
    bus = SimSetup::buildBus(devices, framing, tree.binFolder(), 7, error);
    ASSERT_TRUE(bus) << qPrintable(error);
    peer = std::make_unique<SimLinkPeer>(*bus);
}

void NetworkFixture::writeTree(const QStringList &lines)
{
    tree.writeFile(QStringLiteral("Bin/Network/NetworkTree.net"), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString NetworkFixture::logText() const
{
    return NotificationLog ? NotificationLog->Entries.join(u'\n') : QString();
}

bool NetworkFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
