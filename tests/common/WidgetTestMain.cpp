// SPDX-License-Identifier: GPL-2.0-or-later
// Test main of the screen libraries: a QApplication on the offscreen platform unless the
// environment chooses another (test discovery runs the binary at build time without one). The
// locale is the environment's, as for the core tests.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
