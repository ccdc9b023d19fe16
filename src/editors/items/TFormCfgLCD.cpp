// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgLCD.h"

#include "editors/core/LcdModeRules.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/TFormLCDRegs.h"
#include "editors/items/TFormSelectReg.h"
#include "foundation/HelpTopics.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The asterisk on slot ten refers to the footnote in slotTenNote.
const char16_t *const kSlots[10] = {u"One", u"Two", u"Three", u"Four", u"Five",
                                    u"Six", u"Seven", u"Eight", u"Nine", u"*Ten"};
} // namespace

QString TFormCfgLCD::slotTenNote()
{
    return u"* Slot ten can be used to display any numeric register; however, the label may appear as \"VAR 10:\" on the "
           u"LCD so, please note the description of the register for reference at the system."_s;
}

TFormCfgLCD::TFormCfgLCD(QWidget *parent) : ItemScreen(u"FormCfgLCD"_s, u" Faceplate LCD "_s, parent)
{
    ItemGroup *g = addGroup(u"Display"_s, HelpTopics::kFaceplateLcd);
    // LCD_MODE has no widget of its own. The Default box and the two row pointers read and change
    // it through mode and setMode.
    addRegister(g, u"LCD_MODE"_s, ItemRegister::Kind::Word);
    m_default = new QCheckBox(u"Default"_s, g);
    m_default->setObjectName(u"Default"_s);
    m_default->setToolTip(u"Should row 1 show the PID mode and setpoint source and row 2 scan the slots below?"_s);
    g->form()->addRow(m_default);
    m_row1 = addPointer(g, u"LCD_ptr_row1"_s, u"Row 1"_s, u"Which register should row 1 of the local display show?"_s);
    m_row2 = addPointer(g, u"LCD_ptr_row2"_s, u"Row 2"_s, u"Which register should row 2 of the local display show?"_s);
    m_row1->setPicker(&TFormLCDRegs::pick);
    m_row2->setPicker(&TFormLCDRegs::pick);

    g->beginSection(u"Row 2 Scanning"_s);
    for (int i = 0; i < 10; ++i) {
        ItemPointerBox *slot = addPointer(g, u"FB17_ptr_in"_s + QString::number(i + 1), QString::fromUtf16(kSlots[i]),
                                          u"Which register should the local display show in scanning slot %1?"_s.arg(i + 1));
        // Index 9 is slot ten. It alone uses the register picker, because it can show any numeric
        // register; the other slots use the display register picker.
        slot->setPicker(i < 9 ? ItemPointerBox::Picker(&TFormLCDRegs::pick) : ItemPointerBox::Picker(&TFormSelectReg::pick));
    }
    auto *note = new QLabel(slotTenNote(), g);
    note->setObjectName(u"SlotTenNote"_s);
    note->setWordWrap(true);
    g->form()->addRow(note);
    g->endSection();

    // A negative target means the row's pointer was cleared, so that row's bit is taken away; any
    // other target sets it. The new mode is written and the screen is shown again.
    const auto rowCommitted = [this](int row, int target) {
        const int next = target < 0 ? LcdModeRules::afterClear(mode(), row) : LcdModeRules::afterPick(mode(), row);
        setMode(next);
    };
    connect(m_row1, &ItemPointerBox::pointerCommitted, this, [rowCommitted](int target) { rowCommitted(1, target); });
    connect(m_row2, &ItemPointerBox::pointerCommitted, this, [rowCommitted](int target) { rowCommitted(2, target); });
    // Unchecking only makes the rows editable again and leaves LCD_MODE as it is; the mode changes
    // on the next pick or clear.
    connect(m_default, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked) {
            showRows(true);
            return;
        }
        // the default shows neither row's register
        QList<ItemRegister *> rows;
        // Both pointers are set to -1 and reported together with the mode register as one edit.
        for (const QString &name : {u"LCD_ptr_row1"_s, u"LCD_ptr_row2"_s}) {
            reg(name)->setNumber(-1);
            rows << reg(name);
        }
        setMode(LcdModeRules::kDefault, rows);
    });
}

int TFormCfgLCD::mode() const { return LcdModeRules::normalise(static_cast<int>(std::lround(reg(u"LCD_MODE"_s)->number()))); }

void TFormCfgLCD::setMode(int mode, const QList<ItemRegister *> &alsoChanged)
{
    ItemRegister *m = reg(u"LCD_MODE"_s);
    m->setNumber(mode);
    // The mode register is always reported first, followed by any pointers changed with it.
    registersEdited(QList<ItemRegister *>{m} + alsoChanged);
    ShowValues();
}

void TFormCfgLCD::showRows(bool editable)
{
    m_row1->setEditable(editable);
    m_row2->setEditable(editable);
}

// Rebuilds the controls from LCD_MODE alone, so a mode read from the device shows up the same way
// as one set here.
void TFormCfgLCD::showExtras()
{
    const int m = mode();
    m_default->setChecked(m == LcdModeRules::kDefault);
    showRows(m != LcdModeRules::kDefault);
    // A row whose bit is not set in the mode shows no register: its pointer is set to -1 and its
    // description shows that row's default text.
    if (!LcdModeRules::rowSet(m, 1)) {
        m_row1->setTarget(-1);
        m_row1->descriptionLabel()->setText(row1DefaultText());
    }
    if (!LcdModeRules::rowSet(m, 2)) {
        m_row2->setTarget(-1);
        m_row2->descriptionLabel()->setText(row2DefaultText());
    }
}
