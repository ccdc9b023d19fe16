// SPDX-License-Identifier: GPL-2.0-or-later
// The System Information and Valve Geometry screens embedded in the configuration files screen,
// offscreen, driven with mouse and keys against the simulated valve in-process: every page
// applied to and retrieved from the device, the model rules (the "Password" page, the
// transducers' output signal of a "Nemorak 3"), the lists that keep a text they do not hold,
// the actuator size's free box, and the scientific notation of the geometry.
#include "ItemScreenFixture.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/InstallationList.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemSelectList.h"
#include "editors/items/ItemTextBox.h"
#include "editors/items/ItemTextList.h"
#include "editors/items/TFormNemorakInformation.h"
#include "editors/items/TFormValveGeometry.h"
#include "foundation/ValueText.h"
#include "simulator/SimDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {
// Helpers on top of ItemScreenFixture for the System Information tests: they open the screen,
// switch tabs the way a mouse does, and look up widgets by object name.
class DeviceInformationTest : public ItemScreenFixture
{
protected:
    // qobject_cast gives nullptr when the opened screen is of another class, and every test
    // asserts on that before using it.
    TFormNemorakInformation *openInformation()
    {
        return qobject_cast<TFormNemorakInformation *>(open(QStringLiteral("System Information")));
    }
    /// Shows a page by clicking its tab.
    static void showPage(QTabWidget *pages, const QString &title)
    {
        // Every tab whose text equals the title is clicked. When no tab matches, nothing is
        // clicked and the current page stays, so the caller's visibility check is what reports a
        // wrong title.
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->tabText(i) == title)
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
        }
    }
    // findChild searches all descendants, so a widget is found whatever page it sits on. It
    // returns nullptr when no child of type T has that name; here the name is the register's name.
    template <typename T> T *field(QWidget *screen, const QString &name) { return screen->findChild<T *>(name); }
};

/// A value the test gives a register of a page: typed into a text box, chosen from a list, or
/// a number typed into a numeric box; and a second one the device answers a Retrieve with.
struct PageValue
{
    // The register name, which is also the object name of the widget that edits it and the key
    // used in the device memory and the configuration table.
    const char *name;
    // Type sets a QLineEdit's text, Choose selects a combo box entry, and Number types a decimal
    // written in the user's locale.
    enum How { Type, Choose, Number } how;
    const char *applied;
    // Written into the simulated device before Retrieve. It differs from applied, so the checks
    // only pass if Retrieve really read the device.
    const char *retrieved;
};

// One tab of the screen and the registers the test drives on it.
struct PageCase
{
    // The tab title. It is also passed to page() to get the tab's ItemGroup.
    const char *page;
    QList<PageValue> values;
};
} // namespace

// Each page is filled, applied, changed on the device side and then retrieved, checking the
// device, the widgets and ConfigInMemory at each step.
TEST_F(DeviceInformationTest, EveryPageAppliesAndRetrievesItsOwnRegisters)
{
    // A "Nemorak II" is used because, unlike the "Nemorak NT" tested below, it has the Password
    // page, which gives seven pages.
    connectTo(QStringLiteral("Nemorak II"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->frame()->title(), QStringLiteral(" System Information "));
    // Seven pages, one per entry of the cases list below.
    ASSERT_EQ(screen->pages()->count(), 7);
    EXPECT_EQ(screen->pages()->currentIndex(), 0) << "the General page is shown first";

    // Applied and retrieved values differ for every register. The Choose entries must exist in the
    // lists the screen loads, or choose() fails.
    const QList<PageCase> cases = {
        {"General", {{"ELEC_SER_NUM", PageValue::Type, "EB-4471", "EB-5000"}, {"EPROM_VER", PageValue::Type, "E2.07", "E2.08"}}},
        {"Body",
         {{"SERIAL_NO", PageValue::Type, "V-99817", "V-1"},
          {"VALVE_MODEL", PageValue::Choose, "400-RP", "500-BF"},
          {"BODY_SIZE", PageValue::Choose, "6.0 inch", ".75 inch"},
          {"BODY_MAT", PageValue::Choose, "2.25  Chrm-1 Mly", "Monel 400"},
          {"PRESS_CLASS", PageValue::Choose, "1500", "150"},
          {"FLOW_DIR", PageValue::Choose, "Shaft downstream", "Flow under"}}},
        {"Actuator",
         {{"ACT_SIZE", PageValue::Choose, "R160", "SY90"},
          {"SPRING_TYPE", PageValue::Choose, "Heavy Duty", "Dual"},
          {"SPRING", PageValue::Choose, "Fail In Place", "Fail Open"}}},
        {"Trim",
         {{"TRIM_NUMBER", PageValue::Choose, "7.38", ".12c"},
          {"TRIM_CHAR", PageValue::Choose, "bi-lin", "linear"},
          {"TRIM_TYPE", PageValue::Choose, "Low noise", "Micro-flow"},
          {"PACK_STYLE", PageValue::Choose, "Bellows seal", "Jam nut"},
          {"PACKING", PageValue::Choose, "Teflon w/br PTFE", "Grafoil"},
          {"GASKET_MAT", PageValue::Choose, "316 SS/Teflon", "Kel-F"},
          {"MECH_STROKE", PageValue::Number, "2.125", "0.75"}}},
        {"Transducers",
         {{"SENSOR_RAT", PageValue::Type, "0-1500 psig", "0-300 psig"},
          {"SENSOR_DRWN", PageValue::Type, "D-10442", "D-2"},
          {"P1_SER_NUM", PageValue::Type, "P1-778", "P1-9"},
          {"P2_SER_NUM", PageValue::Type, "P2-779", "P2-9"},
          {"XDUCER_TYPE", PageValue::Choose, "Current", "Voltage"}}},
        {"Password", {{"PASSWORD", PageValue::Type, "7G3K", "A1B2"}}},
        {"Notes",
         {{"USER_TEXT1", PageValue::Type, "Installed on line 4 feed header", "Moved"},
          {"USER_TEXT11", PageValue::Type, "Last line", "End"}}},
    };
    // Cases run in order on the same screen, so each page starts with the values the earlier pages
    // left in the table and the device.
    for (const PageCase &c : cases) {
        // Failures inside the loop name the page they happened on.
        SCOPED_TRACE(c.page);
        showPage(screen->pages(), QString::fromLatin1(c.page));
        ItemGroup *g = screen->page(QString::fromLatin1(c.page));
        ASSERT_NE(g, nullptr);
        // The page only becomes visible if showPage's click really switched tabs.
        ASSERT_TRUE(g->isVisible());
        for (const PageValue &v : c.values) {
            const QString name = QString::fromLatin1(v.name);
            // choose() returns false when the combo box has no entry with that text.
            if (v.how == PageValue::Choose) {
                ASSERT_TRUE(choose(field<QComboBox>(screen, name), QString::fromLatin1(v.applied))) << v.name;
            } else if (v.how == PageValue::Number) {
                // For example "2.125" becomes "2,125" under a locale with a decimal comma, so
                // typing goes through the same parsing a user's input does.
                typeInto(field<QLineEdit>(screen, name), QLocale().toString(QString::fromLatin1(v.applied).toDouble()));
            } else {
                typeInto(field<QLineEdit>(screen, name), QString::fromLatin1(v.applied));
            }
        }
        // Apply writes this page's registers to the simulated device.
        QTest::mouseClick(g->applyButton(), Qt::LeftButton);
        EXPECT_FALSE(filesMessage().startsWith(QStringLiteral("Not written"))) << qPrintable(filesMessage());
        for (const PageValue &v : c.values) {
            const QString name = QString::fromLatin1(v.name);
            const QString applied = QString::fromLatin1(v.applied);
            // XDUCER_TYPE is stored as a number: choosing "Current" must put 1 in the device, not
            // the text.
            if (name == u"XDUCER_TYPE")
                EXPECT_EQ(sim().memory().number(name), 1);
            else if (v.how == PageValue::Number)
                EXPECT_FLOAT_EQ(sim().memory().number(name), applied.toFloat()) << v.name;
            else
                EXPECT_EQ(sim().memory().text(name), applied) << v.name;
        }

        // the device changes; Retrieve shows and stores what it holds now
        for (const PageValue &v : c.values) {
            const QString name = QString::fromLatin1(v.name);
            const QString retrieved = QString::fromLatin1(v.retrieved);
            // Setting 0 makes the device answer "Voltage" on Retrieve, which is the reverse of the
            // applied "Current".
            if (name == u"XDUCER_TYPE")
                ASSERT_TRUE(sim().memory().setNumber(name, 0));
            else if (v.how == PageValue::Number)
                ASSERT_TRUE(sim().memory().setNumber(name, retrieved.toDouble()));
            else
                ASSERT_TRUE(sim().memory().setText(name, retrieved));
        }
        // Retrieve reads the page's registers back from the device into the widgets and the table.
        QTest::mouseClick(g->retrieveButton(), Qt::LeftButton);
        for (const PageValue &v : c.values) {
            const QString name = QString::fromLatin1(v.name);
            const QString retrieved = QString::fromLatin1(v.retrieved);
            if (name == u"XDUCER_TYPE") {
                // The number 0 is shown as "Voltage" and stored in the table as "0".
                EXPECT_EQ(field<QComboBox>(screen, name)->currentText(), QStringLiteral("Voltage"));
                EXPECT_EQ(tableValue(ConfigInMemory, name), QStringLiteral("0"));
            } else if (v.how == PageValue::Number) {
                // The box shows three decimals in the user's locale (0.75 becomes "0.750"), while
                // the table keeps "0.75" as the register text.
                EXPECT_EQ(field<QLineEdit>(screen, name)->text(), QLocale().toString(retrieved.toDouble(), 'f', 3));
                EXPECT_EQ(tableValue(ConfigInMemory, name), retrieved);
            } else {
                // Choose values are checked on the combo box's text, typed values on the line
                // edit's text; both also land in the table.
                if (v.how == PageValue::Choose)
                    EXPECT_EQ(field<QComboBox>(screen, name)->currentText(), retrieved) << v.name;
                else
                    EXPECT_EQ(field<QLineEdit>(screen, name)->text(), retrieved) << v.name;
                // The table holds exactly the retrieved text.
                EXPECT_EQ(tableValue(ConfigInMemory, name), retrieved) << v.name;
            }
        }
    }

    // the security radio buttons store at once, and reach the device with the Password page
    showPage(screen->pages(), QStringLiteral("Password"));
    // The security setting is a radio group and is not part of the cases list above.
    auto *security = field<ItemRadioGroup>(screen, QStringLiteral("PSWORD_ENABLE"));
    // Button 1 is the one whose choice stores "1".
    QRadioButton *enabled = security->button(1);
    // The click lands 8 pixels from the left edge at mid-height, inside the button near its
    // indicator.
    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(8, enabled->height() / 2));
    // The choice reaches the table at once, but the device still holds 0 until the Password page
    // is applied.
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("PSWORD_ENABLE")), QStringLiteral("1"));
    EXPECT_EQ(sim().memory().number(QStringLiteral("PSWORD_ENABLE")), 0);
    QTest::mouseClick(screen->page(QStringLiteral("Password"))->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().number(QStringLiteral("PSWORD_ENABLE")), 1);
}

// A "Nemorak NT" shows its address, model and version on General, but Apply must not try to write
// the read-only ones.
TEST_F(DeviceInformationTest, GeneralShowsTheIdentityButWritesOnlyItsTwoTexts)
{
    connectTo(QStringLiteral("Nemorak NT"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    // my_addr is read-only and shows the device's address, 5.
    EXPECT_TRUE(field<QLineEdit>(screen, QStringLiteral("my_addr"))->isReadOnly());
    EXPECT_EQ(field<QLineEdit>(screen, QStringLiteral("my_addr"))->text(), QStringLiteral("5"));
    EXPECT_EQ(field<QLineEdit>(screen, QStringLiteral("DEVICE_TYPE"))->text(), QStringLiteral("Nemorak NT"));
    EXPECT_TRUE(field<QLineEdit>(screen, QStringLiteral("VER_NUM"))->isReadOnly());
    // only the two writable texts are in the writes: the read-only ones would be refused
    typeInto(field<QLineEdit>(screen, QStringLiteral("EPROM_VER")), QStringLiteral("E9"));
    // Apply on General after only EPROM_VER was typed.
    QTest::mouseClick(screen->page(QStringLiteral("General"))->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().text(QStringLiteral("EPROM_VER")), QStringLiteral("E9"));
    EXPECT_FALSE(filesMessage().contains(QStringLiteral("Not written"))) << qPrintable(filesMessage());
    // the text boxes take no more than the register holds
    auto *serial = field<QLineEdit>(screen, QStringLiteral("ELEC_SER_NUM"));
    // 21 characters are typed and only the first 16 are kept, the box's limit for this register.
    typeInto(serial, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(serial->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

// A "Nemorak NT" has no Password page, and its Notes page holds eleven lines that all go to the
// device.
TEST_F(DeviceInformationTest, NemorakNtHasNoPasswordPageAndAppliesElevenNoteLines)
{
    connectTo(QStringLiteral("Nemorak NT"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    // Six pages: the seven of a "Nemorak II" without Password.
    EXPECT_EQ(screen->pages()->count(), 6);
    EXPECT_EQ(screen->page(QStringLiteral("Password")), nullptr);
    // reg() finds no PASSWORD register at all, not merely a hidden page.
    EXPECT_EQ(screen->reg(QStringLiteral("PASSWORD")), nullptr) << "no register object for a page that is not there";

    showPage(screen->pages(), QStringLiteral("Notes"));
    ItemGroup *notes = screen->page(QStringLiteral("Notes"));
    // The Notes group holds exactly the eleven USER_TEXT registers.
    ASSERT_EQ(notes->registers().size(), 11);
    for (int line = 1; line <= 11; ++line) {
        auto *box = field<QLineEdit>(screen, QStringLiteral("USER_TEXT%1").arg(line));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxLength(), line <= 4 ? 32 : 16);
        typeInto(box, QStringLiteral("Note line %1").arg(line));
        // The group's register order follows the line number: index line - 1 is USER_TEXT<line>.
        EXPECT_EQ(notes->registers().at(line - 1)->name(), QStringLiteral("USER_TEXT%1").arg(line));
    }
    // One Apply sends all eleven lines.
    QTest::mouseClick(notes->applyButton(), Qt::LeftButton);
    for (int line = 1; line <= 11; ++line)
        EXPECT_EQ(sim().memory().text(QStringLiteral("USER_TEXT%1").arg(line)), QStringLiteral("Note line %1").arg(line));
    EXPECT_FALSE(filesMessage().contains(QStringLiteral("Not written"))) << qPrintable(filesMessage());
}

// On a "Nemorak 3" the signal kind is shown as "Voltage", is disabled, and is left out of the
// page's registers, so Apply never writes it.
TEST_F(DeviceInformationTest, Nemorak3ShowsVoltageAndNeverWritesTheSignalKind)
{
    connectTo(QStringLiteral("Nemorak 3"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->page(QStringLiteral("Password")), nullptr);
    showPage(screen->pages(), QStringLiteral("Transducers"));
    auto *kind = field<QComboBox>(screen, QStringLiteral("XDUCER_TYPE"));
    // The combo shows "Voltage" and cannot be changed.
    EXPECT_EQ(kind->currentText(), QStringLiteral("Voltage"));
    EXPECT_FALSE(kind->isEnabled());
    ItemGroup *g = screen->page(QStringLiteral("Transducers"));
    QStringList names;
    for (ItemRegister *r : g->registers())
        names << r->name();
    // XDUCER_TYPE is missing from the list, while both calibration dates are included.
    EXPECT_EQ(names, QStringList({"SENSOR_RAT", "SENSOR_DRWN", "P1_CAL_DATE", "P1_SER_NUM", "P2_CAL_DATE", "P2_SER_NUM"}));
    typeInto(field<QLineEdit>(screen, QStringLiteral("SENSOR_RAT")), QStringLiteral("0-600 psig"));
    QTest::mouseClick(g->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().text(QStringLiteral("SENSOR_RAT")), QStringLiteral("0-600 psig"));
    EXPECT_FALSE(filesMessage().contains(QStringLiteral("Not written"))) << qPrintable(filesMessage());
}

// The template of another model is opened with no connectTo in this test. An ACT_SIZE that is not
// in the list has to show "Other" plus the free box holding the size.
TEST_F(DeviceInformationTest, ActuatorSizeOutsideTheListShowsOtherWithTheFreeBox)
{
    openTemplate(QStringLiteral("Nemorak II 02.14.stf"));
    setTableValue(ConfigInMemory, QStringLiteral("ACT_SIZE"), QStringLiteral("250"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    // Apply on Actuator is expected to be disabled in this setup.
    EXPECT_FALSE(screen->page(QStringLiteral("Actuator"))->applyButton()->isEnabled());
    showPage(screen->pages(), QStringLiteral("Actuator"));
    auto *size = field<QComboBox>(screen, QStringLiteral("ACT_SIZE"));
    auto *free = field<QLineEdit>(screen, QStringLiteral("ACT_SIZE_OTHER"));
    // The list has 22 sizes and "Other".
    EXPECT_EQ(size->count(), 23) << "the 22 sizes of Actsizes.txt and Other";
    // "250" matches no entry, so "Other" is selected and the free box shows the stored text.
    EXPECT_EQ(size->currentText(), QStringLiteral("Other"));
    EXPECT_TRUE(free->isVisible());
    EXPECT_EQ(free->text(), QStringLiteral("250"));

    // another size typed into the free box
    typeInto(free, QStringLiteral("275.5"));
    // Text typed into the free box is stored in ACT_SIZE as it is.
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("ACT_SIZE")), QStringLiteral("275.5"));
    // choosing a size of the list stores it and hides the free box
    ASSERT_TRUE(choose(size, QStringLiteral("100")));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("ACT_SIZE")), QStringLiteral("100"));
    EXPECT_FALSE(free->isVisible());
    // The change marks the System Information item in the files list.
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("System Information"))); }));
    // back to "Other": the size stays until the free box is left with another
    ASSERT_TRUE(choose(size, QStringLiteral("Other")));
    EXPECT_TRUE(free->isVisible());
    // Going back to "Other" empties the free box but does not clear ACT_SIZE.
    EXPECT_TRUE(free->text().isEmpty());
    // Leaving the empty box with Tab keeps "100", since an empty box is no new size.
    QTest::keyClick(free, Qt::Key_Tab);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("ACT_SIZE")), QStringLiteral("100"));
}

// A stored valve model that no entry holds leaves the combo with nothing selected and is kept.
TEST_F(DeviceInformationTest, ATextNoEntryHoldsSelectsNothingAndStays)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    setTableValue(ConfigInMemory, QStringLiteral("VALVE_MODEL"), QStringLiteral("XJ-77 special"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    showPage(screen->pages(), QStringLiteral("Body"));
    auto *model = field<QComboBox>(screen, QStringLiteral("VALVE_MODEL"));
    // currentIndex -1 means no entry is selected, not even "Other".
    EXPECT_EQ(model->currentIndex(), -1);
    // "Other" is the last entry of the list.
    EXPECT_EQ(model->itemText(model->count() - 1), QStringLiteral("Other"));
    // other changes on the page leave it; Apply writes it as it is
    ASSERT_TRUE(choose(field<QComboBox>(screen, QStringLiteral("PRESS_CLASS")), QStringLiteral("600")));
    // Changing another field of the same page leaves the unlisted model untouched in the table.
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("VALVE_MODEL")), QStringLiteral("XJ-77 special"));
    QTest::mouseClick(screen->page(QStringLiteral("Body"))->applyButton(), Qt::LeftButton);
    // Apply sends the unlisted text unchanged, together with the page's other values.
    EXPECT_EQ(sim().memory().text(QStringLiteral("VALVE_MODEL")), QStringLiteral("XJ-77 special"));
    EXPECT_EQ(sim().memory().text(QStringLiteral("PRESS_CLASS")), QStringLiteral("600"));
    // until the user picks an entry
    ASSERT_TRUE(choose(model, QStringLiteral("150-GC")));
    // Picking a real entry replaces the unlisted text.
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("VALVE_MODEL")), QStringLiteral("150-GC"));
}

// The valve models and packing styles come from text files in the installation's Bin folder.
TEST_F(DeviceInformationTest, SiteListsComeFromTheirFiles)
{
    // a site's own valve models; an entry the register cannot hold is not offered
    tree.writeFile(QStringLiteral("Bin/ValveModels.txt"),
                   QStringLiteral("; our valves\nSite A-1\n\nSite B-2 = old name\nA name far too long for it\nSite A-1\n"));
    // With PackStyles.txt removed, its list falls back to "Other" only and the files screen's
    // message names the file.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/PackStyles.txt"))));
    // A template, not a device, supplies the table for this test.
    openTemplate(QStringLiteral("Nemorak NT 01.08.stf"));
    TFormNemorakInformation *screen = openInformation();
    ASSERT_NE(screen, nullptr);
    auto *model = field<QComboBox>(screen, QStringLiteral("VALVE_MODEL"));
    QStringList entries;
    for (int i = 0; i < model->count(); ++i)
        entries << model->itemText(i);
    // Per this result, the comment line, the blank line, the duplicate "Site A-1", the too-long
    // name and the "= old name" part are all dropped, and "Other" is added last.
    EXPECT_EQ(entries, QStringList({"Site A-1", "Site B-2", "Other"}));
    EXPECT_EQ(field<QComboBox>(screen, QStringLiteral("PACK_STYLE"))->count(), 1) << "Other only";
    EXPECT_TRUE(filesMessage().contains(QStringLiteral("PackStyles.txt"))) << qPrintable(filesMessage());
    // The dropped too-long entry is named in the message.
    EXPECT_TRUE(filesMessage().contains(QStringLiteral("A name far too long for it"))) << qPrintable(filesMessage());

    // the shipped lists: twelve packing styles ending with Other, 22 actuator sizes and Other
    const QString shipped = InstallTree::sourceDataFolder() + QStringLiteral("/Bin/");
    // load() is given a list key, a null second argument and the folder to read from.
    const QStringList styles = InstallationList::load(InstallationList::kPackStyles, nullptr, shipped);
    EXPECT_EQ(styles.size(), 12);
    EXPECT_EQ(styles.last(), QStringLiteral("Other"));
    // 22 actuator sizes plus "Other".
    EXPECT_EQ(InstallationList::load(InstallationList::kActuatorSizes, nullptr, shipped).size(), 23);
    EXPECT_EQ(InstallationList::load(InstallationList::kTrimTypes, nullptr, shipped).first(), QStringLiteral("Standard"));
}

// Geometry values are stored with an exponent, must stay readable at a large font, and each page
// is applied and retrieved.
TEST_F(DeviceInformationTest, ValveGeometryShowsScientificValuesAndAppliesEachPage)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // Table texts with an exponent, such as "7E-005" and the longer "-5.00000007E-002".
    setTableValue(ConfigInMemory, QStringLiteral("CV_A1"), QStringLiteral("7E-005"));
    setTableValue(ConfigInMemory, QStringLiteral("CV_A2"), QStringLiteral("-5.00000007E-002"));
    // a desktop font as large as a technician's laptop may have
    const QFont appFont = QApplication::font();
    // A 14 point application font makes the fields' text wider.
    QFont large = appFont;
    large.setPointSize(14);
    QApplication::setFont(large);
    // The destructor restores the font even when an ASSERT returns from the test early.
    struct RestoreFont
    {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{appFont};
    auto *screen = qobject_cast<TFormValveGeometry *>(open(QStringLiteral("Valve Geometry")));
    ASSERT_NE(screen, nullptr);
    // the widest value is shown whole, exponent included, in the files screen as wide as the
    // main window leaves it at 1280 x 800
    files->resize(960, 700);
    // Lets the resize and the font change reach the layout before any widget is measured.
    QCoreApplication::processEvents();
    auto *widest = screen->findChild<QLineEdit *>(QStringLiteral("CV_A2"));
    ASSERT_NE(widest, nullptr);
    ASSERT_TRUE(widest->text().contains(QStringLiteral("E-002"))) << qPrintable(widest->text());
    // The text's pixel width must fit inside the box's contents with 8 pixels to spare. On failure
    // the box width and text width are printed.
    EXPECT_LE(widest->fontMetrics().horizontalAdvance(widest->text()), widest->contentsRect().width() - 8)
        << widest->width() << " " << widest->fontMetrics().horizontalAdvance(widest->text());
    // and no field lies over its neighbour
    for (const char *pair : {"CV_A1 CV_B1", "CV_B1 CV_C1", "CV_C1 CV_D1", "CV_D1 CV_E1"}) {
        // Each pair is "left right", split on the space.
        const QStringList names = QString::fromLatin1(pair).split(u' ');
        auto *left = screen->findChild<QLineEdit *>(names[0]);
        auto *right = screen->findChild<QLineEdit *>(names[1]);
        ASSERT_TRUE(left && right) << pair;
        // Both widgets are mapped into the screen's coordinates; the left field's right edge must
        // not pass the right field's left edge.
        EXPECT_LE(left->mapTo(screen, QPoint(left->width(), 0)).x(), right->mapTo(screen, QPoint(0, 0)).x()) << pair;
    }
    EXPECT_EQ(screen->frame()->title(), QStringLiteral(" Valve Geometry"));
    // The short "7E-005" is shown as ValueText::forDisplay makes the full form "7.00000000E-005".
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("CV_A1"))->text(), ValueText::forDisplay(QStringLiteral("7.00000000E-005")));
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("Warning"))->text().startsWith(
        QStringLiteral("Changing these values will adversely affect the flow calculation.")));

    // Each tab title is paired with the prefix of its registers' names.
    const QList<std::pair<QString, QString>> pages = {
        {QStringLiteral("Cv"), QStringLiteral("CV_")}, {QStringLiteral("dP"), QStringLiteral("DP_")},
        {QStringLiteral("Fl"), QStringLiteral("FL_")}, {QStringLiteral("Xt"), QStringLiteral("XT_")},
        {QStringLiteral("Gas dP"), QStringLiteral("GAS_")}};
    ASSERT_EQ(screen->pages()->count(), pages.size());
    // seed keeps counting across pages, so no two registers get the same value.
    int seed = 1;
    for (const auto &[title, prefix] : pages) {
        SCOPED_TRACE(qPrintable(title));
        showPage(screen->pages(), title);
        ItemGroup *g = screen->page(title);
        ASSERT_NE(g, nullptr);
        QStringList names;
        for (ItemRegister *r : g->registers())
            names << r->name();
        // The Gas dP page holds only GAS_A1 and GAS_A2.
        if (prefix == u"GAS_") {
            EXPECT_EQ(names, QStringList({"GAS_A1", "GAS_A2"}));
        } else {
            // The other pages hold 11 registers: A1 first, A2 at index 5 and BREAK last.
            ASSERT_EQ(names.size(), 11);
            EXPECT_EQ(names.first(), prefix + QStringLiteral("A1"));
            EXPECT_EQ(names.at(5), prefix + QStringLiteral("A2"));
            EXPECT_EQ(names.last(), prefix + QStringLiteral("BREAK"));
        }
        // typed as the user's locale writes numbers, in either notation
        QList<double> values;
        for (const QString &name : names) {
            // BREAK registers get seed * 1.5 and the others seed * -2.5e-4; for example seed 1
            // gives -0.00025 and seed 11 gives 16.5.
            const double v = (seed++) * (name.endsWith(QStringLiteral("BREAK")) ? 1.5 : -2.5e-4);
            values << v;
            // The 'g' format with 6 digits gives plain or exponent notation depending on the
            // value, in the user's locale.
            typeInto(screen->findChild<QLineEdit *>(name), QLocale().toString(v, 'g', 6));
        }
        QTest::mouseClick(g->applyButton(), Qt::LeftButton);
        for (int i = 0; i < names.size(); ++i) {
            // The device keeps single precision, so the comparison is made in float.
            EXPECT_FLOAT_EQ(sim().memory().number(names.at(i)), float(values.at(i))) << qPrintable(names.at(i));
            // Four times the applied value makes the retrieved value differ from what was typed.
            ASSERT_TRUE(sim().memory().setNumber(names.at(i), values.at(i) * 4));
        }
        QTest::mouseClick(g->retrieveButton(), Qt::LeftButton);
        for (int i = 0; i < names.size(); ++i) {
            // The float rounding the device applies, converted back to double for the box's own
            // formatting.
            const double expected = float(values.at(i) * 4);
            // The box shows the value formatted by its own textOf().
            EXPECT_EQ(screen->findChild<ItemNumberBox *>(names.at(i))->text(),
                      screen->findChild<ItemNumberBox *>(names.at(i))->textOf(expected));
            // The table stores the text ValueText::fromSingle makes of the single-precision value.
            EXPECT_EQ(tableValue(ConfigInMemory, names.at(i)), ValueText::fromSingle(static_cast<float>(expected)));
        }
    }
}
