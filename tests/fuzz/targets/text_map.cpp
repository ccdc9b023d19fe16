// SPDX-License-Identifier: GPL-2.0-or-later
// The catalogue "TextMap.txt": an operations log made with it, and entries of catalogue keys
// added with their arguments, as the codec, the port and the screens add them.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/TqnNotificationLog.h"

PELLORIN_FUZZ_TARGET(text_map)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/TextMap.txt"), Fuzz::bytes(data, size));
    TqnNotificationLog log(path);
    for (const QString &line : log.TextMap.mid(0, 64)) {
        const QString key = line.section(u'=', 0, 0);
        log.AddEntry(key);
        log.AddEntry(key, 3);
        log.AddEntry(key, 4, 5);
        log.AddEntry(key, QStringLiteral("text"), 1, 2);
    }
    log.AddEntry(QStringLiteral("MSG37"), QStringLiteral("read"), 1, 600);
}
