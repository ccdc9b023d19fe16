// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/core/TagRename.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

#include <QDir>
#include <QFileInfo>

namespace {
void log(const QString &text)
{
    if (NotificationLog)
        NotificationLog->AddEntry(text + QStringLiteral("\r\nin TagRename\r\nin rename"));
}
} // namespace

// With no live configuration, any tag counts as a change.
bool TagRename::isChange(const QString &newTag) { return !DeviceCfg || newTag != DeviceCfg->TagName; }

QString TagRename::folderOf(const QString &tag)
{
    // A temporary configuration is used only so that SetTag derives TagFileName, giving the folder
    // name the live configuration would use for that tag.
    TqnDeviceCfg named;
    named.SetTag(tag);
    return ConnectSequence::DeviceFolder(Pellorin ? Pellorin->UserFolder : QString(), named.TagFileName);
}

bool TagRename::rename(const QString &newTag, const TagWriter &writeTag, QString *error)
{
    const auto fail = [&](const QString &reason) {
        log(reason);
        if (error)
            *error = reason;
        return false;
    };
    if (!DeviceCfg || !Network)
        return fail(QStringLiteral("No device is connected."));
    const QString oldTag = DeviceCfg->TagName;
    const QString oldFolder = folderOf(oldTag);
    const QString newFolder = folderOf(newTag);
    // a device whose tag is cleared keeps its folder under the old name
    const bool moveFolder = !newFolder.isEmpty() && oldFolder != newFolder && QFileInfo(oldFolder).isDir();
    // The clash is checked before anything is written, so a taken folder name changes nothing on
    // the device or on disk.
    if (moveFolder && QFileInfo::exists(newFolder))
        return fail(QStringLiteral("The tag %1 cannot be used: the folder %2 already exists.").arg(newTag, newFolder));

    // 1. the device
    if (!writeTag(newTag))
        return fail(QStringLiteral("The device did not take the tag %1.").arg(newTag));
    // 2. the data folder
    if (moveFolder && !QDir().rename(oldFolder, newFolder)) {
        // Only the device had changed so far, so writing the old tag back undoes this attempt.
        writeTag(oldTag);
        return fail(QStringLiteral("The folder %1 cannot be renamed to %2 (is a file in it open?). The tag is unchanged.")
                        .arg(oldFolder, newFolder));
    }
    // 3. the network tree
    if (!Network->RenameTag(newTag, oldTag, DeviceCfg->DeviceAddress)) {
        // The undo runs in reverse order: the folder is renamed back, then the old tag is written.
        if (moveFolder)
            QDir().rename(newFolder, oldFolder);
        writeTag(oldTag);
        return fail(QStringLiteral("The device %1 cannot be renamed in the network tree. The tag is unchanged.").arg(oldTag));
    }
    // 4. the live configuration
    DeviceCfg->SetTag(newTag);
    // The live tag changes only after all three steps succeed, so after any failure
    // folderOf(DeviceCfg->TagName) still names the existing folder.
    return true;
}
