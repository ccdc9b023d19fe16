// SPDX-License-Identifier: GPL-2.0-or-later
// The message store "Strings.txt": loaded, and texts looked up and formatted with arguments (the
// placeholders come from the file).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/TqnStringStorage.h"

#include <QVariantList>

PELLORIN_FUZZ_TARGET(strings)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/Strings.txt"), Fuzz::bytes(data, size));
    const TqnStringStorage store(path);
    const QVariantList arguments{7, QStringLiteral("COM3:"), 12, QStringLiteral("text")};
    for (const QString &line : store.Texts.mid(0, 64)) {
        const QString key = line.section(u'=', 0, 0);
        (void)store.FormatText(key, arguments);
        (void)TqnStringStorage::placeholders(store.GetText(key));
    }
    (void)store.FormatText(QStringLiteral("MSG07"), arguments);
}
