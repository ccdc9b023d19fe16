// SPDX-License-Identifier: GPL-2.0-or-later
#include "MonitorFixture.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimBus.h"

#include <QDir>

void MonitorFixture::connectTo(const QString &model)
{
    // A single valve of the given model is put at address 3.
    buildBus({device(model, 3, QString())});
    // The port subtree is edited by line index, so a change to the layout portSubtree returns
    // moves these two edits.
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    writeTree(lines);
    // The network is reloaded from the tree just written, so the connection uses the edited port.
    Network->LoadNetwork();
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 3, nullptr, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
    // The queue is stopped only after the connection succeeds.
    ASSERT_TRUE(Kernal->StopQueue());
}

// device(3) is dereferenced without a check, so valve, reg and setReg need connectTo to have run
// first.
SimDevice &MonitorFixture::valve() const { return *bus->device(3); }

double MonitorFixture::reg(const char *name) const { return valve().memory().number(QString::fromLatin1(name)); }

void MonitorFixture::setReg(const char *name, double value)
{
    // setNumber fails for a name the valve's memory does not know; the name is printed with the
    // failure.
    ASSERT_TRUE(valve().memory().setNumber(QString::fromLatin1(name), value)) << name;
}

QString MonitorFixture::deviceFolder() const
{
    // The folder comes from the user folder and the device's tag file name, so it is only
    // meaningful after connecting.
    return ConnectSequence::DeviceFolder(Pellorin->UserFolder, DeviceCfg->TagFileName);
}

void MonitorFixture::writeDeviceFile(const QString &name, const QStringList &lines)
{
    QDir().mkpath(deviceFolder());
    ASSERT_TRUE(TextFile::writeLines(QDir(deviceFolder()).filePath(name), lines));
}

QStringList MonitorFixture::readDeviceFile(const QString &name) const
{
    QStringList lines;
    TextFile::readLines(QDir(deviceFolder()).filePath(name), lines);
    return lines;
}
