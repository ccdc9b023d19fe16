// SPDX-License-Identifier: GPL-2.0-or-later
// The rules that set single item screens apart, each driven as a user does against the
// simulated valve: the command loss action as the rate's sign, bits of shared mask registers,
// the one custom flow unit, pointer boxes, the tag name (refused characters, nothing written
// when unchanged, a rename done whole or not at all), the analog input 2 function, the faceplate
// display's mode and part tree, the characterization curve (rangeability, default, undo, CSV
// export and import, dragging), the Vireola switch, the mode selector and the integer scalers'
// flag.
#include "EditorsFixture.h"

#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/TFormCfgFiles.h"
#include "editors/core/CharacterizationCurve.h"
#include "editors/core/TagRename.h"
#include "editors/items/CurveChart.h"
#include "editors/items/ItemBitBox.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemScreen.h"
#include "editors/items/ItemSelectList.h"
#include "editors/items/ItemTextBox.h"
#include "editors/items/TFormCfgChar.h"
#include "editors/items/TFormCfgLCD.h"
#include "editors/items/TFormLCDRegs.h"
#include "editors/items/TFormTagName.h"
#include "editors/items/TFormVireola.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace {
// Adds helpers for preparing a connected device, reading stored values, finding children,
// answering modal windows and recording the registers that writes start at.
class ItemScreenRulesTest : public EditorsFixture
{
protected:
    /// Connected to the model with the configuration in memory retrieved; `values` set into it.
    void prepare(const QString &model, const QList<std::pair<QString, QString>> &values = {})
    {
        // This is EditorsFixture's connect, which does not retrieve. The retrieval and the values
        // follow it.
        connectTo(model);
        if (HasFatalFailure())
            return;
        retrieveIntoMemory();
        // The values are set after the retrieval so that they override what was read from the
        // device.
        for (const auto &[name, value] : values)
            ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(name), value);
    }
    static QString stored(const QString &name) { return tableValue(ConfigInMemory, name); }
    template <typename T>
    static T *child(QWidget *screen, const QString &name)
    {
        // A missing child records a non-fatal failure that names it, and nullptr is still
        // returned.
        T *w = screen->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    // Clicks 5 pixels from the left edge at mid height, where a check box or radio button draws
    // its indicator, rather than at the centre of a widget that may be wider than its label.
    static void clickButton(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); }
    /// Acts on the next modal window once it shows; a window the action leaves open is
    /// cancelled, so a test that goes wrong fails instead of waiting for ever.
    static void onNextModal(std::function<void(QWidget *)> action)
    {
        // The timer has no parent and polls every 20 ms. It keeps ticking inside the nested event
        // loop of a modal exec, so it has to be armed before the click that opens the window.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            // Ticks before a modal window is visible do nothing; the timer simply waits for the
            // next tick.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            timer->stop();
            // The timer stops and frees itself on the first tick that finds a visible modal
            // window, so it acts only once.
            timer->deleteLater();
            QTest::qWaitForWindowExposed(modal);
            action(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }
    /// Answers the next modal message box with the button.
    static void answerNextMessageBox(QMessageBox::StandardButton answer)
    {
        // If the modal window is not a message box, nothing is clicked, and onNextModal then
        // rejects it.
        onNextModal([answer](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
    }
    /// Records the first register of every write (function 16) the device receives.
    void traceWrites()
    {
        bus->setTrace([this](bool sent, const QByteArray &frame) {
            // The byte after the device address is the function code, and the next two bytes give
            // the starting register, high byte first; size above 4 ensures those bytes exist.
            // Writes keep accumulating for the rest of the test, so tests call this just before
            // the Apply they check.
            if (!sent && frame.size() > 4 && static_cast<quint8>(frame[1]) == 0x10)
                writes << (static_cast<quint8>(frame[2]) << 8 | static_cast<quint8>(frame[3]));
        });
    }
    QList<int> writes;
};
} // namespace

TEST_F(ItemScreenRulesTest, CommandLossActionIsTheSignOfTheRampRate)
{
    // Stored -12.5 is shown as magnitude 12.5 with Close checked. Open flips the stored sign to
    // 12.5, and Close flips it back.
    prepare(u"Nemorak NT"_qs, {{u"LOC_FAIL_RATE"_qs, u"-12.5"_qs}});
    ItemScreen *screen = openItem(u"Command Loss"_qs);
    ASSERT_NE(screen, nullptr);
    auto *rate = child<ItemNumberBox>(screen, u"LOC_FAIL_RATE"_qs);
    auto *action = child<ItemRadioGroup>(screen, u"Action"_qs);
    EXPECT_EQ(rate->text(), QLocale().toString(12.5, 'f', 2));
    EXPECT_EQ(action->checkedTag(), 1) << "Close";
    clickButton(action->button(0)); // Open
    EXPECT_EQ(stored(u"LOC_FAIL_RATE"_qs), u"12.5"_qs);
    clickButton(action->button(1)); // Close again
    EXPECT_EQ(stored(u"LOC_FAIL_RATE"_qs), u"-12.5"_qs);
    // the box takes a magnitude; the action gives the sign
    typeInto(rate, QLocale().toString(20));
    // Close is still checked, so the typed magnitude 20 is stored as -20.
    EXPECT_EQ(stored(u"LOC_FAIL_RATE"_qs), u"-20"_qs);
    typeInto(rate, QLocale().toString(-5)); // below the box's limit of 0: refused
    EXPECT_EQ(stored(u"LOC_FAIL_RATE"_qs), u"-20"_qs);
}

TEST_F(ItemScreenRulesTest, AlarmBoxesChangeOnlyTheirBit)
{
    // 511 has bits 1 through 256 set. Clearing the box for bit 4 gives 511 - 4 = 507, and bits 2
    // and 128 stay set.
    prepare(u"Nemorak II"_qs, {{u"ALARM_MASK"_qs, u"511"_qs}}); // 0x01FF
    ItemScreen *screen = openItem(u"Alarms"_qs);
    ASSERT_NE(screen, nullptr);
    auto *trip = child<ItemBitBox>(screen, u"ALARM_MASK_4"_qs);
    ASSERT_TRUE(trip->isChecked());
    clickButton(trip);
    EXPECT_EQ(stored(u"ALARM_MASK"_qs), u"507"_qs); // 0x01FB
    EXPECT_TRUE(child<ItemBitBox>(screen, u"ALARM_MASK_2"_qs)->isChecked());
    EXPECT_TRUE(child<ItemBitBox>(screen, u"ALARM_MASK_128"_qs)->isChecked());
}

TEST_F(ItemScreenRulesTest, TravelAndCutoffKeepEachOthersBitsOfTheAlertMask)
{
    // 192 = 64 + 128. Setting 512 gives 704, clearing 64 gives 640, and setting 256 gives 896.
    // Each screen opened in turn replaces the previous one, so one stored mask carries every
    // change.
    prepare(u"Nemorak 3"_qs, {{u"ALERT_MASK"_qs, u"192"_qs}}); // both cutoff bits
    ItemScreen *travel = openItem(u"Travel Settings"_qs);
    ASSERT_NE(travel, nullptr);
    clickButton(child<ItemBitBox>(travel, u"ALERT_MASK_512"_qs));
    EXPECT_EQ(stored(u"ALERT_MASK"_qs), u"704"_qs);
    ItemScreen *cutoff = openItem(u"Position Cutoff"_qs);
    ASSERT_NE(cutoff, nullptr);
    EXPECT_TRUE(child<ItemBitBox>(cutoff, u"ALERT_MASK_64"_qs)->isChecked());
    EXPECT_TRUE(child<ItemBitBox>(cutoff, u"ALERT_MASK_128"_qs)->isChecked());
    clickButton(child<ItemBitBox>(cutoff, u"ALERT_MASK_64"_qs));
    EXPECT_EQ(stored(u"ALERT_MASK"_qs), u"640"_qs) << "the travel bit stays";
    ItemScreen *limits = openItem(u"Stroke Limits"_qs);
    ASSERT_NE(limits, nullptr);
    clickButton(child<ItemBitBox>(limits, u"ALERT_MASK_256"_qs));
    EXPECT_EQ(stored(u"ALERT_MASK"_qs), u"896"_qs);
}

TEST_F(ItemScreenRulesTest, StrokeLimitsOfOtherModelsHaveNoAlertBox)
{
    prepare(u"Nemorak NTJ"_qs);
    ItemScreen *limits = openItem(u"Stroke Limits"_qs);
    ASSERT_NE(limits, nullptr);
    // On this model, the screen holds no bit box at all.
    EXPECT_EQ(limits->findChild<ItemBitBox *>(), nullptr);
}

TEST_F(ItemScreenRulesTest, OnlyOneFlowUsesTheCustomUnit)
{
    // 12 is outside 1 to 8. End selects the last liquid entry, custom, stored as code 8, and the
    // gas list then drops code 26. Home stores 1 and gives 26 back. The same holds in the other
    // direction for gas code 26 and liquid code 8.
    prepare(u"Nemorak NT"_qs, {{u"UNIT_flow_q"_qs, u"12"_qs}});
    ItemScreen *screen = openItem(u"Units of Measure"_qs);
    ASSERT_NE(screen, nullptr);
    auto *liquid = child<ItemSelectList>(screen, u"UNIT_flow_q"_qs);
    auto *gas = child<ItemSelectList>(screen, u"UNIT_flow_w"_qs);
    auto *custom = child<QGroupBox>(screen, u"CustomFlowUnitsSection"_qs);
    EXPECT_EQ(liquid->currentText(), u"US gpm"_qs) << "a stored code outside 1 ... 8";
    EXPECT_FALSE(custom->isEnabled());
    EXPECT_GE(gas->indexOfCode(26), 0);

    liquid->setFocus();
    QTest::keyClick(liquid, Qt::Key_End);
    EXPECT_EQ(liquid->currentText(), u"custom"_qs);
    EXPECT_EQ(stored(u"UNIT_flow_q"_qs), u"8"_qs);
    EXPECT_LT(gas->indexOfCode(26), 0) << "the gas list offers no custom unit";
    EXPECT_TRUE(custom->isEnabled());

    QTest::keyClick(liquid, Qt::Key_Home);
    EXPECT_EQ(stored(u"UNIT_flow_q"_qs), u"1"_qs);
    EXPECT_GE(gas->indexOfCode(26), 0);
    EXPECT_FALSE(custom->isEnabled());
    gas->setFocus();
    QTest::keyClick(gas, Qt::Key_End);
    EXPECT_EQ(stored(u"UNIT_flow_w"_qs), u"26"_qs);
    EXPECT_LT(liquid->indexOfCode(8), 0);
    EXPECT_TRUE(custom->isEnabled());
}

TEST_F(ItemScreenRulesTest, PointerBoxShowsAddressDescriptionOrMinusOne)
{
    prepare(u"Nemorak NTJ"_qs, {{u"FB17_ptr_in3"_qs, u"-1"_qs}});
    ItemScreen *screen = openItem(u"Local Display"_qs);
    ASSERT_NE(screen, nullptr);
    // The pointer box is found as the parent of the line edit named after the register.
    auto *box = qobject_cast<ItemPointerBox *>(child<QLineEdit>(screen, u"FB17_ptr_in3"_qs)->parentWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->addressBox()->text(), u"-1"_qs);
    EXPECT_EQ(box->descriptionLabel()->text(), QString());

    const int posn = ConfigInMemory->FindRegister(u"eng_posn"_qs);
    typeInto(box->addressBox(), ConfigInMemory->ReferenceNumberOf(u"eng_posn"_qs));
    // The typed reference number is stored as the register's FindRegister index, not as the typed
    // text.
    EXPECT_EQ(stored(u"FB17_ptr_in3"_qs), QString::number(posn));
    EXPECT_EQ(box->descriptionLabel()->text(), ConfigInMemory->GetDescriptionOf(posn));
    typeInto(box->addressBox(), u"abc"_qs); // refused
    EXPECT_EQ(stored(u"FB17_ptr_in3"_qs), QString::number(posn));
    // Clear sets both the stored pointer and the address box to -1, and -1 shows an empty
    // description.
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    EXPECT_EQ(stored(u"FB17_ptr_in3"_qs), u"-1"_qs);
    EXPECT_EQ(box->addressBox()->text(), u"-1"_qs);

    // "..." opens the register picker; OK takes its current row
    onNextModal([](QWidget *picker) {
        QTest::keyClicks(picker->findChild<QLineEdit *>(u"FindBox"_qs), u"position"_qs);
        QTest::mouseClick(picker->findChild<QPushButton *>(u"OK"_qs), Qt::LeftButton);
    });
    QTest::mouseClick(box->pickButton(), Qt::LeftButton);
    EXPECT_NE(stored(u"FB17_ptr_in3"_qs), u"-1"_qs);
    // "osition" matches the description whichever case its first letter has.
    EXPECT_TRUE(box->descriptionLabel()->text().contains(u"osition"_qs)) << qPrintable(box->descriptionLabel()->text());
}

TEST_F(ItemScreenRulesTest, TagNameRefusesSlashesAndAnUnchangedTagWritesNothing)
{
    prepare(u"Nemorak 3"_qs);
    ItemScreen *screen = openItem(u"Tag Name"_qs);
    ASSERT_NE(screen, nullptr);
    auto *tag = child<ItemTextBox>(screen, u"TAG_NO"_qs);
    tag->setFocus();
    tag->selectAll();
    QTest::keyClicks(tag, u"A/B"_qs);
    // The slash is dropped as it is typed, and the message line names it. The backslash on the
    // next keys is handled the same way.
    EXPECT_EQ(tag->text(), u"AB"_qs);
    EXPECT_EQ(filesMessage(), TFormTagName::illegalCharacterNotice(u'/'));
    QTest::keyClicks(tag, u"\\C"_qs);
    EXPECT_EQ(tag->text(), u"ABC"_qs);
    EXPECT_EQ(filesMessage(), TFormTagName::illegalCharacterNotice(u'\\'));

    // the device's own tag again: Apply writes nothing
    typeInto(tag, DeviceCfg->TagName);
    // Tracing starts after the tag has been typed back, so only Apply's writes are checked.
    traceWrites();
    QTest::mouseClick(screen->groups().first()->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(writes.contains(DeviceCfg->FindRegister(u"TAG_NO"_qs))) << "no write of TAG_NO";
}

TEST_F(ItemScreenRulesTest, TagRenameIsDoneWholeOrNotAtAll)
{
    prepare(u"Nemorak II"_qs);
    const QString oldFolder = TagRename::folderOf(DeviceCfg->TagName);
    ASSERT_TRUE(QDir().mkpath(oldFolder));
    tree.writeFile(u"User/FV-9/Signature.sig"_qs, u"data"_qs);
    // the new tag's folder is taken
    const QString taken = TagRename::folderOf(u"TAKEN/1"_qs);
    // The slash in "TAKEN/1" becomes an underscore in the folder name. Typing "TAKEN_1" below
    // therefore collides with this folder even though the tag itself differs.
    EXPECT_TRUE(taken.endsWith(u"TAKEN_1"_qs)) << qPrintable(taken);
    ASSERT_TRUE(QDir().mkpath(taken));
    ItemScreen *screen = openItem(u"Tag Name"_qs);
    ASSERT_NE(screen, nullptr);
    auto *tag = child<ItemTextBox>(screen, u"TAG_NO"_qs);
    // a tag whose folder name is that of an existing folder
    typeInto(tag, u"TAKEN_1"_qs);
    QTest::mouseClick(screen->groups().first()->applyButton(), Qt::LeftButton);
    // The refused rename leaves the device tag, the DeviceCfg tag, the network tree line and the
    // old folder all as they were.
    EXPECT_TRUE(filesMessage().contains(u"already exists"_qs)) << qPrintable(filesMessage());
    EXPECT_EQ(sim().tag(), u"FV-9"_qs);
    EXPECT_EQ(DeviceCfg->TagName, u"FV-9"_qs);
    EXPECT_TRUE(Network->NetworkLines.contains(u"\tTag: FV-9"_qs));
    EXPECT_TRUE(QFile::exists(oldFolder + u"/Signature.sig"_qs));
    EXPECT_TRUE(TFormCfgFiles::isMarked(node(u"Tag Name"_qs))) << "the change is still unsaved in the device";

    // a free name: device, tree, folder and live tag all renamed
    typeInto(tag, u"NEW-7"_qs);
    QTest::mouseClick(screen->groups().first()->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().tag(), u"NEW-7"_qs);
    EXPECT_EQ(DeviceCfg->TagName, u"NEW-7"_qs);
    EXPECT_TRUE(Network->NetworkLines.contains(u"\tTag: NEW-7"_qs));
    // After a free name, the old folder is gone and its signature file sits in the new tag's
    // folder.
    EXPECT_FALSE(QFile::exists(oldFolder));
    EXPECT_TRUE(QFile::exists(TagRename::folderOf(u"NEW-7"_qs) + u"/Signature.sig"_qs));
}

TEST_F(ItemScreenRulesTest, AnalogInput2FeedsTheFlowCalculationThroughOnePointer)
{
    prepare(u"Nemorak NT"_qs);
    // All eight flow pointers start at -1, so any pointer that later holds aux was set by the
    // screen. aux is the units_aux register index as text.
    for (const QString &p : {u"FLW_ptr_dPvlv"_qs, u"FLW_ptr_Tpro"_qs, u"FLW_ptr_P1vlv"_qs, u"FLW_ptr_P2vlv"_qs,
                             u"FLW_ptr_gf"_qs, u"FLW_ptr_M"_qs, u"FLW_ptr_FFq"_qs, u"FLW_ptr_FFw"_qs})
        ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(p), u"-1"_qs);
    const QString aux = QString::number(ConfigInMemory->FindRegister(u"units_aux"_qs));
    ItemScreen *screen = openItem(u"Analog Inputs"_qs);
    ASSERT_NE(screen, nullptr);
    auto *function = child<QComboBox>(screen, u"Function"_qs);
    auto *variable = child<QComboBox>(screen, u"FlowVariable"_qs);
    EXPECT_EQ(function->currentIndex(), 0) << "PID input";
    EXPECT_FALSE(variable->isEnabled());

    function->setFocus();
    QTest::keyClick(function, Qt::Key_Down);
    EXPECT_TRUE(variable->isEnabled());
    EXPECT_EQ(variable->currentText(), u"Pressure drop"_qs);
    // The second function entry enables the variable list at "Pressure drop" and points
    // FLW_ptr_dPvlv at aux.
    EXPECT_EQ(stored(u"FLW_ptr_dPvlv"_qs), aux);

    variable->setFocus();
    QTest::keyClick(variable, Qt::Key_Down);
    // Moving to the next variable clears the old pointer back to -1 and points the next one at
    // aux, so only one pointer holds aux at a time.
    EXPECT_EQ(stored(u"FLW_ptr_dPvlv"_qs), u"-1"_qs);
    EXPECT_EQ(stored(u"FLW_ptr_Tpro"_qs), aux);

    function->setFocus();
    QTest::keyClick(function, Qt::Key_Up);
    // Going back to the first function clears the pointer and disables the variable list.
    EXPECT_EQ(stored(u"FLW_ptr_Tpro"_qs), u"-1"_qs);
    EXPECT_FALSE(variable->isEnabled());

    // Apply of input 2 writes the pointers with the input's registers
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(u"FLW_ptr_M"_qs), aux);
    ItemScreen *again = openItem(u"Analog Inputs"_qs);
    ASSERT_NE(again, nullptr);
    // The reopened screen reads FLW_ptr_M as aux and shows its variable. Apply of the second group
    // then writes that value to the device.
    EXPECT_EQ(child<QComboBox>(again, u"FlowVariable"_qs)->currentText(), u"Molecular weight"_qs);
    QTest::mouseClick(again->groups().at(1)->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().number(u"FLW_ptr_M"_qs), aux.toDouble());
}

TEST_F(ItemScreenRulesTest, FaceplateModeFollowsTheRowsAndDefault)
{
    prepare(u"Nemorak II"_qs, {{u"LCD_MODE"_qs, u"4"_qs}}); // above 3: its two low bits, 0
    ItemScreen *screen = openItem(u"Local Display"_qs);
    ASSERT_NE(screen, nullptr);
    auto *def = child<QCheckBox>(screen, u"Default"_qs);
    auto *row1 = qobject_cast<ItemPointerBox *>(child<QLineEdit>(screen, u"LCD_ptr_row1"_qs)->parentWidget());
    auto *row2 = qobject_cast<ItemPointerBox *>(child<QLineEdit>(screen, u"LCD_ptr_row2"_qs)->parentWidget());
    // With the low bits 0, Default is checked, the rows are read-only and both show their default
    // texts.
    EXPECT_TRUE(def->isChecked());
    EXPECT_TRUE(row1->addressBox()->isReadOnly());
    EXPECT_EQ(row1->descriptionLabel()->text(), TFormCfgLCD::row1DefaultText());
    EXPECT_EQ(row2->descriptionLabel()->text(), TFormCfgLCD::row2DefaultText());
    EXPECT_NE(child<QLabel>(screen, u"SlotTenNote"_qs), nullptr);

    clickButton(def); // unchecked: both rows editable
    EXPECT_FALSE(row1->addressBox()->isReadOnly());
    // row 2 from the part tree: mode 2
    onNextModal([](QWidget *modal) {
        auto *tree = qobject_cast<TFormLCDRegs *>(modal);
        ASSERT_NE(tree, nullptr);
        tree->tree()->setCurrentItem(tree->leafOf(u"flow_q"_qs));
        QTest::mouseClick(tree->findChild<QPushButton *>(u"OK"_qs), Qt::LeftButton);
    });
    QTest::mouseClick(row2->pickButton(), Qt::LeftButton);
    EXPECT_EQ(stored(u"LCD_ptr_row2"_qs), QString::number(ConfigInMemory->FindRegister(u"flow_q"_qs)));
    // The stored modes are consistent with those two low bits: row 2 alone gives 2, both rows give
    // 3, and neither gives 0.
    EXPECT_EQ(stored(u"LCD_MODE"_qs), u"2"_qs);
    // row 1 typed: mode 3
    typeInto(row1->addressBox(), ConfigInMemory->ReferenceNumberOf(u"eng_posn"_qs));
    EXPECT_EQ(stored(u"LCD_MODE"_qs), u"3"_qs);
    EXPECT_FALSE(def->isChecked());
    // Default again: mode 0, both rows none
    clickButton(def);
    EXPECT_EQ(stored(u"LCD_MODE"_qs), u"0"_qs);
    EXPECT_EQ(stored(u"LCD_ptr_row1"_qs), u"-1"_qs);
    EXPECT_EQ(stored(u"LCD_ptr_row2"_qs), u"-1"_qs);
    EXPECT_TRUE(row2->addressBox()->isReadOnly());
}

TEST_F(ItemScreenRulesTest, PartTreeGroupsCannotBeChosen)
{
    prepare(u"Nemorak 3"_qs);
    TFormLCDRegs tree;
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // The part tree here is opened on its own, outside any item screen.
    QTreeWidgetItem *group = tree.tree()->findItems(u"Flow Meter"_qs, Qt::MatchExactly).first();
    tree.tree()->setCurrentItem(group);
    QTest::mouseClick(tree.findChild<QPushButton *>(u"OK"_qs), Qt::LeftButton);
    EXPECT_TRUE(tree.isVisible()) << "OK on a group does nothing";
    // a double click on a leaf chooses it
    QTreeWidgetItem *leaf = tree.leafOf(u"eng_Tpro"_qs);
    tree.tree()->scrollToItem(leaf);
    const QPoint at = tree.tree()->visualItemRect(leaf).center();
    // The first click makes the leaf current, and the double click at the same point then accepts
    // the dialog.
    QTest::mouseClick(tree.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.tree()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(tree.result(), QDialog::Accepted);
    EXPECT_EQ(tree.address(), ConfigInMemory->ReferenceNumberOf(u"eng_Tpro"_qs));
    EXPECT_EQ(tree.description(), ConfigInMemory->GetDescriptionOf(ConfigInMemory->FindRegister(u"eng_Tpro"_qs)));
}

TEST_F(ItemScreenRulesTest, CharacterizationCurveRangeabilityDefaultUndoAndCsv)
{
    prepare(u"Nemorak 3"_qs);
    auto *screen = qobject_cast<TFormCfgChar *>(openItem(u"Characterization"_qs));
    ASSERT_NE(screen, nullptr);
    QTabWidget *pages = screen->pages();
    // The curve page is tab 1. The points captured here are the ones Undo returns to, as long as
    // nothing has been applied.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    ASSERT_EQ(pages->currentIndex(), 1);
    const QList<QPointF> original = screen->curve();

    // R = 50: x10 = 50, y10 = 100 (50^-0.5 - 0.02) = 12.14
    QSpinBox *r = screen->rangeability();
    r->setFocus();
    r->selectAll();
    QTest::keyClicks(r, u"50"_qs);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"GraphRangeability"_qs), Qt::LeftButton);
    EXPECT_EQ(child<ItemNumberBox>(screen, u"CURVEx10"_qs)->text(), QLocale().toString(50.0, 'f', 2));
    EXPECT_EQ(child<ItemNumberBox>(screen, u"CURVEy10"_qs)->text(), QLocale().toString(12.14, 'f', 2));
    // The stored value keeps more digits than the two the box shows, so it is compared within
    // 1e-3.
    EXPECT_NEAR(ConfigValueText::toFloat(stored(u"CURVEy10"_qs)), 12.1421, 1e-3);
    EXPECT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(u"Characterization"_qs)); }));

    // Export writes the points; Import refuses a file without 21 points within the limits
    const QString csv = Pellorin->UserFolder + u"curve.csv"_qs;
    QString chosen = csv;
    // The chooser hook replaces the file dialog. The lambda captures chosen by reference, so each
    // later change of chosen picks the file the next export or import uses.
    TFormCfgChar::fileChooser() = [&chosen](QWidget *, bool, const QString &) { return chosen; };
    screen->exportAction()->trigger();
    const QStringList lines = tree.readFile(u"User/curve.csv"_qs).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.first(), u"x,y"_qs);
    EXPECT_TRUE(lines.at(11).startsWith(u"50,12.14"_qs)) << qPrintable(lines.at(11));

    screen->defaultAction()->trigger();
    // Default is the linear curve, where point 10's y is 50.
    EXPECT_EQ(stored(u"CURVEy10"_qs), u"50"_qs);
    const QList<QPointF> linear = screen->curve();
    // Each bad file is built from the export. short.csv has the header and 20 points. high.csv
    // adds a 21st point whose y of 111 is above 110. words.csv turns point 10's x into a word.
    for (const auto &[name, text] : {std::pair{u"short.csv"_qs, lines.mid(0, 21).join(u"\n"_qs)},
                                     std::pair{u"high.csv"_qs, (lines.mid(0, 21) << u"100,111"_qs).join(u"\n"_qs)},
                                     std::pair{u"words.csv"_qs, QStringList(lines).replaceInStrings(u"50,12"_qs, u"fifty,12"_qs).join(u"\n"_qs)}}) {
        SCOPED_TRACE(name.toStdString());
        tree.writeFile(u"User/"_qs + name, text);
        chosen = Pellorin->UserFolder + name;
        screen->importAction()->trigger();
        EXPECT_TRUE(filesMessage().startsWith(u"The curve was not imported: "_qs)) << qPrintable(filesMessage());
        EXPECT_EQ(screen->curve(), linear) << "nothing changed";
    }
    chosen = csv;
    screen->importAction()->trigger();
    // The file exported above is imported whole, so point 10 is back at the rangeability value.
    EXPECT_NEAR(screen->curve().at(10).y(), 12.1421, 1e-3);

    // Undo: the points shown when the screen opened (none applied since)
    QTest::mouseClick(screen->findChild<QPushButton *>(u"Undo"_qs), Qt::LeftButton);
    EXPECT_EQ(screen->curve(), original);
    // Apply writes the 42 values; Undo then comes back to them
    screen->defaultAction()->trigger();
    QTest::mouseClick(screen->groups().at(1)->applyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sim().memory().number(u"CURVEy10"_qs), 50);
    EXPECT_DOUBLE_EQ(sim().memory().number(u"CURVEx20"_qs), 100);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"GraphRangeability"_qs), Qt::LeftButton);
    // After Apply, Undo returns to the applied default points, no longer to the points shown at
    // opening.
    QTest::mouseClick(screen->findChild<QPushButton *>(u"Undo"_qs), Qt::LeftButton);
    EXPECT_EQ(screen->curve(), linear);
}

TEST_F(ItemScreenRulesTest, CurvePointsAreDraggedWithinTheLimits)
{
    prepare(u"Nemorak 3"_qs);
    auto *screen = qobject_cast<TFormCfgChar *>(openItem(u"Characterization"_qs));
    ASSERT_NE(screen, nullptr);
    QTabWidget *pages = screen->pages();
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    screen->defaultAction()->trigger();
    CurveChart *chart = screen->chart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    QWidget *view = chart->viewport();
    // On the default curve, point 10 sits at x 50. The drag changes only its y, so x is checked
    // within 1.
    const QPoint from = chart->positionOf(10);
    const QPoint above(from.x(), 0); // above the chart's top: the limit, 110
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move is sent with the left button among the held buttons, so the chart treats it as a
    // drag between press and release.
    QMouseEvent move(QEvent::MouseMove, QPointF(above), view->mapToGlobal(QPointF(above)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, above);
    EXPECT_DOUBLE_EQ(screen->curve().at(10).y(), CharacterizationCurve::kMaximum);
    EXPECT_NEAR(screen->curve().at(10).x(), 50, 1.0);
    EXPECT_EQ(stored(u"CURVEy10"_qs), u"110"_qs);
    EXPECT_EQ(child<ItemNumberBox>(screen, u"CURVEy10"_qs)->text(), QLocale().toString(110.0, 'f', 2));
}

TEST_F(ItemScreenRulesTest, VireolaSwitchAsksFirstAndActsAtOnce)
{
    prepare(u"Nemorak 3"_qs, {{u"vireolaEnabled"_qs, u"0"_qs}});
    auto *screen = qobject_cast<TFormVireola *>(openItem(u"Vireola"_qs));
    ASSERT_NE(screen, nullptr);
    QCheckBox *on = screen->stateSwitch();
    ASSERT_TRUE(on->isEnabled());
    QPushButton *apply = screen->groups().first()->applyButton();
    EXPECT_TRUE(apply->isEnabled());

    // The answer is armed before the click, because the question's modal exec blocks inside the
    // click.
    answerNextMessageBox(QMessageBox::No);
    clickButton(on);
    EXPECT_FALSE(on->isChecked());
    // No leaves the switch off and writes nothing to the device.
    EXPECT_EQ(sim().memory().number(u"vireolaEnabled"_qs), 0);

    answerNextMessageBox(QMessageBox::Yes);
    clickButton(on);
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(sim().memory().number(u"vireolaEnabled"_qs), 1) << "written at once";
    EXPECT_EQ(stored(u"vireolaEnabled"_qs), u"1"_qs);
    // Yes writes 1 to the device at once and stores 1, and Apply stays disabled while the switch
    // is on.
    EXPECT_FALSE(apply->isEnabled()) << "no Apply while the switch is on";

    // Switching off writes 0 straight away, with no question, and enables Apply again.
    clickButton(on); // off needs no question
    EXPECT_EQ(sim().memory().number(u"vireolaEnabled"_qs), 0);
    EXPECT_TRUE(apply->isEnabled());
}

TEST_F(ItemScreenRulesTest, ModeSourceDigitalBoxAndRadios)
{
    prepare(u"Nemorak NT"_qs, {{u"MODE_SOURCE"_qs, u"0"_qs}});
    ItemScreen *screen = openItem(u"Mode Selector"_qs);
    ASSERT_NE(screen, nullptr);
    auto *digital = child<QCheckBox>(screen, u"Digital"_qs);
    auto *source = child<ItemRadioGroup>(screen, u"MODE_SOURCE"_qs);
    auto *base = child<ItemRadioGroup>(screen, u"MODE_BASE"_qs);
    // Stored 0 shows as Digital checked, with the source radios disabled and the base radios
    // enabled.
    EXPECT_TRUE(digital->isChecked());
    EXPECT_FALSE(source->isEnabled());
    EXPECT_TRUE(base->isEnabled());
    clickButton(digital);
    // Unchecking Digital stores 1 and checks the source radio tagged 1. Clicking button 1 below
    // stores 2.
    EXPECT_EQ(stored(u"MODE_SOURCE"_qs), u"1"_qs);
    EXPECT_TRUE(source->isEnabled());
    EXPECT_EQ(source->checkedTag(), 1);
    EXPECT_FALSE(base->isEnabled());
    clickButton(source->button(1));
    EXPECT_EQ(stored(u"MODE_SOURCE"_qs), u"2"_qs);
    EXPECT_EQ(source->button(0)->toolTip(), u"Mode change can occur only from energizing Discrete Input 1."_qs);
    // the two groups apply their own registers
    traceWrites();
    // The second group's Apply writes its own registers only, so no write starts at MODE_SOURCE.
    // The first group's Apply then writes the stored 2.
    QTest::mouseClick(screen->groups().at(1)->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(writes.contains(DeviceCfg->FindRegister(u"MODE_SOURCE"_qs)));
    QTest::mouseClick(screen->groups().at(0)->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().number(u"MODE_SOURCE"_qs), 2);
}

TEST_F(ItemScreenRulesTest, IntegerScalersApplyThenSetTheFlag)
{
    prepare(u"Nemorak NTJ"_qs);
    ItemScreen *screen = openItem(u"Integer Scaling"_qs);
    ASSERT_NE(screen, nullptr);
    traceWrites();
    QTest::mouseClick(screen->groups().first()->applyButton(), Qt::LeftButton);
    // The group writes 15 times: 14 scaler values, then the flag last.
    ASSERT_EQ(writes.size(), 15);
    EXPECT_EQ(writes.last(), DeviceCfg->FindRegister(u"scaler_set_flg"_qs)) << "the flag after the fourteen values";
}
