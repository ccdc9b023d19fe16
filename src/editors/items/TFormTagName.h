// SPDX-License-Identifier: GPL-2.0-or-later
// "Tag Name": the device tag "TAG_NO" (at most 16 characters). "/" and "\" cannot be typed (the
// configuration files screen's message line says "Illegal character " and which, with a
// beep). Apply does nothing when the tag is the connected device's; otherwise it renames the
// device everywhere at once (TagRename: device, network tree, data folder, live tag), saves the
// configuration and tells the main window (TagNameChanged). A rename that cannot be completed
// changes nothing and says why.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemTextBox;

class TFormTagName : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormTagName(QWidget *parent = nullptr);

    static QString illegalCharacterNotice(QChar c);

protected:
    void writeGroup(ItemGroup *group, QStringList &failed) override;

private:
    ItemTextBox *m_tag;
};
