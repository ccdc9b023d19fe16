// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrRegViewer.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "monitor/MonitorLink.h"
#include "monitor/TFormRegisterChooser.h"
#include "monitor/core/MonitorRegisters.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// One hook is shared by every viewer: a function-local static that stays empty until
// setChooserHook() is called.
std::function<bool(TFormRegisterChooser &)> &chooserHook()
{
    static std::function<bool(TFormRegisterChooser &)> hook;
    return hook;
}
} // namespace

// Passing an empty function makes choose() show the chooser modally again.
void TFormMntrRegViewer::setChooserHook(std::function<bool(TFormRegisterChooser &)> hook)
{
    chooserHook() = std::move(hook);
}

TFormMntrRegViewer::TFormMntrRegViewer(QWidget *parent)
    : TFormMntrView(QStringLiteral("FormMntrRegViewer"), QStringLiteral("User Selected Registers"), parent)
{
    auto *grid = new QGridLayout(body);
    // Slots are numbered from 1 in object names and in choose(); the arrays use n - 1.
    for (int i = 0; i < UserRegisterSlots::kSlots; ++i) {
        const QString n = QString::number(i + 1);
        m_labels[i] = new QLabel(QStringLiteral("Register ") + n, body);
        m_labels[i]->setObjectName(QStringLiteral("SlotLabel") + n);
        m_panels[i] = valuePanel(QStringLiteral("SlotValue") + n);
        m_buttons[i] = new QPushButton(QStringLiteral("..."), body);
        m_buttons[i]->setObjectName(QStringLiteral("SlotButton") + n);
        m_buttons[i]->setToolTip(QStringLiteral("Select register to view."));
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_panels[i], i, 1);
        grid->addWidget(m_buttons[i], i, 2);
        // `i` is captured by value, so each button opens its own slot (button 0 calls choose(1)).
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { choose(i + 1); });
    }
}

QString TFormMntrRegViewer::slotsPath() const
{
    const QString folder = MonitorLink::deviceFolder();
    // An empty path means there is no device folder; start() then loads nothing and choose() saves
    // nothing.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(UserRegisterSlots::kFileName);
}

void TFormMntrRegViewer::start()
{
    const QString path = slotsPath();
    // With no saved file, every slot keeps its "Register n" caption and gets no register.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    if (!m_slots.list.load(path, &error)) {
        // After a failed load no slot registers are created at all.
        TqnNotifyUser::Create(QStringLiteral("The selected registers cannot be read: %1").arg(error), false, messageLabel());
        return;
    }
    for (int n = 1; n <= UserRegisterSlots::kSlots; ++n) {
        const UserRegisterSlots::Slot s = m_slots.slot(n);
        if (s.varName.isEmpty())
            continue;
        createSlotObject(n);
        // A slot without an object (a text or unknown type) stays at its caption.
        if (m_objects[n - 1] && !s.label.isEmpty()) {
            m_labels[n - 1]->setText(s.label);
            m_labels[n - 1]->setToolTip(s.label);
        }
    }
}

void TFormMntrRegViewer::createSlotObject(int n)
{
    const UserRegisterSlots::Slot s = m_slots.slot(n);
    const QChar kind = UserRegisterSlots::objectKind(s.type);
    // The slot's previous register is freed first, so a reassigned slot stops polling its old
    // register.
    freeRegister(m_objects[n - 1]);
    if (kind.isNull() || s.varName.isEmpty())
        return; // a text or unknown type letter gets no object and keeps its caption
    m_objects[n - 1] = addRegister(s.varName, TqnRegister::kPolled, kind);
}

void TFormMntrRegViewer::notice(TqnRegister *reg)
{
    for (int i = 0; i < UserRegisterSlots::kSlots; ++i) {
        // Matching is by register name, not by pointer: if slots 2 and 5 both hold the same name,
        // a notice for either object updates both panels.
        if (m_objects[i] && m_objects[i]->Name == reg->Name)
            m_panels[i]->setValue(QString::number(MonitorRegisters::number(reg), 'g', 15));
    }
}

void TFormMntrRegViewer::choose(int n)
{
    TFormRegisterChooser chooser(TqnRegister::definitionInUse(), this);
    // The hook returns whether the choice was accepted; otherwise the dialog runs modally and
    // Accepted counts as ok.
    const bool ok = chooserHook() ? chooserHook()(chooser) : chooser.exec() == QDialog::Accepted;
    // On cancel or an empty choice, the slot's label, value and register are left as they are.
    if (!ok || chooser.chosenName().isEmpty())
        return;
    m_labels[n - 1]->setText(chooser.chosenText());
    m_labels[n - 1]->setToolTip(chooser.chosenText());
    // The old value is cleared until the new register's first notice arrives.
    m_panels[n - 1]->setValue(QString());
    // The slot must be stored before createSlotObject(), which reads its name and type back from
    // m_slots.
    m_slots.setSlot(n, {chooser.chosenName(), chooser.chosenType(), chooser.chosenText()});
    // The queue is stopped while the slot's register is freed and replaced.
    if (Kernal)
        Kernal->StopQueue();
    createSlotObject(n);
    if (Kernal)
        Kernal->StartQueue();
    QString error;
    const QString path = slotsPath();
    // Every choice rewrites the whole slot file; an empty path skips the save without any message.
    if (!path.isEmpty() && !m_slots.list.save(path, &error))
        TqnNotifyUser::Create(QStringLiteral("The selected registers cannot be saved: %1").arg(error), false, messageLabel());
}
