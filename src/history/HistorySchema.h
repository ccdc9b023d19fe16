// SPDX-License-Identifier: GPL-2.0-or-later
// The history database's schema: a version number kept in the table schema_version and the
// ordered migrations that lead from an empty database (version 0) to the current version. Each
// migration is a list of statements written once for both database kinds; the few words that
// differ (the row id, the binary and the floating-point column types) are filled in per kind.
//
// Version 1: valves, events, stored file contents (by SHA-256), the files of each event,
//            figures and register changes.
// Version 2: a unique id per event (so a second delivery from the outbox records nothing), and
//            the indexes the queries by valve, tag, kind, date and figure need.
#pragma once

#include "history/HistoryLocation.h"

#include <QStringList>

class HistorySchema
{
public:
    static constexpr int kCurrentVersion = 2;

    /// The statements that take a database of version `version` - 1 to `version` (1 ...
    /// kCurrentVersion), for the database kind `kind`; empty for any other version.
    static QStringList migration(int version, HistoryLocation::Kind kind);
};
