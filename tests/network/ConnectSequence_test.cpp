// SPDX-License-Identifier: GPL-2.0-or-later
// The connect sequence against the simulated valve: the live configuration from the standard
// template merged with the definition, tag and serial number, online state, health reader,
// device folder and polling; unsupported firmware; a port that cannot be opened; a device tag
// that tries to name a folder outside the user folder.
#include "NetworkFixture.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Each test builds a simulated bus with one device, writes a network tree holding a COM2: port and
// loads it, then connects through ConnectSequence with window standing for the main window.
class ConnectSequenceTest : public NetworkFixture
{
protected:
    void prepare(const QString &model, int address, const QString &tag)
    {
        buildBus({device(model, address, tag)});
        // Two of the port subtree's lines are replaced before the tree is written.
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
        lines[13] = QStringLiteral("\t\t\t150");
        lines[15] = QStringLiteral("\t\t\t1");
        writeTree(lines);
        Network->LoadNetwork();
    }
    QObject window;
};
} // namespace

// With no tag given to the fixture, the tag, serial and model checked here are those the simulated
// Nemorak 3 answers.
TEST_F(ConnectSequenceTest, ConnectLoadsTheLiveConfigurationAndStartsPolling)
{
    prepare(QStringLiteral("Nemorak 3"), 5, QString());
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::Connected);
    EXPECT_EQ(message, QStringLiteral("Connected to FV-3101"));
    EXPECT_TRUE(DeviceCfg->Identified);
    EXPECT_TRUE(Pellorin->Online);
    EXPECT_EQ(DeviceCfg->TagName, QStringLiteral("FV-3101"));
    EXPECT_EQ(DeviceCfg->SerialNumber, QStringLiteral("NK3-204517"));
    EXPECT_EQ(DeviceCfg->Model, QStringLiteral("Nemorak 3"));
    // The live table comes from the standard template of the device's firmware version, 03.20.
    EXPECT_TRUE(DeviceCfg->TableFile.endsWith(QStringLiteral("Standard/Nemorak 3 03.20.stf")));
    EXPECT_GT(DeviceCfg->LineCount, 100);
    EXPECT_FALSE(DeviceCfg->GetNameOf(1266).isEmpty()) << "the table is merged with its definition";
    EXPECT_EQ(Network->Port->ComNumber(), 2);
    ASSERT_NE(HealthReader, nullptr);
    EXPECT_EQ(HealthReader->MainWindow.data(), &window);
    // The device folder is the user folder plus the tag.
    EXPECT_TRUE(QFileInfo(Pellorin->UserFolder + QStringLiteral("FV-3101")).isDir());
    // Waiting on the alarm mask shows polling has started, not only that the reader exists.
    ASSERT_TRUE(waitFor([] { return HealthReader->alarmMask() == 231; })) << "the queue polls the reader's registers";

    // Disconnect clears the identity, closes the port and stops the kernal, so every field below
    // returns to its empty state.
    ConnectSequence::Disconnect(true);
    EXPECT_FALSE(Pellorin->Online);
    // without a device (or a tag) there is no device folder: "User/_" is never made
    EXPECT_TRUE(ConnectSequence::DeviceFolder(Pellorin->UserFolder, DeviceCfg->TagFileName).isEmpty());
    EXPECT_FALSE(DeviceCfg->Identified);
    EXPECT_TRUE(DeviceCfg->TagName.isEmpty());
    EXPECT_TRUE(DeviceCfg->Model.isEmpty());
    EXPECT_FALSE(Network->Port->IsOpen());
    EXPECT_EQ(Kernal->State(), ksOff);
}

TEST_F(ConnectSequenceTest, UnsupportedFirmwareLeavesTheConfiguratorOffline)
{
    prepare(QStringLiteral("Nemorak 3"), 5, QStringLiteral("FV-5"));
    // Only 02.14 is supported, so the 03.20 firmware is refused, and nothing of the connection is
    // left: offline, unidentified and no health reader.
    Pellorin->SupportedVersions = QStringList({QStringLiteral("02.14")});
    QString message;
    EXPECT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::NotSupported);
    EXPECT_EQ(message, QStringLiteral("Selected device is not supported at this time."));
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_FALSE(DeviceCfg->Identified);
    EXPECT_EQ(HealthReader, nullptr);
}

TEST_F(ConnectSequenceTest, NoAnswerIsAnIdentificationFailureThatSaysSo)
{
    prepare(QStringLiteral("Nemorak II"), 5, QStringLiteral("FV-5"));
    QString message;
    // Nothing answers at address 6, the device being at 5, and the message names both the address
    // and the port.
    EXPECT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 6, &window, &message), ConnectSequence::Result::IdentifyFailed);
    EXPECT_EQ(message, QStringLiteral("No answer from address 6 on COM2:"));
    EXPECT_FALSE(Pellorin->Online);
    EXPECT_EQ(HealthReader, nullptr);
}

TEST_F(ConnectSequenceTest, APortThatCannotBeOpenedSaysWhichPathAndWhy)
{
    prepare(QStringLiteral("Nemorak II"), 5, QStringLiteral("FV-5"));
    // openFailure makes the port fail to open with this reason, and the ComPort2 setting gives the
    // path that the message must name.
    openFailure = QStringLiteral("No such file or directory");
    Pellorin->setSetting(QStringLiteral("ComPort2"), QStringLiteral("/dev/ttyNONE"));
    QString message;
    EXPECT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::IdentifyFailed);
    EXPECT_EQ(message, QStringLiteral("Cannot open /dev/ttyNONE (COM2:): No such file or directory"));
    // The same message is written to the log.
    EXPECT_TRUE(logText().contains(message));
}

// Each tag tries a different way out of the user folder: relative parents with either slash, an
// absolute path, bare .., and .. after a real name.
TEST_F(ConnectSequenceTest, ADeviceTagNeverNamesAFolderOutsideTheUserFolder)
{
    const QStringList tags = {QStringLiteral("../../x"), QStringLiteral("..\\..\\y"), QStringLiteral("/etc/z"),
                              QStringLiteral(".."), QStringLiteral("a/../../b")};
    for (const QString &tag : tags) {
        SCOPED_TRACE(tag.toStdString());
        prepare(QStringLiteral("Nemorak 3"), 5, tag);
        ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window), ConnectSequence::Result::Connected);
        // The tag is kept as answered, and DeviceFolder is built from TagFileName instead.
        EXPECT_EQ(DeviceCfg->TagName, tag);
        const QString folder = ConnectSequence::DeviceFolder(Pellorin->UserFolder, DeviceCfg->TagFileName);
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir());
        // The folder must sit directly in the user folder, compared after cleaning both paths.
        EXPECT_EQ(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(Pellorin->UserFolder)) << qPrintable(folder);
        EXPECT_FALSE(info.fileName().contains(QStringLiteral("..")));
        ConnectSequence::Disconnect(true);
    }
    // Nothing named by the escaping tags appears at the tree root either.
    EXPECT_FALSE(QFileInfo::exists(tree.root() + QStringLiteral("x")));
    EXPECT_FALSE(QFileInfo::exists(tree.root() + QStringLiteral("b")));
}
