// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/ConnectSequence.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"

#include <QDir>
#include <QFileInfo>

const QString ConnectSequence::kNotSupported = QStringLiteral("Selected device is not supported at this time.");

QString ConnectSequence::DeviceFolder(const QString &userFolder, const QString &tagFileName)
{
    // The tag comes from the device: every separator, ".." and control character is replaced,
    // so the folder is always directly below the user folder. A device without a tag has none.
    if (tagFileName.trimmed().isEmpty())
        return {};
    return userFolder + TextFile::safeFileComponent(tagFileName);
}

ConnectSequence::Result ConnectSequence::Connect(const QString &portName, int address, QObject *mainWindow,
                                                 QString *message)
{
    QString text;
    const auto answer = [&](Result r) {
        if (message)
            *message = text;
        return r;
    };
    // Every failure ends in the full offline state, whatever was connected before.
    const auto fail = [&](Result r) {
        Disconnect(false);
        if (NotificationLog)
            NotificationLog->AddEntry(QStringLiteral("Connect to address %1 on %2 failed: %3\r\nin ConnectSequence\r\nin Connect")
                                          .arg(address)
                                          .arg(TextFile::oneLine(portName), TextFile::oneLine(text)));
        return answer(r);
    };
    if (!Network || !DeviceCfg || !Pellorin)
        return answer(Result::IdentifyFailed);
    // A connect over an earlier connection ends that one first: no polling may run while the
    // live configuration is replaced, and its alarm must not outlive it.
    if (Kernal)
        Kernal->StopQueue();
    if (HealthReader) {
        HealthReader->ClearAlarm();
        delete HealthReader;
        HealthReader = nullptr;
    }
    if (Kernal)
        Kernal->ResetResponding();
    // 1. port settings
    Network->ApplyPortSettings(portName);
    // 2. a fresh live configuration
    DeviceCfg->Lines.clear();
    DeviceCfg->LineCount = 0;
    DeviceCfg->Identified = false;
    // 3, 4. identification
    if (!Network->Identify(address)) {
        if (!Network->definitionError().isEmpty()) {
            text = Network->definitionError();
            return fail(Result::MissingDefinition);
        }
        text = Network->openError();
        if (text.isEmpty())
            text = QStringLiteral("No answer from address %1 on %2").arg(address).arg(portName);
        return fail(Result::IdentifyFailed);
    }
    // 5. unsupported firmware
    if (DeviceCfg->DefinitionFile.isEmpty()) {
        text = kNotSupported;
        return fail(Result::NotSupported);
    }
    // 6. the model's standard template merged with its definition
    const QString definitionName = QFileInfo(DeviceCfg->DefinitionFile).fileName();
    DeviceCfg->TableFile = Pellorin->StandardTemplatesFolder + definitionName.left(definitionName.size() - 1)
                           + QStringLiteral(".stf");
    const QString identifiedTag = DeviceCfg->TagName;
    if (DeviceCfg->LoadTable() <= 0) {
        text = QStringLiteral("The standard template %1 cannot be loaded.").arg(DeviceCfg->TableFile);
        return fail(Result::NoTemplate);
    }
    // 7. tag and serial number
    QString tag;
    const int tagRegister = DeviceCfg->FindRegister(QStringLiteral("TAG_NO"));
    if (tagRegister >= 0 && Network->Port->ReadString(tagRegister, tag))
        DeviceCfg->SetTag(tag);
    else
        DeviceCfg->SetTag(identifiedTag); // keep the tag identification read
    QString serial;
    const int serialRegister = DeviceCfg->FindRegister(QStringLiteral("SERIAL_NO"));
    if (serialRegister < 0 || !Network->Port->ReadString(serialRegister, serial))
        serial.clear();
    DeviceCfg->SerialNumber = serial;
    // 8. online
    DeviceCfg->Identified = true;
    OnlineState::set(true);
    text = QStringLiteral("Connected to ") + DeviceCfg->TagName;
    // 9. the health status reader for the main window
    HealthReader = new TqnHealthStatusReader(mainWindow);
    // 10. the device's data folder
    const QString folder = DeviceFolder(Pellorin->UserFolder, DeviceCfg->TagFileName);
    if (!folder.isEmpty() && !QDir().mkpath(folder) && NotificationLog)
        NotificationLog->AddEntry(QStringLiteral("Cannot create the folder ") + TextFile::oneLine(folder)
                                  + QStringLiteral("\r\nin ConnectSequence\r\nin Connect"));
    // 11. background polling
    if (Kernal)
        Kernal->StartQueue();
    return answer(Result::Connected);
}

void ConnectSequence::Disconnect(bool clearModel)
{
    if (Kernal) {
        Kernal->StopQueue();
        Kernal->ResetResponding();
    }
    if (HealthReader) {
        HealthReader->ClearAlarm();
        delete HealthReader;
        HealthReader = nullptr;
    }
    if (DeviceCfg) {
        DeviceCfg->Identified = false;
        DeviceCfg->SetTag(QString());
        if (clearModel)
            DeviceCfg->Model.clear();
    }
    if (Network && Network->Port)
        Network->Port->Close();
    OnlineState::set(false);
}
