// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormNemorakInformation.h"

#include "device/ConfigItemList.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/InstallationList.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemSelectList.h"
#include "editors/items/ItemTextBox.h"
#include "editors/items/ItemTextList.h"
#include "foundation/HelpTopics.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// kOther is the actuator-size entry that opens the free box. kNemorak3 selects the fixed
// transducer kind and, together with "Nemorak II", the password page.
const QString kOther = QStringLiteral("Other");
const QString kNemorak3 = QStringLiteral("Nemorak 3");

/// Characters a text register of the configuration in memory holds; `fallback` when unknown.
int textSize(const QString &name, int fallback = 16)
{
    // The byte size of the register's data type serves as its character count. A missing
    // configuration, an unknown register or a size of zero gives `fallback`.
    const int reg = ConfigInMemory ? ConfigInMemory->FindRegister(name) : -1;
    const int size = reg < 0 ? 0 : TqnDeviceDef::ByteSize(ConfigInMemory->GetDataTypeOf(reg));
    return size > 0 ? size : fallback;
}
} // namespace

TFormNemorakInformation::TFormNemorakInformation(QWidget *parent)
    : PagedItemScreen(QStringLiteral("FormNemorakInformation"), QStringLiteral(" System Information "), parent)
{
    // Pages are added in the order they are built. The model decides only two of them: the
    // transducer kind and whether the password page exists.
    const QString model = ConfigItemList::modelInUse();
    buildGeneral();
    buildBody();
    buildActuator();
    buildTrim();
    buildTransducers(model == kNemorak3);
    if (model == QStringLiteral("Nemorak II") || model == kNemorak3)
        buildPassword();
    buildNotes();
}

ItemGroup *TFormNemorakInformation::addPage(const QString &title)
{
    // Every page uses the system-information help topic.
    return PagedItemScreen::addPage(title, HelpTopics::kSystemInformation);
}

QStringList TFormNemorakInformation::siteList(const QString &fileName)
{
    QString error;
    // A load error never stops the screen. It is kept in m_listNotices and shown later by
    // showExtras, and whatever entries were read are returned.
    const QStringList entries = InstallationList::load(fileName, &error);
    if (!error.isEmpty())
        m_listNotices << error;
    return entries;
}

ItemTextList *TFormNemorakInformation::addTextList(ItemGroup *group, const QString &name, const QString &label,
                                                   QStringList entries, const QString &hint)
{
    // an entry the register cannot hold would be cut short by the device
    const int size = textSize(name);
    // Entries longer than the register are collected first and removed afterwards, so the loop
    // never walks a list it is changing. removeAll also drops duplicates of a too-long entry. For
    // example, with size 16, "Teflon w/br PTFE" (16 characters) stays, while a 17-character entry
    // is dropped and named in a notice.
    QStringList tooLong;
    for (const QString &e : std::as_const(entries)) {
        if (e.size() > size)
            tooLong << e;
    }
    for (const QString &e : std::as_const(tooLong))
        entries.removeAll(e);
    if (!tooLong.isEmpty())
        m_listNotices << QStringLiteral("Not offered for %1 (longer than %2 characters): %3.")
                             .arg(label)
                             .arg(size)
                             .arg(tooLong.join(QStringLiteral(", ")));
    // The list is built on a new text register of the group, placed in a labelled row with its
    // hint, and passed to bind.
    auto *list = new ItemTextList(addRegister(group, name, ItemRegister::Kind::Text), entries, group);
    list->setObjectName(name);
    addRow(group, label, list, QString(), hint);
    bind(list);
    return list;
}

ItemTextBox *TFormNemorakInformation::addTextField(ItemGroup *group, const QString &name, const QString &label,
                                                   int maxLength, const QString &hint, bool editable)
{
    // A maxLength of zero or less means the register's own size from textSize. editable false
    // makes the box read-only.
    ItemTextBox *box = addText(group, name, label, maxLength > 0 ? maxLength : textSize(name), hint);
    box->setReadOnly(!editable);
    return box;
}

void TFormNemorakInformation::buildGeneral()
{
    ItemGroup *g = addPage(QStringLiteral("General"));
    ItemNumberBox *address = addNumber(g, QStringLiteral("my_addr"), QStringLiteral("Modbus network address"), QString(),
                                       NumberFormat::integer(1, 100000),
                                       QStringLiteral("What is the address of this Nemorak on its Modbus network?"));
    // The address is shown only. writeGroup also leaves it out when the General page is written.
    address->setReadOnly(true);
    addTextField(g, QStringLiteral("DEVICE_TYPE"), QStringLiteral("Nemorak model"), 0,
                 QStringLiteral("Which Nemorak model is this?"), false);
    addTextField(g, QStringLiteral("VER_NUM"), QStringLiteral("Embedded software version"), 0,
                 QStringLiteral("Which firmware version does this Nemorak run?"), false);
    addTextField(g, QStringLiteral("ELEC_SER_NUM"), QStringLiteral("Electronics serial number"), 0,
                 QStringLiteral("What is the serial number of the electronic board stack for this Nemorak?"));
    addTextField(g, QStringLiteral("EPROM_VER"), QStringLiteral("EEPROM version"), 0,
                 QStringLiteral("What is the embedded software version?"));
}

void TFormNemorakInformation::buildBody()
{
    ItemGroup *g = addPage(QStringLiteral("Body"));
    const QStringList models = siteList(InstallationList::kValveModels);
    addTextField(g, QStringLiteral("SERIAL_NO"), QStringLiteral("Serial number"), 0,
                 QStringLiteral("What is the serial number of the valve?"));
    addTextList(g, QStringLiteral("VALVE_MODEL"), QStringLiteral("Model"), models,
                QStringLiteral("Which model is the valve body?"));
    addTextList(g, QStringLiteral("BODY_SIZE"), QStringLiteral("Size"),
                {".5 inch", ".75 inch", "1.0 inch", "1.5 inch", "2.0 inch", "3.0 inch", "4.0 inch", "6.0 inch", "8.0 inch",
                 "10.0 inch", "12.0 inch", "14.0 inch", "18.0 inch", "Other"},
                QStringLiteral("What is the nominal size of the valve body?"));
    addTextList(g, QStringLiteral("BODY_MAT"), QStringLiteral("Material"),
                {"Alloy 20",        "Aluminum",         "Bronze",     "Carbon .5 Mly", "Carbon steel",  "Cast iron",
                 "Ductile iron",    "Hastelloy B2",     "Hastelloy C", "Inconel",      "Monel 400",     "Nickel",
                 "Titanium",        "Type 304",         "Type 304L",  "Type 316",      "Type 316L",     "Type 347",
                 "1.25 Chrm-.5 Mly", "2.25  Chrm-1 Mly", "3.5 Nickel", "5 Chrm-.5 Mly", "9 Chrm-1 Mly", "Other"},
                QStringLiteral("What material is the valve body made of?"));
    addTextList(g, QStringLiteral("PRESS_CLASS"), QStringLiteral("Pressure class"),
                {"150", "300", "600", "900", "1500", "2500"}, QStringLiteral("What is the pressure class of the valve body?"));
    addTextList(g, QStringLiteral("FLOW_DIR"), QStringLiteral("Flow direction"),
                {"Flow over", "Flow under", "Shaft upstream", "Shaft downstream", "Shaft center"},
                QStringLiteral("Which way does the process flow through the valve?"));
}

void TFormNemorakInformation::buildActuator()
{
    ItemGroup *g = addPage(QStringLiteral("Actuator"));
    const QStringList sizes = siteList(InstallationList::kActuatorSizes);
    // the size is one register shown by a list and, for "Other", a free box
    ItemRegister *size = addRegister(g, QStringLiteral("ACT_SIZE"), ItemRegister::Kind::Text);
    m_actSize = new ItemTextList(nullptr, sizes, g);
    m_actSize->setObjectName(QStringLiteral("ACT_SIZE"));
    addRow(g, QStringLiteral("Size"), m_actSize, QString(), QStringLiteral("What is the size of the actuator?"));
    // The free box is limited to the same character count as the register.
    m_actSizeFree = new ItemTextBox(nullptr, textSize(QStringLiteral("ACT_SIZE")), g);
    m_actSizeFree->setObjectName(QStringLiteral("ACT_SIZE_OTHER"));
    addRow(g, QStringLiteral("Enter actuator size"), m_actSizeFree, QStringLiteral("in²"),
           QStringLiteral("What is the effective area of the actuator, in square inches?"));
    connect(m_actSize, &ItemTextList::chosen, this, &TFormNemorakInformation::actuatorSizeChosen);
    // Free text is committed only when no load is in progress, the list shows "Other", and the
    // text is not empty. An emptied box therefore leaves the register as it was.
    connect(m_actSizeFree, &ItemTextBox::textCommitted, this, [this, size](const QString &text) {
        if (m_loading || m_actSize->currentText() != kOther || text.isEmpty())
            return;
        size->setText(text);
        registerEdited(size);
    });
    addTextList(g, QStringLiteral("SPRING_TYPE"), QStringLiteral("Spring type"), {"Single", "Heavy Duty", "Dual", "Other"},
                QStringLiteral("Which kind of spring does the actuator have?"));
    addTextList(g, QStringLiteral("SPRING"), QStringLiteral("Spring fail direction"), {"Fail Open", "Fail Closed", "Fail In Place"},
                QStringLiteral("Where does the spring move the valve when the air supply fails?"));
    // Fixes the order of the group's three registers, with "ACT_SIZE" first.
    g->setOrder({QStringLiteral("ACT_SIZE"), QStringLiteral("SPRING_TYPE"), QStringLiteral("SPRING")});
}

void TFormNemorakInformation::setFreeSizeShown(bool shown)
{
    // The free box's parent is the row widget that also holds its unit label, so hiding that row
    // hides both. If the row's parent is not an ItemGroup, nothing changes.
    QWidget *row = m_actSizeFree->parentWidget(); // the box with its unit label
    if (auto *group = qobject_cast<ItemGroup *>(row->parentWidget()))
        group->form()->setRowVisible(row, shown);
}

void TFormNemorakInformation::showActuatorSize()
{
    const QString text = reg(QStringLiteral("ACT_SIZE"))->text();
    // Only an exact, case-sensitive match selects a listed entry and hides the box. For example,
    // "75" is not in the list, so the list shows "Other" and the box shows "75". A stored "Other"
    // also takes this path, and the box then shows "Other".
    const int entry = text == kOther ? -1 : m_actSize->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        m_actSize->setCurrentIndex(entry);
        m_actSizeFree->setValue(QString());
        setFreeSizeShown(false);
    } else {
        m_actSize->showText(kOther);
        m_actSizeFree->setValue(text);
        setFreeSizeShown(true);
    }
}

void TFormNemorakInformation::actuatorSizeChosen(const QString &entry)
{
    ItemRegister *size = reg(QStringLiteral("ACT_SIZE"));
    // Choosing "Other" writes nothing. The box is cleared only when the register holds a listed
    // entry, so a free size already stored stays in the box for editing.
    if (entry == kOther) {
        // the size stays as it is until the free box is left with one
        const QString text = size->text();
        if (m_actSize->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            m_actSizeFree->setValue(QString());
        setFreeSizeShown(true);
        m_actSizeFree->setFocus();
        return;
    }
    // Any other entry hides the box and goes straight into the register as an edit.
    setFreeSizeShown(false);
    size->setText(entry);
    registerEdited(size);
}

void TFormNemorakInformation::buildTrim()
{
    ItemGroup *g = addPage(QStringLiteral("Trim"));
    const QStringList designs = siteList(InstallationList::kTrimTypes);
    const QStringList styles = siteList(InstallationList::kPackStyles);
    addTextList(g, QStringLiteral("TRIM_NUMBER"), QStringLiteral("Trim"),
                {".12a", ".12b", ".12c", ".12d", ".12e", ".25a", ".25b", ".31", ".38", ".5", ".62", ".72", ".81", "1.0",
                 "1.25", "1.62", "2.0", "2.25", "2.62", "3.0", "3.5", "5.0", "6.25", "7.38", "8.0", "9.5", "11.0", "Other"},
                QStringLiteral("What is the trim size?"));
    addTextList(g, QStringLiteral("TRIM_CHAR"), QStringLiteral("Trim characteristic"),
                {"equal percent", "linear", "quick open", "bi-lin", "Other"},
                QStringLiteral("What is the inherent flow characteristic of the trim?"));
    addTextList(g, QStringLiteral("TRIM_TYPE"), QStringLiteral("Trim type"), designs,
                QStringLiteral("Which trim design does the valve have?"));
    addTextList(g, QStringLiteral("PACK_STYLE"), QStringLiteral("Packing style"), styles,
                QStringLiteral("Which packing style does the valve have?"));
    addTextList(g, QStringLiteral("PACKING"), QStringLiteral("Packing material"),
                {"AFPI", "Braided PTFE", "Grafoil", "Teflon TFE", "Teflon w/br PTFE", "Other"},
                QStringLiteral("What material is the packing made of?"));
    addTextList(g, QStringLiteral("GASKET_MAT"), QStringLiteral("Gasket material"),
                {"AFG", "Inconel X-750", "Kel-F", "Teflon FEP", "Teflon TFE", "304 SS/Asbestos", "316 SS/Asbestos",
                 "316 SS/Grafoil", "316 SS/Teflon", "Other"},
                QStringLiteral("What material are the gaskets made of?"));
    // The stroke length must be positive: 0.001 to 100 inches, shown with three decimals.
    addNumber(g, QStringLiteral("MECH_STROKE"), QStringLiteral("Stroke length"), QStringLiteral("in."),
              NumberFormat::fixed(0.001, 100, 3), QStringLiteral("What is the mechanical stroke length of the valve?"));
}

void TFormNemorakInformation::buildTransducers(bool nemorak3)
{
    ItemGroup *g = addPage(QStringLiteral("Transducers"));
    g->beginSection(QStringLiteral("Specifications "));
    addTextField(g, QStringLiteral("SENSOR_RAT"), QStringLiteral("Pressure rating"), 16,
                 QStringLiteral("What is the pressure rating of the process transducers?"));
    addTextField(g, QStringLiteral("SENSOR_DRWN"), QStringLiteral("Drawing number"), 16,
                 QStringLiteral("What is the drawing number of the process transducers?"));
    const QStringList kinds = {QStringLiteral("Voltage"), QStringLiteral("Current")};
    const QString kindHint = QStringLiteral("What kind of output signal do the process transducers give?");
    // For "Nemorak 3" the select list has a null register and is fixed on code 0, "Voltage", and
    // disabled. For other models addList ties it to the "XDUCER_TYPE" register.
    if (nemorak3) {
        // this model's transducers give a voltage; the register is neither stored nor written
        auto *kind = new ItemSelectList(nullptr, kinds, 0, 0, g);
        kind->setObjectName(QStringLiteral("XDUCER_TYPE"));
        kind->setCurrentCode(0);
        kind->setEnabled(false);
        addRow(g, QStringLiteral("Output signal kind"), kind, QString(), kindHint);
    } else {
        addList(g, QStringLiteral("XDUCER_TYPE"), QStringLiteral("Output signal kind"), kinds, 0, 0, kindHint);
    }
    g->endSection();
    g->beginSection(QStringLiteral("Upstream (P1)"));
    // Both calibration dates are read-only here, and copiedRegisters drops them as well.
    addTextField(g, QStringLiteral("P1_CAL_DATE"), QStringLiteral("Last calibration date"), 16,
                 QStringLiteral("When was the upstream transducer last calibrated?"), false);
    addTextField(g, QStringLiteral("P1_SER_NUM"), QStringLiteral("Serial number"), 16,
                 QStringLiteral("What is the serial number of the upstream transducer?"));
    g->endSection();
    g->beginSection(QStringLiteral("Downstream (P2)"));
    addTextField(g, QStringLiteral("P2_CAL_DATE"), QStringLiteral("Last calibration date"), 16,
                 QStringLiteral("When was the downstream transducer last calibrated?"), false);
    addTextField(g, QStringLiteral("P2_SER_NUM"), QStringLiteral("Serial number"), 16,
                 QStringLiteral("What is the serial number of the downstream transducer?"));
    g->endSection();
    g->setOrder({QStringLiteral("SENSOR_RAT"), QStringLiteral("SENSOR_DRWN"), QStringLiteral("P1_CAL_DATE"),
                 QStringLiteral("P1_SER_NUM"), QStringLiteral("P2_CAL_DATE"), QStringLiteral("P2_SER_NUM"),
                 QStringLiteral("XDUCER_TYPE")});
}

void TFormNemorakInformation::buildPassword()
{
    ItemGroup *g = addPage(QStringLiteral("Password"));
    // shown as dots unless the user asks to see it
    auto *field = new QWidget(g);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    auto *box = new ItemTextBox(addRegister(g, QStringLiteral("PASSWORD"), ItemRegister::Kind::Text), 16, field);
    box->setObjectName(QStringLiteral("PASSWORD"));
    box->setEchoMode(QLineEdit::Password);
    auto *show = new QCheckBox(QStringLiteral("Show"), field);
    show->setObjectName(QStringLiteral("ShowPassword"));
    row->addWidget(box, 1);
    row->addWidget(show);
    connect(show, &QCheckBox::toggled, box,
            [box](bool on) { box->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    addRow(g, QStringLiteral("Password"), field, QString(),
           QStringLiteral("What is the password to access the Nemorak II local functionality?"));
    // Copies whatever tooltip addRow left on the container onto the box itself. bind is called by
    // hand because the box was not made through addText.
    box->setToolTip(field->toolTip());
    bind(box);
    addRadio(g, QStringLiteral("PSWORD_ENABLE"), QString(),
             {QStringLiteral("Nemorak local security disabled"), QStringLiteral("Nemorak local security enabled")},
             {QStringLiteral("Should anyone at the valve be able to use its local functions?"),
              QStringLiteral("Should the valve ask for the password before its local functions are used?")});
    g->setOrder({QStringLiteral("PASSWORD"), QStringLiteral("PSWORD_ENABLE")});
}

void TFormNemorakInformation::buildNotes()
{
    ItemGroup *g = addPage(QStringLiteral("Notes"));
    for (int line = 1; line <= 11; ++line) {
        addTextField(g, QStringLiteral("USER_TEXT") + QString::number(line), QStringLiteral("Line %1").arg(line),
                     line <= 4 ? 32 : 16, QStringLiteral("What text data would you like to store in this register?"));
    }
}

void TFormNemorakInformation::showExtras()
{
    // The actuator size list and box are resynced with "ACT_SIZE" each time. Pending notices are
    // joined with spaces, shown once, and cleared so they are not repeated.
    showActuatorSize();
    if (!m_listNotices.isEmpty()) {
        notify(m_listNotices.join(u' '));
        m_listNotices.clear();
    }
}

void TFormNemorakInformation::writeGroup(ItemGroup *group, QStringList &failed)
{
    // Every page but General uses the base write. On General only the electronics serial number
    // and the EEPROM version are written.
    if (group != page(QStringLiteral("General"))) {
        ItemScreen::writeGroup(group, failed);
        return;
    }
    // the address, the model and the firmware version are the device's own
    writeRegisters({reg(QStringLiteral("ELEC_SER_NUM")), reg(QStringLiteral("EPROM_VER"))}, failed);
}

QList<ItemRegister *> TFormNemorakInformation::copiedRegisters(ItemGroup *group) const
{
    // General copies the same two registers that writeGroup writes.
    if (group == page(QStringLiteral("General")))
        return {reg(QStringLiteral("ELEC_SER_NUM")), reg(QStringLiteral("EPROM_VER"))};
    QList<ItemRegister *> copied = ItemScreen::copiedRegisters(group);
    if (group == page(QStringLiteral("Transducers"))) {
        // shown only: the calibrations set them
        copied.removeAll(reg(QStringLiteral("P1_CAL_DATE")));
        copied.removeAll(reg(QStringLiteral("P2_CAL_DATE")));
    }
    return copied;
}
