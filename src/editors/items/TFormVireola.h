// SPDX-License-Identifier: GPL-2.0-or-later
// "Vireola": the lock and unlock windows of the Vireola position control algorithm, and its
// on/off switch ("vireolaEnabled", 1 = on). The switch acts at once and only while a device is
// connected: turning it on asks first (a warning, Yes/No); the new state goes into the table and
// straight to the device. Apply writes the two windows only, and is held off while the switch
// is on.
#pragma once

#include "editors/items/ItemScreen.h"

class QCheckBox;

class TFormVireola : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormVireola(QWidget *parent = nullptr);

    QCheckBox *stateSwitch() const { return m_switch; }
    static QString activationQuestion();

protected:
    void updateCommands() override;
    void showExtras() override;
    void readGroup(ItemGroup *group, QStringList &failed) override;
    bool applyAllowed(const ItemGroup *group) const override;

private:
    void switchTo(bool on);

    QCheckBox *m_switch;
};
