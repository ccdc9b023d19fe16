// SPDX-License-Identifier: GPL-2.0-or-later
// Every configuration item screen on every model that offers it, against the simulated valve
// in-process, driven as a user does: the item is chosen in the configuration files screen; the
// screen shows the configuration's value of one of its registers; a new value typed or chosen
// reaches the configuration in memory and marks the item; Apply writes it to the device (read
// back there); Retrieve reads a value changed in the device; Save To and Load From move values
// through a second configuration file.
#include "EditorsFixture.h"

#include "device/ConfigItemList.h"
#include "device/ConfigStore.h"
#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/TFormCfgFiles.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemScreen.h"
#include "editors/items/ItemSelectList.h"
#include "editors/items/ItemTextBox.h"
#include "editors/items/TFormSystemClock.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {
enum class Kind { Number, Text, Radio, List, Pointer, Clock };

/// One register of a screen and three values for it: the one the user enters, the one the
/// device then holds, the one the load-from file holds. Pointer values "@name" stand for the
/// register number of that name (the user types its display address).
struct Probe
{
    const char *screen;
    const char *reg;
    Kind kind;
    int group;         ///< index of the group whose commands act on the register
    const char *entered; ///< number or text typed; radio button or list steps down; "@name"
    const char *stored;  ///< table text after the entry
    const char *device;
    const char *file;
};

const Probe kProbes[] = {
    {"FormCfgAirAction", "MODE_AIR", Kind::Radio, 0, "1", "1", "0", "1"},
    {"FormCfgHealth", "SP_ERR_MAX", Kind::Number, 0, "7.5", "7.5", "12.5", "20"},
    {"FormCfgAI", "OFF_AUX", Kind::Number, 1, "12.25", "12.25", "-3.5", "8"},
    {"FormCfgAOs", "OFF_AO1", Kind::Number, 0, "-5.5", "-5.5", "6.5", "7"},
    {"FormSingleAO", "MODE_FB_SRC", Kind::List, 0, "1", "1", "3", "5"},
    {"FormCfgCmdLoss", "LOC_HOLD_TIME", Kind::Number, 0, "33", "33", "44", "55"},
    {"FormCfgFlowTot", "MODE_TOTAL", Kind::Radio, 0, "1", "1", "0", "1"},
    {"FormCfgLCD", "FB17_ptr_in3", Kind::Pointer, 0, "@eng_posn", "@eng_posn", "@flow_q", "@eng_Tpro"},
    {"FormCfgSP1LCD", "FB17_ptr_in3", Kind::Pointer, 0, "@eng_posn", "@eng_posn", "@flow_q", "@eng_Tpro"},
    {"FormCfgLowAir", "TRIP_PRESS", Kind::Number, 0, "45.5", "45.5", "30.5", "20"},
    {"FormModeSelector", "RMT_RFS_RATE", Kind::Number, 1, "120", "120", "300", "45"},
    {"FormProcessVar", "MODE_ACTION", Kind::Radio, 0, "1", "1", "0", "1"},
    {"FormRS485Access", "PORT_ACCESS", Kind::Radio, 0, "2", "2", "1", "0"},
    {"FormSoftLimits", "SLMT_MAX", Kind::Number, 0, "98.5", "98.5", "99.5", "101"},
    {"FormRateLimits", "STRK_RATE_OPEN", Kind::Number, 0, "250", "250", "500", "750"},
    {"FormSystemClock", "real_time", Kind::Clock, 0, "01/15/30", "01/15/30", "", ""},
    {"FormTagName", "TAG_NO", Kind::Text, 0, "NEW-TAG", "NEW-TAG", "DEV-TAG", "FILE-TAG"},
    {"FormCfgTravel", "TRAVEL_DB", Kind::Number, 0, "2.5", "2.5", "3.5", "4.5"},
    {"FormCfgUOM", "UNIT_Tpro", Kind::List, 0, "1", "62", "60", "63"},
    {"FormCfgChar", "SOFTCAM_ENB", Kind::Radio, 0, "0", "1", "0", "1"},
    {"FormCfgDO2", "PULSE_RATE", Kind::Number, 0, "50", "50", "60", "70"},
    {"FormCfgFlowScalers", "FUDGE_FACT_Q", Kind::Number, 0, "1.25", "1.25", "1.5", "2"},
    {"FormCfgIntScalers", "SCL_MAX_aux", Kind::Number, 0, "5000", "5000", "6000", "7000"},
    {"FormMPC", "MIN_CUTOFF_LO", Kind::Number, 0, "1.5", "1.5", "2.5", "3.5"},
    {"FormVireola", "VRLockPct", Kind::Number, 0, "3.5", "3.5", "4.5", "2.5"},
};

struct Case
{
    QString model;
    QString caption; ///< the item's caption in the model's list
    bool advanced;
    Probe probe;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const QString &model : {u"Nemorak 3"_qs, u"Nemorak II"_qs, u"Nemorak NT"_qs, u"Nemorak NTJ"_qs}) {
        for (int list = 0; list < 2; ++list) {
            const QList<ConfigItem> items = list == 0 ? ConfigItemList::standardItems(model) : ConfigItemList::advancedItems(model);
            for (const ConfigItem &item : items) {
                for (const Probe &p : kProbes) {
                    if (item.screen == QLatin1String(p.screen))
                        all.push_back({model, item.caption, list == 1, p});
                }
            }
        }
    }
    return all;
}

void PrintTo(const Case &c, std::ostream *os) { *os << c.model.toStdString() << ' ' << c.probe.screen; }

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return QString(info.param.model + u'_' + QLatin1String(info.param.probe.screen)).remove(u' ').toStdString();
}

class ItemScreensTest : public EditorsFixture, public testing::WithParamInterface<Case>
{
protected:
    const Probe &probe() const { return GetParam().probe; }
    QString reg() const { return QLatin1String(probe().reg); }
    /// A value of the table: "@name" is the register number of that name.
    QString tableText(const char *value) const
    {
        const QString v = QString::fromUtf8(value);
        return v.startsWith(u'@') ? QString::number(ConfigInMemory->FindRegister(v.mid(1))) : v;
    }
    QString stored() const { return tableValue(ConfigInMemory, reg()); }
    bool marked() const
    {
        QTreeWidget *list = GetParam().advanced ? files->advancedList() : files->standardList();
        const auto found = list->findItems(GetParam().caption, Qt::MatchExactly);
        return !found.isEmpty() && TFormCfgFiles::isMarked(found.first());
    }
    /// Sets the device's register to a table text.
    void setDevice(const QString &text)
    {
        if (probe().kind == Kind::Text)
            ASSERT_TRUE(sim().memory().setText(reg(), text));
        else
            ASSERT_TRUE(sim().memory().setNumber(reg(), ConfigValueText::toFloat(text)));
    }
    QString deviceText()
    {
        if (probe().kind == Kind::Text || probe().kind == Kind::Clock)
            return sim().memory().text(reg());
        return ConfigValueText::fromFloat(sim().memory().number(reg()));
    }
    static QString numberText(const QString &tableText) { return QLocale().toString(ConfigValueText::toFloat(tableText), 'g', 15); }

    /// What the screen shows for the register, in the table's form.
    QString shown() const
    {
        switch (probe().kind) {
        case Kind::Number: {
            auto *box = screen->findChild<ItemNumberBox *>(reg());
            return box ? ConfigValueText::fromFloat(box->value()) : QString();
        }
        case Kind::Text:
            return screen->findChild<ItemTextBox *>(reg())->text();
        case Kind::Radio:
            return QString::number(screen->findChild<ItemRadioGroup *>(reg())->checkedTag());
        case Kind::List:
            return QString::number(screen->findChild<ItemSelectList *>(reg())->currentCode());
        case Kind::Pointer: {
            int target = -1;
            ItemPointerBox::registerOfAddress(screen->findChild<QLineEdit *>(reg())->text(), target);
            return QString::number(target);
        }
        case Kind::Clock: {
            auto *clock = qobject_cast<TFormSystemClock *>(screen);
            return clock->datePicker()->date().toString(u"MM/dd/yy"_qs);
        }
        }
        return {};
    }

    /// The user enters the probe's value.
    void enter()
    {
        const QString entered = QString::fromUtf8(probe().entered);
        switch (probe().kind) {
        case Kind::Number:
            typeInto(screen->findChild<ItemNumberBox *>(reg()), numberText(entered));
            break;
        case Kind::Text:
            typeInto(screen->findChild<ItemTextBox *>(reg()), entered);
            break;
        case Kind::Radio: {
            QRadioButton *b = screen->findChild<ItemRadioGroup *>(reg())->button(entered.toInt());
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
            break;
        }
        case Kind::List: {
            auto *list = screen->findChild<ItemSelectList *>(reg());
            list->setFocus();
            for (int i = 0; i < entered.toInt(); ++i)
                QTest::keyClick(list, Qt::Key_Down);
            break;
        }
        case Kind::Pointer:
            typeInto(screen->findChild<QLineEdit *>(reg()),
                     ConfigInMemory->ReferenceNumberOf(entered.mid(1)));
            break;
        case Kind::Clock:
            enterDate(entered);
            break;
        }
    }
    /// Steps the date picker's year, month and day to the date with the arrow keys.
    void enterDate(const QString &date)
    {
        QDate target = QDate::fromString(date, u"MM/dd/yy"_qs).addYears(100);
        QDateEdit *picker = qobject_cast<TFormSystemClock *>(screen)->datePicker();
        picker->setFocus();
        const auto step = [&](QDateTimeEdit::Section section, auto part) {
            picker->setCurrentSection(section);
            for (int i = 0; i < 200 && part(picker->date()) != part(target); ++i)
                QTest::keyClick(picker, part(picker->date()) < part(target) ? Qt::Key_Up : Qt::Key_Down);
        };
        step(QDateTimeEdit::YearSection, [](QDate d) { return d.year(); });
        step(QDateTimeEdit::MonthSection, [](QDate d) { return d.month(); });
        step(QDateTimeEdit::DaySection, [](QDate d) { return d.day(); });
        // Tab only moves between the picker's sections; Enter finishes the entry
        QTest::keyClick(picker, Qt::Key_Return);
    }
    void click(QPushButton *button)
    {
        ASSERT_TRUE(button->isEnabled()) << qPrintable(button->text());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ItemScreen *screen = nullptr;
};
} // namespace

TEST_P(ItemScreensTest, OpensEditsAppliesRetrievesSavesAndLoads)
{
    const Case &c = GetParam();
    connectTo(c.model);
    ASSERT_FALSE(HasFatalFailure());
    // the configuration in memory: the model's standard template, as File/New gives it
    const QString templ = Pellorin->StandardTemplatesFolder + DeviceCfg->Model + u' ' + DeviceCfg->Version + u".stf"_qs;
    const QString item = Pellorin->UserFolder + u"Item.kct"_qs;
    const QString other = Pellorin->UserFolder + u"Other.kct"_qs;
    ASSERT_TRUE(QFile::copy(templ, item));
    ASSERT_TRUE(QFile::copy(templ, other));
    QString error;
    ASSERT_TRUE(ConfigStore::openConfiguration(item, &error)) << qPrintable(error);
    Pellorin->LastSaveToFile = other;
    Pellorin->LastLoadFromFile = other;

    screen = openItem(c.caption);
    ASSERT_NE(screen, nullptr) << "no item screen for " << probe().screen;
    EXPECT_EQ(screen->objectName(), QLatin1String(probe().screen));
    ASSERT_GT(screen->groups().size(), probe().group);
    ItemGroup *g = screen->groups().at(probe().group);

    // shown: the configuration's value (the system clock shows the device's clock)
    if (probe().kind == Kind::Clock)
        EXPECT_EQ(shown(), TFormSystemClock::parseClock(sim().clockText()).date().toString(u"MM/dd/yy"_qs));
    else
        EXPECT_EQ(shown(), probe().kind == Kind::Number ? ConfigValueText::fromFloat(ConfigValueText::toFloat(stored())) : stored());

    // entered: in the configuration in memory at once, and the item is marked
    enter();
    const QString expected = tableText(probe().stored);
    if (probe().kind == Kind::Clock)
        EXPECT_TRUE(stored().endsWith(expected)) << qPrintable(stored());
    else
        EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(waitFor([&] { return marked(); })) << "the item is marked changed";

    // Apply: in the device, and the file saved (mark cleared)
    click(g->applyButton());
    if (probe().kind == Kind::Clock)
        EXPECT_TRUE(sim().clockText().endsWith(expected)) << qPrintable(sim().clockText());
    else
        EXPECT_EQ(deviceText(), expected);
    EXPECT_TRUE(waitFor([&] { return !marked(); })) << "Apply saved the configuration";
    EXPECT_TRUE(files->findChild<QLabel *>(u"Message"_qs)->text() != ItemScreen::failureNotice(true, {reg()}));

    // Retrieve: what the device holds now
    QString device;
    if (probe().kind == Kind::Clock) {
        enterDate(u"02/20/31"_qs); // only in memory: the device keeps its clock
        device = expected;
    } else {
        device = tableText(probe().device);
        setDevice(device);
    }
    ASSERT_FALSE(HasFatalFailure());
    click(g->retrieveButton());
    if (probe().kind == Kind::Clock) {
        EXPECT_TRUE(stored().endsWith(device)) << qPrintable(stored());
    } else {
        EXPECT_EQ(stored(), device);
        EXPECT_EQ(shown(), probe().kind == Kind::Number ? ConfigValueText::fromFloat(ConfigValueText::toFloat(device)) : device);
    }

    // Save To: the value in the save-to file
    click(g->saveToButton());
    {
        TqnDeviceCfg saved;
        saved.TableFile = other;
        ASSERT_GT(saved.LoadTable(), 0);
        EXPECT_EQ(tableValue(&saved, reg()), stored());
        // Load From: the load-from file's value into memory (the system clock reads the
        // device's clock instead while connected)
        saved.SetValueOf(saved.FindRegister(reg()), probe().kind == Kind::Clock ? u"12:00:00 03/03/33"_qs : tableText(probe().file));
        ASSERT_TRUE(saved.SaveTable());
    }
    click(g->loadFromButton());
    if (probe().kind == Kind::Clock)
        EXPECT_TRUE(stored().endsWith(expected)) << qPrintable(stored());
    else
        EXPECT_EQ(stored(), tableText(probe().file));
}

INSTANTIATE_TEST_SUITE_P(EveryItemEveryModel, ItemScreensTest, testing::ValuesIn(cases()), caseName);
