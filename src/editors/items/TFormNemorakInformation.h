// SPDX-License-Identifier: GPL-2.0-or-later
// "System Information": the identity and mechanical description of the valve that the device
// keeps as text registers, its local security password and eleven lines of notes, on seven
// pages ("General", "Body", "Actuator", "Trim", "Transducers", "Password", "Notes"). Each page
// is a register group with its own Apply, Retrieve, Save To, Load From and Help, acting on that
// page's registers only:
//  - "General" reads its five registers but writes only "ELEC_SER_NUM" and "EPROM_VER" (the
//    address, model and firmware version are shown only);
//  - "Transducers" writes its six texts and, except on a "Nemorak 3", "XDUCER_TYPE"; a
//    "Nemorak 3" shows "Voltage", disabled, and never stores or writes the register;
//  - "Password" exists only for "Nemorak II" and "Nemorak 3".
// Save To and Load From copy only what the page lets the user change: on "General" the
// electronics serial number and the EEPROM version (never the address, model or firmware,
// which make the file what it is), on "Transducers" all but the two calibration dates.
//
// The lists store the text of the chosen entry; a stored text no entry has selects nothing and
// stays until the user chooses one. The maker's lists come from installation files (see
// InstallationList). The actuator size offers "Other" with a free box for any other size.
#pragma once

#include "editors/items/PagedItemScreen.h"

class ItemTextBox;
class ItemTextList;

class TFormNemorakInformation : public PagedItemScreen
{
    Q_OBJECT
public:
    explicit TFormNemorakInformation(QWidget *parent = nullptr);

protected:
    void showExtras() override;
    void writeGroup(ItemGroup *group, QStringList &failed) override;
    QList<ItemRegister *> copiedRegisters(ItemGroup *group) const override;

private:
    ItemGroup *addPage(const QString &title);
    /// A list of an installation file; a file that cannot be read is named in a notice.
    QStringList siteList(const QString &fileName);
    ItemTextList *addTextList(ItemGroup *group, const QString &name, const QString &label, QStringList entries,
                              const QString &hint);
    ItemTextBox *addTextField(ItemGroup *group, const QString &name, const QString &label, int maxLength,
                              const QString &hint, bool editable = true);
    void buildGeneral();
    void buildBody();
    void buildActuator();
    void buildTrim();
    void buildTransducers(bool nemorak3);
    void buildPassword();
    void buildNotes();
    void showActuatorSize();
    void actuatorSizeChosen(const QString &entry);
    void setFreeSizeShown(bool shown);

    ItemTextList *m_actSize = nullptr;
    ItemTextBox *m_actSizeFree = nullptr;
    QStringList m_listNotices; ///< list files that could not be read, shown once
};
