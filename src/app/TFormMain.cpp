// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormMain.h"

#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnStringStorage.h"
#include "foundation/widgets/TqnHintWindow.h"

#include <QApplication>

namespace {
const QString kOperationsLog = QStringLiteral("Operations Log.txt");
}

QStringList &TFormMain::lifecycleTrace()
{
    static QStringList trace;
    return trace;
}

TFormMain::TFormMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    createGlobalObjects();
}

TFormMain::~TFormMain() { freeGlobalObjects(); }

void TFormMain::createGlobalObjects()
{
    QStringList &trace = lifecycleTrace();
    // 1. hint window
    TqnHintWindow::install(3000);
    trace << QStringLiteral("TqnHintWindow");
    // 4. context
    Pellorin = new TqnPellorin;
    trace << QStringLiteral("TqnPellorin");
    // 6. hint pause
    TqnHintWindow::install(Pellorin->HintPause);
    // 11. message store, operations log, the log's contents
    StringStorage = new TqnStringStorage;
    trace << QStringLiteral("TqnStringStorage");
    NotificationLog = new TqnNotificationLog;
    trace << QStringLiteral("TqnNotificationLog");
    const QString logPath = Pellorin->UserFolder + kOperationsLog;
    NotificationLog->LoadFromFile(logPath);
    NotificationLog->setAutoSavePath(logPath);
    // 13. caption
    setWindowTitle(QApplication::applicationName());
}

void TFormMain::freeGlobalObjects()
{
    QStringList &trace = lifecycleTrace();
    // 2. save the operations log
    if (NotificationLog && Pellorin) {
        NotificationLog->SaveToFile(Pellorin->UserFolder + kOperationsLog);
        trace << QStringLiteral("SaveOperationsLog");
    }
    // 6. free the globals in order
    delete NotificationLog;
    NotificationLog = nullptr;
    trace << QStringLiteral("~TqnNotificationLog");
    delete StringStorage;
    StringStorage = nullptr;
    trace << QStringLiteral("~TqnStringStorage");
    delete Pellorin;
    Pellorin = nullptr;
    trace << QStringLiteral("~TqnPellorin");
}
