// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnDeviceCfg.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

TEST(TqnDeviceCfg, LoadsShippedTemplateWithItsDefinition)
{
    InstallTree tree;
    TqnDeviceCfg cfg(tree.path(QStringLiteral("Bin/LabelFile.TXT")));
    cfg.SetFolders(tree.path(QStringLiteral("Definitions/")),
                   tree.path(QStringLiteral("Templates/Standard/")));
    ASSERT_GT(cfg.LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")), 0)
        << cfg.lastError().toStdString();
    EXPECT_TRUE(cfg.DefinitionLoaded);
    EXPECT_EQ(cfg.Model, QStringLiteral("Nemorak 3"));
    EXPECT_EQ(cfg.Version, QStringLiteral("03.20"));
    EXPECT_GE(cfg.FindRegister(QStringLiteral("TAG_NO")), 0);
}
