// SPDX-License-Identifier: GPL-2.0-or-later
// The properties window (its port mapping with device paths, serial device servers and Modbus
// TCP gateways, and the check of each), the About box and the help window.
#include "MainWindowFixture.h"

#include "app/BuildInfo.h"
#include "app/TFormAbout.h"
#include "foundation/widgets/TFormHelp.h"
#include "app/TFormProperties.h"
#include "app/TQnFlatController.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTcpServer>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <cerrno>
#include <functional>

TEST_F(MainWindowTest, PropertiesSaveTheRefreshRateFluidTableAndPortMapping)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    trigger("ActionProperties");
    auto *props = qobject_cast<TFormProperties *>(main->propertiesWindow());
    ASSERT_NE(props, nullptr);
    QStringList tabs;
    for (int i = 0; i < props->pages()->count(); ++i)
        tabs << props->pages()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Active Device"), QStringLiteral("Directories and Files"),
                                 QStringLiteral("Serial Ports")}));
    QSpinBox *rate = props->refreshRateBox();
    EXPECT_EQ(rate->minimum(), 250);
    EXPECT_EQ(rate->maximum(), 5000);
    EXPECT_EQ(rate->value(), 500);
    rate->setValue(1200);
    EXPECT_EQ(Pellorin->RefreshRate, 1200);
    props->saveSettings(); // what leaving the box does
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("RefreshRate=1200\r\n")));

    // fast retrieval, off at first, is kept in the settings file at once
    auto *fast = props->findChild<QCheckBox *>(QStringLiteral("FastRetrieval"));
    ASSERT_NE(fast, nullptr);
    EXPECT_FALSE(fast->isChecked());
    QTest::keyClick(fast, Qt::Key_Space);
    EXPECT_EQ(Pellorin->setting(QStringLiteral("FastRetrieval")), QStringLiteral("1"));
    EXPECT_TRUE(tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")).contains(QStringLiteral("FastRetrieval=1\r\n")));

    chosenFiles << tree.path(QStringLiteral("User/water.fdt"));
    QTest::mouseClick(props->fluidTableButton(), Qt::LeftButton);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().caption, QStringLiteral("Select Fluid Table"));
    EXPECT_EQ(requests.last().filter, QStringLiteral("Fluid Table (*.fdt)|*.fdt"));
    EXPECT_EQ(Pellorin->ActiveFluidTableName, tree.path(QStringLiteral("User/water.fdt")));
    EXPECT_EQ(props->fluidTableBox()->text(), Pellorin->ActiveFluidTableName);

    for (int n = 1; n <= 16; ++n)
        ASSERT_NE(props->portBox(n), nullptr) << n;
    EXPECT_EQ(props->portBox(17), nullptr);
    props->setPortPath(2, QStringLiteral("/dev/ttyUSB1"));
    const QString spf = tree.readFile(QStringLiteral("Bin/Pellorin XP.spf"));
    EXPECT_TRUE(spf.contains(QStringLiteral("ComPort2=/dev/ttyUSB1\r\n")));
    EXPECT_TRUE(spf.contains(QStringLiteral("AdministratorDefaultPassword=p\r\n"))); // other settings survive
    EXPECT_TRUE(spf.contains(QStringLiteral("ActiveFluidTableName=")));
    EXPECT_EQ(props->portBox(2)->currentText(), QStringLiteral("/dev/ttyUSB1"));

    // a second Properties frees the first window
    QPointer<QWidget> first = main->propertiesWindow();
    trigger("ActionProperties");
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(main->propertiesWindow(), nullptr);
}

TEST_F(MainWindowTest, SerialPortsTakeDeviceServersAndGatewaysAndCheckTheirLinks)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    trigger("ActionProperties");
    auto *props = qobject_cast<TFormProperties *>(main->propertiesWindow());
    ASSERT_NE(props, nullptr);
    props->pages()->setCurrentIndex(2);
    QComboBox *box = props->portBox(4);
    QToolButton *check = props->checkButton(4);
    ASSERT_NE(check, nullptr);
    const auto type = [box](const QString &text) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    };
    const auto settings = [this] { return tree.readFile(QStringLiteral("Bin/Pellorin XP.spf")); };

    // a malformed address is refused with the reason and not saved
    type(QStringLiteral("tcp://plc:99999"));
    EXPECT_EQ(props->portResult()->text(),
              QStringLiteral("COM4: tcp://plc:99999: the port must be a number from 1 to 65535, not \"99999\" (not saved)"));
    EXPECT_FALSE(settings().contains(QStringLiteral("ComPort4")));

    // a serial device server that accepts: mapped, and the check opens and closes it
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort());
    type(QStringLiteral("TCP://127.0.0.1:%1").arg(server.serverPort()));
    EXPECT_TRUE(settings().contains(QStringLiteral("ComPort4=") + address + QStringLiteral("\r\n")));
    EXPECT_EQ(box->currentText(), address) << "kept in its normal form";
    EXPECT_TRUE(props->portResult()->text().isEmpty());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(props->portResult()->text(),
              QStringLiteral("COM4: %1 opened and closed again (RTU/ASCII over TCP: baud, parity and stop bits are not used).").arg(address));

    // switched off: the check says so
    const quint16 number = server.serverPort();
    server.close();
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(props->portResult()->text().startsWith(QStringLiteral("COM4: cannot open %1: no connection to 127.0.0.1:%2")
                                                           .arg(address).arg(number)))
        << qPrintable(props->portResult()->text());

    // a gateway address without a port takes the standard one; a missing device says why
    type(QStringLiteral("modbus-tcp://gateway-7"));
    EXPECT_TRUE(settings().contains(QStringLiteral("ComPort4=modbus-tcp://gateway-7:502\r\n")));
    const QString missing = tree.path(QStringLiteral("no-such-adapter"));
    type(missing);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(props->portResult()->text(), QStringLiteral("COM4: cannot open %1: %2").arg(missing, qt_error_string(ENOENT)));
}

TEST_F(MainWindowTest, AboutShowsTheBuildAndHidesAMissingSystemTool)
{
    createMainWindow();
    trigger("ActionAbout");
    auto *about = qobject_cast<TFormAbout *>(main->aboutBox());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->findChild<QLabel *>(QStringLiteral("Version"))->text().contains(QString::fromUtf8(BuildInfo::kVersion)));
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("LegalNotice"))->text(), QString::fromUtf8(BuildInfo::kLegalNotice));
    EXPECT_EQ(about->systemInfoButton()->isHidden(), TFormAbout::systemInformationTool().isEmpty());
    QPointer<QWidget> first = about;
    trigger("ActionAbout");
    EXPECT_TRUE(first.isNull());
}

TEST_F(MainWindowTest, HowDoIOpensTheHelpIndexAndTopicsOpenByContext)
{
    createMainWindow();
    trigger("ActionHowDoI");
    auto *help = qobject_cast<TFormHelp *>(main->helpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->currentTopic().endsWith(QStringLiteral("/Help/index.html")));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Pellorin XP Help")));
    main->showHelp(120);
    EXPECT_TRUE(help->currentTopic().endsWith(QStringLiteral("/Help/120.html")));
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("Managing user accounts")));
    main->showHelp(999); // no such topic: the index
    EXPECT_TRUE(help->currentTopic().endsWith(QStringLiteral("/Help/index.html")));
}

TEST_F(MainWindowTest, F1ShowsTheTopicOfTheFocusedControlsContext)
{
    createMainWindow();
    main->show();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    trigger("ActionProperties");
    auto *props = qobject_cast<TFormProperties *>(main->propertiesWindow());
    ASSERT_NE(props, nullptr);
    props->activateWindow();
    struct Case
    {
        int page;
        QWidget *focus;
        QString topic;
    };
    const Case cases[] = {
        {2, props->portBox(3), QStringLiteral("/Help/140.html")},        // a control on the Serial Ports page
        {0, props->refreshRateBox(), QStringLiteral("/Help/130.html")}, // a control of the window itself
    };
    for (const Case &c : cases) {
        props->pages()->setCurrentIndex(c.page);
        QTRY_VERIFY(c.focus->isVisible());
        c.focus->setFocus();
        QTRY_VERIFY(c.focus->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        auto *help = qobject_cast<TFormHelp *>(main->helpWindow());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->currentTopic().endsWith(c.topic)) << help->currentTopic().toStdString();
        props->activateWindow();
    }

    // A context whose topic is missing shows the contents and says so in the operations log.
    props->refreshRateBox()->setProperty("helpContext", 9990);
    props->activateWindow();
    props->refreshRateBox()->setFocus();
    QTRY_VERIFY(props->refreshRateBox()->hasFocus());
    QTest::keyClick(props->refreshRateBox(), Qt::Key_F1);
    auto *help = qobject_cast<TFormHelp *>(main->helpWindow());
    EXPECT_TRUE(help->currentTopic().endsWith(QStringLiteral("/Help/index.html")));
    ASSERT_NE(NotificationLog, nullptr);
    EXPECT_TRUE(NotificationLog->Entries.join(u'\n').contains(QStringLiteral("Help topic 9990 is not installed")));
}

TEST(FlatController, OnlyTheControlUnderTheMouseHasItsFullFrame)
{
    QWidget form;
    auto *a = new QPushButton(QStringLiteral("A"), &form);
    a->setObjectName(QStringLiteral("A"));
    auto *b = new QLineEdit(&form);
    b->setObjectName(QStringLiteral("B"));
    TQnFlatController flat;
    flat.watch(a);
    flat.watch(b);
    EXPECT_TRUE(a->isFlat());
    EXPECT_FALSE(b->hasFrame());
    flat.MouseMoved(a); // the first control seen is only remembered
    EXPECT_TRUE(a->isFlat());
    EXPECT_EQ(flat.remembered(), a);
    flat.MouseMoved(b);
    EXPECT_TRUE(b->hasFrame());
    EXPECT_TRUE(a->isFlat());
    flat.MouseMoved(a);
    EXPECT_FALSE(a->isFlat());
    EXPECT_FALSE(b->hasFrame());
    flat.MouseMoved(a); // same control: nothing changes
    EXPECT_FALSE(a->isFlat());
}

TEST_F(MainWindowTest, SecondaryWindowsOpenCentredOnTheMainWindowAtAReadableSize)
{
    createMainWindow();
    ASSERT_TRUE(logInThroughScreen(QStringLiteral("Administrator"), QStringLiteral("p")));
    // a main window that fits the screen, so that a window centred on it need not be moved
    main->resize(640, 480);
    main->move(60, 40);
    QCoreApplication::processEvents();
    const int screenWidth = main->screen()->availableGeometry().width() - WindowPlacement::kFrameRoom.width();
    const QPoint centre = main->frameGeometry().center();
    struct Case
    {
        const char *name;
        std::function<QWidget *()> open;
        int minimumWidth;
    };
    const QList<Case> cases = {
        {"application log",
         [this] {
             trigger("ActionAppLog");
             return main->applicationLogWindow();
         },
         800},
        {"properties",
         [this] {
             trigger("ActionProperties");
             return main->propertiesWindow();
         },
         0},
        {"about",
         [this] {
             main->showAbout();
             return main->aboutBox();
         },
         0},
        {"help",
         [this] {
             main->howDoI();
             return main->helpWindow();
         },
         600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = c.open();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(w->isWindow());
        const QRect r = w->geometry();
        // centred, unless the screen's edge holds it back
        const QRect screen = main->screen()->availableGeometry();
        const int slackX = std::max(0, r.width() / 2 - (centre.x() - screen.left())) + std::max(0, r.width() / 2 - (screen.right() - centre.x()));
        const int slackY = std::max(0, r.height() / 2 - (centre.y() - screen.top())) + std::max(0, r.height() / 2 - (screen.bottom() - centre.y()));
        EXPECT_LE(std::abs(r.center().x() - centre.x()), 2 + slackX) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_LE(std::abs(r.center().y() - centre.y()), 2 + slackY);
        EXPECT_GE(r.width(), std::max(std::min(c.minimumWidth, screenWidth), w->minimumSizeHint().width()));
        EXPECT_GE(r.height(), w->minimumSizeHint().height());
    }
}
