// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormSignatureAnalysis.h"

#include "InstallTree.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The window is built inside the install tree's bin folder. The test checks what its constructor
// sets up, and then checks that the global Pellorin pointer is cleared once the window is gone.
TEST(DiagnosticsStartUp, MainWindowCreatesTheContextAndFreesIt)
{
    InstallTree tree;
    const QString old = QDir::currentPath();
    // The window is built as if the program had been started from the install's bin folder.
    QDir::setCurrent(tree.binFolder());
    {
        // The inner scope destroys the window before the final check that the global context has
        // been freed.
        TFormSignatureAnalysis window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Analysis"));
        ASSERT_NE(Pellorin, nullptr);
        EXPECT_TRUE(Pellorin->creationError().isEmpty());
        // The expected help path is HelpFolder and the file name joined as plain strings, with no
        // separator added between them.
        EXPECT_EQ(window.helpFile(), Pellorin->HelpFolder + QStringLiteral("PLXPHelp.hlp"));
        EXPECT_EQ(window.menuBar()->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(window.menuBar()->font().pointSize(), 14);
        QStringList nodes;
        // The iterator walks every item depth-first, children included, so the list holds the
        // whole tree in pre-order rather than only the top level.
        for (QTreeWidgetItemIterator it(window.choices()); *it; ++it)
            nodes << (*it)->text(0);
        EXPECT_EQ(nodes, (QStringList{QStringLiteral("Signatures"), QStringLiteral("Process"), QStringLiteral("Valve"),
                                      QStringLiteral("Standard"), QStringLiteral("Friction"), QStringLiteral("Logs")}));
        EXPECT_FALSE(window.windowIcon().isNull());
        // Back and print stay disabled until a screen has been opened.
        EXPECT_FALSE(window.backAction()->isEnabled());
        EXPECT_FALSE(window.printAction()->isEnabled());
        EXPECT_EQ(window.hint()->text(), QStringLiteral("Click the desired signature type to begin the analysis."));
        // the data log message creates the log graph screen; without a loaded log it stays empty
        RegisterDiagnosticsScreens();
        SystemMessage show(0x809E);
        // sendEvent delivers the event synchronously, so the graph screen already exists when the
        // next line checks it.
        QCoreApplication::sendEvent(&window, &show);
        ASSERT_NE(window.graphScreen(), nullptr);
        EXPECT_EQ(window.graphScreen()->objectName(), QStringLiteral("FormLogGraph"));
    }
    // Once the window is destroyed, the global context pointer is expected to be null again.
    EXPECT_EQ(Pellorin, nullptr);
    QDir::setCurrent(old);
}

TEST(DiagnosticsStartUp, ProgramIsBuiltBesideTheConfigurator)
{
    // Either name is accepted, so the check holds both with and without the executable suffix.
    EXPECT_TRUE(QFileInfo(QStringLiteral(PELLORIN_BIN_DIR "/Diagnostics")).isExecutable()
                || QFileInfo(QStringLiteral(PELLORIN_BIN_DIR "/Diagnostics.exe")).isExecutable());
}
