// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorsFixture.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/EditorScreens.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

void EditorsFixture::SetUp()
{
    NetworkFixture::SetUp();
    RegisterEditorScreens();
}

void EditorsFixture::TearDown()
{
    ConfigStore::freeConfigManagers();
    ConfigStore::freeConfiguration();
    NetworkFixture::TearDown();
}

void EditorsFixture::connectTo(const QString &model)
{
    buildBus({device(model, 5, QStringLiteral("FV-9"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    // the device's entry in the tree, as its installation left it
    QStringList entry = TqnNetwork::deviceSubtree(0);
    entry[0] = QStringLiteral("\tTag: FV-9");
    entry[1] = QStringLiteral("\t\tAddress: 5");
    entry[2] = QStringLiteral("\t\t\t5");
    writeTree(lines + entry);
    Network->LoadNetwork();
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
}

void EditorsFixture::retrieveIntoMemory()
{
    Kernal->StopQueue();
    ConfigRetrieval r(*DeviceCfg);
    while (!r.atEnd())
        r.step();
    QString error;
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
}
