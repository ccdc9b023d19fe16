// SPDX-License-Identifier: GPL-2.0-or-later
// The documents of the main window: Close, Print, Save, Save As and the discard questions act on
// the document the user works on (the configuration, the fluid table, an acquired data file),
// whatever file type the last Save As dialog showed; a configuration keeps the device it was
// retrieved from, and a connection that ends takes its device screen with it.
#include "MainWindowFixture.h"

#include "app/FeatureBar.h"
#include "app/core/OpenDocuments.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TqnNotifyUser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {
/// Closes a modal window as soon as one opens and remembers its name.
struct ModalCatcher
{
    QStringList seen;
    QTimer timer;
    ModalCatcher()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                seen << w->objectName();
                w->close();
            }
        });
        timer.start();
    }
};
} // namespace

TEST_F(MainWindowTest, DiscardingTheConfigurationDiscardsItWhateverTheLastSaveAsType)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"), QStringLiteral("FV-3"), 3, QStringLiteral("111"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/c.kct");
    trigger("ActionFileOpen");
    ASSERT_FALSE(main->configInMemoryLabel()->isHidden());
    // a Save As whose dialog was switched to a data file type
    saveAsFilterIndex = 3;
    chosenFiles << Pellorin->UserFolder + QStringLiteral("run.ana");
    trigger("ActionFileSaveAs");
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".kct"));
    answerYes = true;
    prompts.clear();
    click("ActionDisconnect");
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Configuration in memory.  Discard?")});
    EXPECT_FALSE(session->config);
    EXPECT_TRUE(main->configInMemoryLabel()->isHidden());
    EXPECT_FALSE(main->documents().isOpen(OpenDocuments::Kind::Configuration));
}

TEST_F(MainWindowTest, AConfigurationKeepsTheDeviceItCameFrom)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    connectDevice(QStringLiteral("Nemorak 3"), QStringLiteral("FV-3"), 3, QStringLiteral("111"));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    // the retrieval screen's end: the configuration in memory is the device's
    session->config = true;
    session->fileName = Pellorin->UserFolder + QStringLiteral("Retrieved.kct");
    SystemMessage retrieved(SystemEvent::ConfigurationRetrieved);
    QCoreApplication::sendEvent(main.get(), &retrieved);
    EXPECT_EQ(main->ConfigurationOrigin(), QStringLiteral("Configuration from connected device."));

    // kept over a disconnect, then another valve is connected
    answerYes = false;
    click("ActionDisconnect");
    ASSERT_TRUE(session->config);
    EXPECT_EQ(main->ConfigurationOrigin(),
              QStringLiteral("Configuration retrieved from FV-3 (Nemorak 3, serial 111, address 3 on COM1:)."));
    connectDevice(QStringLiteral("Nemorak II"), QStringLiteral("FV-5"), 5, QStringLiteral("222"));
    EXPECT_EQ(main->ConfigurationOrigin(),
              QStringLiteral("Configuration retrieved from FV-3 (Nemorak 3, serial 111, address 3 on COM1:), "
                             "not from the connected device."));

    // Apply to Device says where the configuration came from and goes on only when told to
    ASSERT_TRUE(act("ActionApply")->isEnabled());
    prompts.clear();
    answerYes = false;
    trigger("ActionApply");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], QStringLiteral("The configuration in memory was retrieved from FV-3 (Nemorak 3, serial 111, "
                                         "address 3 on COM1:).\nApply it to FV-5 (Nemorak II, serial 222, address 5 "
                                         "on COM1:)?"));
    EXPECT_NE(main->shownScreenName(), QStringLiteral("FormCfgApply"));
    answerYes = true;
    trigger("ActionApply");
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormCfgApply"));
}

TEST_F(MainWindowTest, TheFluidTableIsSavedPrintedAndClosedAsAFluidTable)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    chosenFiles << QStringLiteral("/u/c.kct");
    trigger("ActionFileOpen");
    ASSERT_TRUE(session->config);
    chosenFiles << QStringLiteral("/t/Water.ftf");
    trigger("ActionFileNew");
    ASSERT_EQ(main->shownScreenName(), QStringLiteral("FormFluidTable"));
    const QString target = Pellorin->UserFolder + QStringLiteral("water.fdt");

    // Save is offered for a table made from a template, and asks before it replaces a file
    EXPECT_TRUE(act("ActionFileSave")->isEnabled());
    {
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    prompts.clear();
    answerYes = false;
    trigger("ActionFileSave");
    EXPECT_EQ(prompts, QStringList{QStringLiteral("%1 already exists.\nReplace it?").arg(QDir::toNativeSeparators(target))});

    // Save As offers the fluid table's own type first
    saveAsFilterIndex = 1; // the type the dialog opens on
    chosenFiles << Pellorin->UserFolder + QStringLiteral("brine.fdt");
    trigger("ActionFileSaveAs");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().filter.startsWith(QStringLiteral("Fluid Definition Table (.fdt)|*.fdt|")))
        << qPrintable(requests.last().filter);

    // Print does not open the configuration's report; Close frees the table, not the configuration
    ModalCatcher modal;
    trigger("ActionFilePrint");
    QTest::qWait(30);
    EXPECT_FALSE(modal.seen.contains(QStringLiteral("FormSelectReport"))) << qPrintable(modal.seen.join(u','));
    trigger("ActionFileClose");
    EXPECT_FALSE(session->fluid);
    EXPECT_TRUE(session->config);
    EXPECT_EQ(Pellorin->FileExtension, QStringLiteral(".kct"));
    EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
}

TEST_F(MainWindowTest, EveryWayAConnectionEndsFreesTheDeviceScreen)
{
    const struct
    {
        const char *how;
        std::function<void()> end;
    } cases[] = {
        {"Remove port on the Network page",
         [this] {
             main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
             trigger("ActionRemove");
         }},
        {"Delete of the connected node (the network screen ends the connection)",
         [this] {
             main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
             QMetaObject::invokeMethod(main.get(), "EndConnection", Qt::DirectConnection);
         }},
        {"a failed connect (the connection screen shows the offline state)",
         [this] { QMetaObject::invokeMethod(main.get(), "ShowOffline", Qt::DirectConnection); }},
    };
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        connectDevice(QStringLiteral("Nemorak 3"), QStringLiteral("FV-3"), 3, QStringLiteral("111"));
        main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
        click("ActionMonitor");
        ASSERT_EQ(main->shownScreenName(), QStringLiteral("FormMntrPanel"));
        c.end();
        EXPECT_FALSE(Pellorin->Online);
        main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
        EXPECT_EQ(main->shownScreenName(), QStringLiteral("FormConnection"));
        EXPECT_EQ(main->DeviceActiveForm(), QStringLiteral("FormConnection"));
    }
}

TEST_F(MainWindowTest, NeitherAScreenNorANoticeResizesTheMainWindow)
{
    // a screen larger than the window, with a message line that gets a long failure notice
    static QLabel *line = nullptr;
    ScreenRegistry::instance().add(QStringLiteral("FormHuge"), {}, -1, [](QWidget *parent) {
        auto *screen = new QWidget(parent);
        screen->setMinimumSize(1900, 1300);
        line = new QLabel(screen);
        line->move(10, 10);
        return screen;
    });
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
    QCoreApplication::processEvents();
    const QSize before = main->size();
    main->setDeviceActiveForm(QStringLiteral("FormHuge"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->size(), before);

    QStringList names;
    for (int i = 1; i <= 128; ++i)
        names << QStringLiteral("VIRTUAL_REG_%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString notice = QStringLiteral("Not read from the device: ") + names.join(QStringLiteral(", "))
                           + QStringLiteral(" - see Application Log for details.");
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(NotificationLog->Entries.join(u'\n').contains(QStringLiteral("VIRTUAL_REG_128")));
    TqnNotifyUser::Create(notice, false, line);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->size(), before);
    EXPECT_TRUE(line->wordWrap());
    EXPECT_LT(line->text().size(), 400);
    EXPECT_TRUE(line->text().endsWith(QStringLiteral("(The whole text is in the operations log.)")));
    // what was cut off is kept whole in the operations log
    EXPECT_TRUE(NotificationLog->Entries.join(u'\n').contains(QStringLiteral("VIRTUAL_REG_128")));
    ScreenRegistry::instance().add(QStringLiteral("FormHuge"), {}, -1, nullptr);
}

// SIGINT, SIGTERM and SIGHUP end the program as a close does, with nobody asked: an open
// configuration is neither saved nor discarded with a question, the log names it, and the
// exit status is 128 + the signal's number.
TEST_F(MainWindowTest, ASignalEndsTheProgramWithoutQuestionsAndLogsTheUnsavedDocument)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TearDown();
        SetUp();
        int status = -1;
        TFormMain::setExitHandler([&status](int s) { status = s; });
        createMainWindow();
        ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
        connectDevice(QStringLiteral("Nemorak 3"), QStringLiteral("FV-3"), 3, QStringLiteral("111"));
        main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
        chosenFiles << QStringLiteral("/u/c.kct");
        trigger("ActionFileOpen");
        ASSERT_TRUE(main->documents().isOpen(OpenDocuments::Kind::Configuration));
        prompts.clear();
        session->calls.clear();
        NotificationLog->Clear();

        std::raise(signal);
        QDeadlineTimer deadline(20000);
        while (status == -1 && !deadline.hasExpired())
            QTest::qWait(5);
        EXPECT_EQ(status, 128 + signal);
        TFormMain::setExitHandler({});
        EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'|'));
        EXPECT_TRUE(session->calls.contains(QStringLiteral("stop"))) << "the polling ended first";
        EXPECT_FALSE(session->calls.contains(QStringLiteral("freeConfig"))) << "nothing discarded";
        const QString log = NotificationLog->Entries.join(u'\n');
        const QString name = signal == SIGINT ? QStringLiteral("SIGINT") : signal == SIGTERM ? QStringLiteral("SIGTERM")
                                                                                             : QStringLiteral("SIGHUP");
        EXPECT_TRUE(log.contains(QStringLiteral("Not saved at the end by %1: the configuration (%2)")
                                     .arg(name, QDir::toNativeSeparators(QStringLiteral("/u/c.kct")))))
            << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("Ended by %1: the screen FormCfgFiles").arg(name))) << qPrintable(log);
    }
}
