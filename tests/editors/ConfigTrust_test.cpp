// SPDX-License-Identifier: GPL-2.0-or-later
// What a configuration file says stays what the device and the file hold, driven as a user
// drives the screens offscreen against the simulated valve in-process: typed decimals applied
// and retrieved leave no yellow mark, Move All Left never takes rows the other file lacks,
// Apply to Device asks before sending a file of another model, Load From and Save To never
// carry a file's identity across, an item screen shown by name marks its own item, and the
// System Clock shown while connected is no change.
#include "ItemScreenFixture.h"

#include "device/DeviceGlobals.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "editors/TFormCfgApply.h"
#include "editors/TFormCfgFiles.h"
#include "editors/TFormCompare.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemScreen.h"
#include "editors/items/PagedItemScreen.h"
#include "editors/items/TFormSystemClock.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {
class ConfigTrustTest : public ItemScreenFixture
{
protected:
    void TearDown() override
    {
        TFormCfgApply::confirm() = m_savedConfirm;
        TFormCompare::fileChooser() = m_savedCompareChooser;
        ItemScreenFixture::TearDown();
    }
    /// A copy of a model's standard template in the user folder, as a configuration file.
    QString templateCopy(const QString &templateName, const QString &fileName)
    {
        const QString path = Pellorin->UserFolder + fileName;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Pellorin->StandardTemplatesFolder + templateName, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    static QString message(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("Message"))->text(); }

    std::function<bool(QWidget *, const QString &)> m_savedConfirm = TFormCfgApply::confirm();
    std::function<QString(QWidget *, const QString &)> m_savedCompareChooser = TFormCompare::fileChooser();
};
} // namespace

TEST_F(ConfigTrustTest, TypedDecimalsAppliedAndRetrievedLeaveNoMark)
{
    connectTo(QStringLiteral("Nemorak 3"));
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    ItemGroup *g = screen->groups().first();
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS")), QLocale().toString(25.3, 'f', 1));
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("LOP_FAIL_RATE")), QLocale().toString(0.1, 'f', 1));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("25.3"));
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));
    QTest::mouseClick(g->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));

    // what the device gives back is the same value: no change, no mark, the typed text stays
    QTest::mouseClick(g->retrieveButton(), Qt::LeftButton);
    // a mark would come as a posted ItemChanged: deliver what is posted
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("25.3"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("LOP_FAIL_RATE")), QStringLiteral("0.1"));
    // a float field left with the same value in another writing is no change either
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS")), QLocale().toString(25.30, 'f', 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))));
}

TEST_F(ConfigTrustTest, MoveAllLeftSkipsTheRowsTheOtherFileLacks)
{
    connectTo(QStringLiteral("Nemorak 3"));
    Pellorin->FileExtension = QStringLiteral(".kct");
    const QString other = templateCopy(QStringLiteral("Nemorak II 02.14.stf"), QStringLiteral("Nemorak II template.kct"));
    TFormCompare::fileChooser() = [&](QWidget *, const QString &) { return other; };
    const QString tagBefore = tableValue(ConfigInMemory, QStringLiteral("TAG_NO"));
    auto compare = std::make_unique<TFormCompare>();
    compare->show();
    QTest::mouseClick(compare->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse")), Qt::LeftButton);
    QTest::mouseClick(compare->findChild<QPushButton *>(QStringLiteral("Compare")), Qt::LeftButton);
    int lacking = 0;
    for (int row = 0; row < compare->comparisonGrid()->rowCount(); ++row)
        lacking += compare->comparisonGrid()->item(row, 2)->text() == QStringLiteral("No Register") ? 1 : 0;
    ASSERT_GT(lacking, 10);
    const int moved = compare->comparisonGrid()->rowCount() - lacking;

    QTest::mouseClick(compare->findChild<QPushButton *>(QStringLiteral("MoveAll")), Qt::LeftButton);
    for (int i = 0; i < ConfigInMemory->Lines.size(); ++i)
        EXPECT_NE(ConfigInMemory->GetValue(i), QStringLiteral("No Register")) << qPrintable(ConfigInMemory->GetNameByIndex(i));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TAG_NO")), tagBefore) << "the other file has no register 1266";
    EXPECT_EQ(compare->message()->text(), QStringLiteral("%1 values moved to the current file; %2 skipped: the comparison file "
                                                         "does not have their registers.")
                                              .arg(moved)
                                              .arg(lacking));
    // the current grid keeps showing the current values of the skipped rows
    for (int row = 0; row < compare->currentGrid()->rowCount(); ++row)
        EXPECT_NE(compare->currentGrid()->item(row, 2)->text(), QStringLiteral("No Register"));
}

TEST_F(ConfigTrustTest, ApplyToDeviceAsksBeforeSendingAConfigurationOfAnotherModel)
{
    EditorsFixture::connectTo(QStringLiteral("Nemorak 3"));
    openTemplate(QStringLiteral("Nemorak II 02.14.stf"));
    setTableValue(ConfigInMemory, QStringLiteral("TAG_NO"), QStringLiteral("N2-FILE"));
    setTableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS"), QStringLiteral("33.3"));
    const QString tagBefore = sim().memory().text(QStringLiteral("TAG_NO"));
    QStringList asked;
    bool answer = false;
    TFormCfgApply::confirm() = [&](QWidget *, const QString &question) {
        asked << question;
        return answer;
    };
    auto screen = std::make_unique<TFormCfgApply>();
    screen->show();
    const QString identity = QStringLiteral("Nemorak II 02.14.stf is a configuration of Nemorak II 02.14; the device is Nemorak 3 03.20.");

    // declined: nothing is sent, and the message line says why
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Start")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(identity)) << qPrintable(asked.first());
    EXPECT_FALSE(screen->running());
    EXPECT_EQ(message(screen.get()), identity + QStringLiteral(" Nothing was sent."));
    EXPECT_EQ(sim().memory().text(QStringLiteral("TAG_NO")), tagBefore);

    // agreed: the registers both definitions share are sent
    answer = true;
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Start")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    ASSERT_TRUE(waitFor([&] { return !screen->running(); }, 60000));
    EXPECT_EQ(message(screen.get()), QStringLiteral("Apply completed"));
    EXPECT_EQ(sim().memory().text(QStringLiteral("TAG_NO")), QStringLiteral("N2-FILE"));
    EXPECT_DOUBLE_EQ(sim().memory().number(QStringLiteral("TRIP_PRESS")), static_cast<double>(33.3f));
}

TEST_F(ConfigTrustTest, LoadFromAndSaveToNeverCarryAFilesIdentity)
{
    connectTo(QStringLiteral("Nemorak 3"));
    const QString other = templateCopy(QStringLiteral("Nemorak II 02.14.stf"), QStringLiteral("Other II.kct"));
    {
        TqnDeviceCfg file;
        file.TableFile = other;
        ASSERT_GT(file.LoadTable(), 0);
        setTableValue(&file, QStringLiteral("ELEC_SER_NUM"), QStringLiteral("ES-II-77"));
        ASSERT_TRUE(file.SaveTable());
    }
    Pellorin->LastLoadFromFile = other;
    Pellorin->LastSaveToFile = other;
    const QString model = tableValue(ConfigInMemory, QStringLiteral("DEVICE_TYPE"));
    const QString version = tableValue(ConfigInMemory, QStringLiteral("VER_NUM"));
    ASSERT_EQ(model, QStringLiteral("Nemorak 3"));
    auto *screen = qobject_cast<PagedItemScreen *>(open(QStringLiteral("System Information")));
    ASSERT_NE(screen, nullptr);
    ItemGroup *general = screen->page(QStringLiteral("General"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(screen->pages()->currentIndex(), 0) << "General is the page shown first";

    QTest::mouseClick(general->loadFromButton(), Qt::LeftButton);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("ELEC_SER_NUM")), QStringLiteral("ES-II-77"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("DEVICE_TYPE")), model);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("VER_NUM")), version);
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("DEVICE_TYPE"))->text(), model);

    // saved and opened again, the file is still a "Nemorak 3" configuration
    SystemMessage save(SystemEvent::SaveFile);
    QCoreApplication::sendEvent(files.get(), &save);
    TqnDeviceCfg reopened;
    reopened.TableFile = ConfigInMemory->TableFile;
    ASSERT_GT(reopened.LoadTable(), 0);
    EXPECT_EQ(reopened.Model, QStringLiteral("Nemorak 3"));
    EXPECT_EQ(reopened.Version, version);

    // Save To leaves the other file's identity as it was
    QTest::mouseClick(general->saveToButton(), Qt::LeftButton);
    TqnDeviceCfg saved;
    saved.TableFile = other;
    ASSERT_GT(saved.LoadTable(), 0);
    EXPECT_EQ(saved.Model, QStringLiteral("Nemorak II"));
    EXPECT_EQ(saved.Version, QStringLiteral("02.14"));
}

TEST_F(ConfigTrustTest, AnItemScreenShownByNameMarksItsOwnItem)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // the configuration files screen rebuilt (Files/Open, an import, a retrieval) shows the item
    // screen the main window names, with no item chosen in the list
    files = std::make_unique<TFormCfgFiles>();
    files->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(files.get()));
    SystemMessage show(SystemEvent::ShowConfigItem, 0, 0, QStringLiteral("FormCfgLowAir"));
    QCoreApplication::sendEvent(files.get(), &show);
    auto *screen = qobject_cast<ItemScreen *>(files->itemScreen());
    ASSERT_NE(screen, nullptr);
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS")), QLocale().toString(61.5, 'f', 1));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("61.5"));
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));
    ASSERT_NE(StdItemMarks, nullptr);
    EXPECT_TRUE(StdItemMarks->Mark(files->standardList()->indexOfTopLevelItem(node(QStringLiteral("Low Air")))));
}

TEST_F(ConfigTrustTest, TheSystemClockShownWhileConnectedIsNoChange)
{
    connectTo(QStringLiteral("Nemorak 3"));
    const QString stored = QStringLiteral("08:15:00 03/14/21");
    setTableValue(ConfigInMemory, QStringLiteral("real_time"), stored);
    ItemScreen *screen = open(QStringLiteral("System Clock"));
    ASSERT_NE(screen, nullptr);
    // the pickers show the device's clock, not the table's
    auto *date = screen->findChild<QDateEdit *>(QStringLiteral("Date"));
    ASSERT_NE(date, nullptr);
    EXPECT_NE(date->date(), QDate(2021, 3, 14));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TFormCfgFiles::isMarked(node(QStringLiteral("System Clock"))));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("real_time")), stored);

    // Retrieve takes the device's clock into the configuration: a change
    QTest::mouseClick(screen->groups().first()->retrieveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("System Clock"))); }));
    EXPECT_NE(tableValue(ConfigInMemory, QStringLiteral("real_time")), stored);
}
