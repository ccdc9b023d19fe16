// SPDX-License-Identifier: GPL-2.0-or-later
// The fluid selection and AGA8 screens embedded in the configuration files screen, as the user
// meets them there: every value they change in the configuration in memory (typed, looked up,
// retrieved, loaded from a file, switched) turns their item yellow and sets its mark; a command
// that leaves the configuration as it was marks nothing.
#include "FluidsFixture.h"

#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgFiles.h"
#include "fluids/FluidScreens.h"
#include "foundation/widgets/ItemCommandBar.h"
#include "foundation/widgets/NumberField.h"
#include "fluids/TFormAGA8.h"
#include "fluids/TFormFluidSelection.h"
#include "fluids/TFormFluidSelector.h"
#include "fluids/core/Aga8Settings.h"
#include "fluids/core/ConfigValueText.h"
#include "fluids/core/FluidSettings.h"
#include "fluids/core/KernelPause.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "simulator/SimBus.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {
/// One thing a user does on an item screen, what is prepared before the item is chosen, and
/// whether it marks the item.
template <class Screen> struct MarkCase
{
    const char *name;
    bool marks;
    std::function<void()> before;
    std::function<void(Screen *)> act;
};

class ItemMarksTest : public FluidsFixture
{
protected:
    void SetUp() override
    {
        FluidsFixture::SetUp();
        RegisterEditorScreens();
        RegisterFluidScreens();
    }
    void TearDown() override
    {
        TFormCfgFiles::fileChooser() = m_savedChooser;
        host.reset();
        ConfigStore::freeConfigManagers();
        ConfigStore::freeConfiguration(); // with the load-from and save-to tables the screen made
        FluidsFixture::TearDown();
    }

    /// Shows the configuration files screen and chooses the item with the mouse; the item's
    /// node and its embedded screen.
    template <class Screen> Screen *choose(const QString &caption, bool advanced, QTreeWidgetItem **node)
    {
        host = std::make_unique<TFormCfgFiles>();
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        if (advanced)
            QTest::mouseClick(host->findChild<QPushButton *>(QStringLiteral("Advanced")), Qt::LeftButton);
        QTreeWidget *list = advanced ? host->advancedList() : host->standardList();
        const auto found = list->findItems(caption, Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no item " << qPrintable(caption);
            return nullptr;
        }
        *node = found.first();
        list->scrollToItem(*node);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(*node).center());
        auto *screen = qobject_cast<Screen *>(host->itemScreen());
        EXPECT_NE(screen, nullptr) << qPrintable(host->itemScreenName());
        return screen;
    }
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    /// Whether the item is marked once the screen has taken its posted notices.
    bool markedAfterNotices(QTreeWidgetItem *node, bool expected)
    {
        if (expected)
            return waitFor([&] { return TFormCfgFiles::isMarked(node); });
        QTest::qWait(100);
        return TFormCfgFiles::isMarked(node);
    }

    /// A configuration file like the one in memory with `numbers` changed, chosen as the
    /// load-from file through the screen's browse button.
    void chooseLoadFromFile(const QList<QPair<QString, double>> &numbers)
    {
        const QString file = Pellorin->UserFolder + QStringLiteral("other.kct");
        TqnDeviceCfg other(*ConfigInMemory);
        other.TableFile = file;
        for (const auto &[name, value] : numbers)
            ConfigValueText::setNumber(&other, name, value);
        ASSERT_TRUE(other.SaveTable()) << qPrintable(other.lastError());
        TFormCfgFiles::fileChooser() = [file](QWidget *, const QString &, const QString &) { return file; };
        click(host->findChild<QToolButton *>(QStringLiteral("LoadFromBrowse")));
    }

    /// Each case on a new configuration files screen with the item chosen by the mouse: the
    /// item, and only it, is marked (in the screen and in its list's tracker) when the case says so.
    template <class Screen> void runCases(const QString &caption, bool advanced, const std::vector<MarkCase<Screen>> &cases)
    {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            host.reset();
            c.before();
            QTreeWidgetItem *node = nullptr;
            auto *screen = choose<Screen>(caption, advanced, &node);
            ASSERT_NE(screen, nullptr);
            ASSERT_FALSE(markedAfterNotices(node, false)) << "choosing the item changes nothing";
            c.act(screen);
            EXPECT_EQ(markedAfterNotices(node, c.marks), c.marks);
            TqnConfgmgt *own = advanced ? AdvItemMarks : StdItemMarks;
            TqnConfgmgt *other = advanced ? StdItemMarks : AdvItemMarks;
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->Mark(node->treeWidget()->indexOfTopLevelItem(node)), c.marks);
            EXPECT_EQ(own->MarkCount, c.marks ? 1 : 0) << "only the item itself";
            EXPECT_FALSE(other && other->MarkCount > 0) << "only the item's own list";
            host->ClearChangeMarks();
        }
    }

    std::unique_ptr<TFormCfgFiles> host;
    std::function<QString(QWidget *, const QString &, const QString &)> m_savedChooser = TFormCfgFiles::fileChooser();
};

} // namespace

TEST_F(ItemMarksTest, EveryValueTheFluidSelectionChangesMarksItsItem)
{
    auto none = [] {};
    const std::vector<MarkCase<TFormFluidSelection>> cases = {
        {"a typed number", true, none, [](TFormFluidSelection *s) { typeInto(s->numberField(5), QStringLiteral("0.82")); }},
        {"a typed name", true, none, [](TFormFluidSelection *s) { typeInto(s->nameField(), QStringLiteral("Brine")); }},
        {"a number refused as out of range", false, none,
         [](TFormFluidSelection *s) { typeInto(s->numberField(5), QStringLiteral("250")); }},
        {"a fluid looked up in the active table", true,
         [this] {
             const QString table = Pellorin->UserFolder + QStringLiteral("plant.fdt");
             QFile::remove(table);
             ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Templates/Common fluids US.ftf")), table));
             Pellorin->ActiveFluidTableName = table;
         },
         [](TFormFluidSelection *s) {
             onNextModal([](QWidget *w) {
                 auto *picker = qobject_cast<TFormFluidSelector *>(w);
                 ASSERT_NE(picker, nullptr);
                 QTest::keyClicks(picker->searchBox(), QStringLiteral("nitro"));
                 QTest::mouseClick(picker->okButton(), Qt::LeftButton);
             });
             click(s->lookupButton());
             EXPECT_EQ(s->nameField()->text(), QStringLiteral("Nitrogen"));
         }},
        {"values retrieved from the device", true, [this] { sim().memory().setNumber(QStringLiteral("T_REF"), 15.5); },
         [](TFormFluidSelection *s) { click(s->commands()->retrieveButton()); }},
        {"a retrieval that finds what memory holds", false,
         [] {
             KernelPause pause;
             FluidSettings device;
             ASSERT_TRUE(device.retrieve());
             device.store(ConfigInMemory);
         },
         [](TFormFluidSelection *s) { click(s->commands()->retrieveButton()); }},
        {"values loaded from the load-from file", true, none,
         [this](TFormFluidSelection *s) {
             chooseLoadFromFile({{QStringLiteral("G_FB"), 0.7}});
             click(s->commands()->loadFromButton());
             EXPECT_EQ(ConfigValueText::number(ConfigInMemory, QStringLiteral("G_FB")), 0.7);
         }},
    };
    connectDevice();
    runCases<TFormFluidSelection>(QStringLiteral("Fluid Selection"), false, cases);
}

TEST_F(ItemMarksTest, EveryValueTheAga8ScreenChangesMarksItsItem)
{
    auto none = [] {};
    const std::vector<MarkCase<TFormAGA8>> cases = {
        {"a typed component", true, none, [](TFormAGA8 *s) { typeInto(s->componentField(13), QStringLiteral("2.5")); }},
        {"a typed gas name", true, none, [](TFormAGA8 *s) { typeInto(s->nameField(), QStringLiteral("Pipeline gas")); }},
        {"a component refused as out of range", false, none,
         [](TFormAGA8 *s) { typeInto(s->componentField(1), QStringLiteral("120")); }},
        {"the switch turned off", true,
         [] { ConfigValueText::setText(ConfigInMemory, QStringLiteral("AGA8_ENABLE"), QStringLiteral("1")); },
         [this](TFormAGA8 *s) {
             click(s->switchButton());
             EXPECT_FALSE(s->switchButton()->isChecked());
             EXPECT_EQ(sim().memory().number(QStringLiteral("AGA8_ENABLE")), 0);
         }},
        {"a composition retrieved from the device", true,
         [this] { sim().memory().setNumber(QStringLiteral("AGA8_Nitro"), 0.4); },
         [](TFormAGA8 *s) { click(s->commands()->retrieveButton()); }},
        {"a retrieval that finds what memory holds", false,
         [] {
             KernelPause pause;
             Aga8Settings device;
             ASSERT_TRUE(device.retrieve());
             device.store(ConfigInMemory);
         },
         [](TFormAGA8 *s) { click(s->commands()->retrieveButton()); }},
        {"a composition loaded from the load-from file", true, none,
         [this](TFormAGA8 *s) {
             chooseLoadFromFile({{QStringLiteral("AGA8_Methane"), 91}, {QStringLiteral("AGA8_Nitro"), 9}});
             click(s->commands()->loadFromButton());
             EXPECT_EQ(s->componentField(0)->value(), 91);
         }},
    };
    connectDevice();
    runCases<TFormAGA8>(QStringLiteral("AGA8"), true, cases);
}
