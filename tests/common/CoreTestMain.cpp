// SPDX-License-Identifier: GPL-2.0-or-later
// Test main of the core libraries: a QCoreApplication, so timers and posted events work. The
// workstation's locale is left as the environment sets it: the test command runs the tests a
// second time under a decimal-comma locale.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
