// SPDX-License-Identifier: GPL-2.0-or-later
// The actuator size table "Actsizes.txt": the area of designations looked up in it (the keys it
// holds and a few it may not).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"

PELLORIN_FUZZ_TARGET(actsizes)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/Actsizes.txt"), Fuzz::bytes(data, size));
    QStringList lines;
    TextFile::readLines(path, lines);
    for (const QString &line : lines.mid(0, 16))
        (void)GetActuatorAreaFrom(path, line.section(u'=', 0, 0).section(u'\t', 0, 0));
    for (const char *designation : {"1.0 sq in", "25", "", "999 x"})
        (void)GetActuatorAreaFrom(path, QString::fromLatin1(designation));
}
