// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's register viewer ("FormMntrRegViewer", "User Selected Registers"): six slots,
// each a label, a value panel and a "..." button that chooses the register it shows. The slots
// are kept in "UserRegs.spf" in the device's folder.
#pragma once

#include "monitor/TFormMntrView.h"
#include "monitor/core/UserRegisterSlots.h"

#include <functional>

class QPushButton;
class TFormRegisterChooser;

class TFormMntrRegViewer : public TFormMntrView
{
    Q_OBJECT
public:
    explicit TFormMntrRegViewer(QWidget *parent = nullptr);

    QLabel *slotLabel(int n) const { return m_labels[n - 1]; }
    TqnDisplayPanel *slotPanel(int n) const { return m_panels[n - 1]; }
    QPushButton *slotButton(int n) const { return m_buttons[n - 1]; }
    /// The register object of a slot (nullptr when it has none).
    TqnRegister *slotRegister(int n) const { return m_objects[n - 1]; }
    QString slotsPath() const;

    /// Tests answer the chooser in place of a user (the chooser is shown modally otherwise).
    static void setChooserHook(std::function<bool(TFormRegisterChooser &)> hook);

protected:
    void start() override;
    void notice(TqnRegister *reg) override;

private:
    void choose(int n);
    void createSlotObject(int n);

    UserRegisterSlots m_slots;
    QLabel *m_labels[UserRegisterSlots::kSlots] = {};
    TqnDisplayPanel *m_panels[UserRegisterSlots::kSlots] = {};
    QPushButton *m_buttons[UserRegisterSlots::kSlots] = {};
    TqnRegister *m_objects[UserRegisterSlots::kSlots] = {};
};
