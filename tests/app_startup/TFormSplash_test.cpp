// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/BuildInfo.h"
#include "app/TFormSplash.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(Splash, ShowsBuildVersionAndClosesOnContinue)
{
    QPointer<TFormSplash> splash = new TFormSplash;
    splash->show();
    const auto *version = splash->findChild<QLabel *>(QStringLiteral("Version"));
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().contains(QString::fromUtf8(BuildInfo::kVersion)));
    EXPECT_EQ(splash->continueButton()->text(), QStringLiteral("Continue"));
    QTest::mouseClick(splash->continueButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000)); // destroyed on closing
}

TEST(Splash, ClosesByItselfAfterTenSeconds)
{
    QPointer<TFormSplash> splash = new TFormSplash;
    splash->show();
    QTest::qWait(TFormSplash::kAutoCloseMs - 1500);
    EXPECT_FALSE(splash.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 4000));
}
