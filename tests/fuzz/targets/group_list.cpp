// SPDX-License-Identifier: GPL-2.0-or-later
// The group list "GroupList.tvw" as the connection screen reads it: each line placed in a tree
// by its depth (never deeper than one below the line before), and the list derived again from it.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "foundation/TextFile.h"
#include "network/TqnNetwork.h"

PELLORIN_FUZZ_TARGET(group_list)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("Bin/Network/GroupList.tvw"), Fuzz::bytes(data, size));
    QStringList lines;
    TextFile::readLines(path, lines);
    QStringList treePath;
    for (const QString &line : std::as_const(lines)) {
        const int depth = std::min(TqnNetwork::depthOf(line), static_cast<int>(treePath.size()));
        treePath.resize(depth);
        treePath.append(TqnNetwork::textOf(line));
    }
    QString quick;
    (void)TqnNetwork::BuildGroupList(lines, &quick);
}
