// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli history" run as a process in a temporary installation against the database kind
// of the test, under a decimal-comma locale (its output must not follow it).
#pragma once

#include "TestDatabases.h"

#include "CliProcess.h"
#include "InstallTree.h"

class HistoryCliFixture : public HistoryKindTest
{
protected:
    void SetUp() override
    {
        HistoryKindTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_tree.isValid());
    }

    /// Runs "pellorin-cli history ARGS --database <the test's database>".
    CliRun history(QStringList args)
    {
        args.prepend(QStringLiteral("history"));
        args << QStringLiteral("--database") << m_dbs->text();
        qputenv("LC_ALL", "de_DE.UTF-8");
        CliRun r = runCli(m_tree.binFolder(), args);
        qunsetenv("LC_ALL");
        return r;
    }

    InstallTree m_tree;
};
