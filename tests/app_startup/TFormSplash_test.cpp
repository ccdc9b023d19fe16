// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/BuildInfo.h"
#include "app/TFormSplash.h"

#include <QElapsedTimer>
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
    QElapsedTimer shown;
    shown.start();
    splash->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, TFormSplash::kAutoCloseMs + 4000));
    // not before its time: the close comes from the 10000 ms timer, not from anything earlier
    EXPECT_GE(shown.elapsed(), TFormSplash::kAutoCloseMs - 50);
}
