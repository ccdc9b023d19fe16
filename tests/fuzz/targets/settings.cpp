// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file "Pellorin XP.spf": a context created on a program folder that holds it (with
// the shipped "versions.txt"), its settings and port mappings read, and the file saved again.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/ComPortMap.h"
#include "foundation/TqnPellorin.h"

#include <QFile>

PELLORIN_FUZZ_TARGET(settings)
{
    Fuzz::setUp();
    const QString bin = Fuzz::root() + QStringLiteral("Site/Bin/");
    Fuzz::writeFile(QStringLiteral("Site/Bin/Pellorin XP.spf"), Fuzz::bytes(data, size));
    if (!QFile::exists(bin + QStringLiteral("versions.txt")))
        QFile::copy(Fuzz::root() + QStringLiteral("Bin/versions.txt"), bin + QStringLiteral("versions.txt"));
    TqnPellorin context(Fuzz::root() + QStringLiteral("Site/Bin"));
    for (int n = ComPortMap::kFirstPort; n <= ComPortMap::kLastPort; ++n)
        (void)ComPortMap::devicePath(context, n);
    for (const char *key : {"AdministratorDefaultPassword", "UserListCreated", "FastRetrieval", "HomePage"})
        (void)context.setting(QString::fromLatin1(key));
    QString version = QStringLiteral("03.20");
    (void)context.IsSupportedVersion(version);
    if (context.settingsLoaded())
        context.SaveSettings();
}
