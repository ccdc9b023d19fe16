// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryLocation.h"

#include <gtest/gtest.h>

namespace {
// One row per input text given to HistoryLocation::parse, together with the outcome expected from
// it.
struct LocationCase
{
    // Becomes the gtest test name through the generator below, so each must be unique and use only
    // letters, digits and underscores.
    const char *name;
    const char *text;
    bool ok;
    // Checked only when ok is true. Rows that must fail fill it without effect.
    HistoryLocation::Kind kind;
    const char *described; ///< describe() on success, a word of the error otherwise
};

const LocationCase kCases[] = {
    {"EmptyIsTheDefaultFile", "", true, HistoryLocation::SQLite, "/data/history.sqlite"},
    {"PlainPath", "/srv/plant/history.sqlite", true, HistoryLocation::SQLite, "/srv/plant/history.sqlite"},
    {"SqlitePrefix", "sqlite:/srv/h.sqlite", true, HistoryLocation::SQLite, "/srv/h.sqlite"},
    {"PostgresWithPort", "postgresql://valves@db.plant:5433/history", true, HistoryLocation::PostgreSQL,
     "postgresql://valves@db.plant:5433/history"},
    {"PostgresDefaultPort", "postgres://valves@db.plant/history", true, HistoryLocation::PostgreSQL,
     "postgresql://valves@db.plant/history"},
    {"SslMode", "postgresql://valves@db/history?sslmode=verify-full", true, HistoryLocation::PostgreSQL,
     "postgresql://valves@db/history?sslmode=verify-full"},
    {"PasswordRefused", "postgresql://valves:secret@db/history", false, HistoryLocation::PostgreSQL, "password file"},
    {"NoDatabase", "postgresql://valves@db", false, HistoryLocation::PostgreSQL, "names no database"},
    {"UnknownSslMode", "postgresql://valves@db/history?sslmode=always", false, HistoryLocation::PostgreSQL, "sslmode"},
    {"UnknownOption", "postgresql://valves@db/history?password=x", false, HistoryLocation::PostgreSQL, "unknown option"},
    {"UnknownKind", "mysql://valves@db/history", false, HistoryLocation::PostgreSQL, "unknown database kind"},
};

class HistoryLocationTest : public testing::TestWithParam<LocationCase>
{
};

TEST_P(HistoryLocationTest, Parses)
{
    const LocationCase &c = GetParam();
    HistoryLocation l;
    QString error;
    // The second argument is the default file used when the text is empty.
    const bool ok = HistoryLocation::parse(QString::fromUtf8(c.text), QStringLiteral("/data/history.sqlite"), l, error);
    ASSERT_EQ(ok, c.ok) << error.toStdString();
    if (c.ok) {
        EXPECT_EQ(l.kind(), c.kind);
        EXPECT_EQ(l.describe().toStdString(), c.described);
    } else {
        // On failure, described is only a fragment that the error message must contain.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.described))) << error.toStdString();
        // the message never repeats a password it was given
        EXPECT_FALSE(error.contains(QStringLiteral("secret")));
    }
}

// Names each instance after its row's name field instead of an index, so a failing case shows
// which input it was.
INSTANTIATE_TEST_SUITE_P(Settings, HistoryLocationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });
} // namespace
