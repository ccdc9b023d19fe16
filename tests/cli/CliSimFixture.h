// SPDX-License-Identifier: GPL-2.0-or-later
// A temporary installation and a nemorak-sim process on a pseudo-terminal (process time 20
// times faster, one device tagged "TV-7") for tests that run pellorin-cli against it.
#pragma once

#include "InstallTree.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

class CliSimFixture : public ::testing::Test
{
protected:
    void startSim(const QString &model = QStringLiteral("Nemorak 3"))
    {
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(sim.start(tree.binFolder(), {QStringLiteral("--model"), model, QStringLiteral("--tag"),
                                                 QStringLiteral("TV-7"), QStringLiteral("--time-scale"), QStringLiteral("20")}))
            << qPrintable(sim.error());
    }
    /// The connection options of the simulator's line.
    QStringList line() const
    {
        return {QStringLiteral("--device"), sim.ptyPath(), QStringLiteral("--parity"), QStringLiteral("none"),
                QStringLiteral("--timeout"), QStringLiteral("200")};
    }
    /// A register of the simulated device, as its control command prints it.
    QString get(const QString &name) { return sim.command(QStringLiteral("get ") + name).section(u'=', 1); }
    void TearDown() override { sim.stop(); }

    InstallTree tree;
    SimProcess sim;
};
