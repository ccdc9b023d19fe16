// SPDX-License-Identifier: GPL-2.0-or-later
// The operations log file as the program finds it at start: loaded, added to (an entry it holds
// and a new one), an entry deleted, and saved again.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/TqnNotificationLog.h"

PELLORIN_FUZZ_TARGET(operations_log)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/Operations.log"), Fuzz::bytes(data, size));
    TqnNotificationLog log(Fuzz::root() + QStringLiteral("Bin/TextMap.txt"));
    log.LoadFromFile(path);
    if (!log.Entries.isEmpty())
        log.AddEntry(log.Entries.first().section(u'=', 0, 0), 9);
    log.AddEntry(QStringLiteral("MSG07"), 3);
    log.DeleteEntry(1);
    log.SaveToFile(Fuzz::root() + QStringLiteral("User/out.log"));
}
