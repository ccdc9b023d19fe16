// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormTagName.h"

#include "editors/HostWindow.h"
#include "editors/core/TagRename.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemTextBox.h"
#include "foundation/HelpTopics.h"
#include "foundation/SystemEvents.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

// The notice ends with the refused character itself, so typing "/" gives "Illegal character /".
QString TFormTagName::illegalCharacterNotice(QChar c) { return u"Illegal character "_s + c; }

TFormTagName::TFormTagName(QWidget *parent) : ItemScreen(u"FormTagName"_s, u" Tag Name "_s, parent)
{
    ItemGroup *g = addGroup(u"Tag"_s, HelpTopics::kTagName);
    m_tag = addText(g, u"TAG_NO"_s, u"Tag name"_s, 16, u"What name identifies this device in the network and its files?"_s);
    // Only "/" and "\" are refused here; each refused keystroke beeps and puts the notice on the
    // screen's message line.
    m_tag->setRefusedCharacters(u"/\\"_s, [this](QChar c) {
        QApplication::beep();
        notify(illegalCharacterNotice(c));
    });
}

void TFormTagName::writeGroup(ItemGroup *group, QStringList &failed)
{
    ItemRegister *tag = reg(u"TAG_NO"_s);
    const QString newTag = tag->text();
    // When isChange answers false, the method returns before any write, so nothing is added to
    // failed and TagNameChanged is not posted.
    if (!TagRename::isChange(newTag))
        return; // the device has this tag already
    bool written = false;
    // TagRename::rename decides when to call this; each call puts the text into the register,
    // writes it to the device and returns the write's result to rename.
    const auto writeTag = [&](const QString &text) {
        tag->setText(text);
        written = tag->write();
        return written;
    };
    QString error;
    if (!TagRename::rename(newTag, writeTag, &error)) {
        // A failed rename may have left another text in the register through writeTag, so the
        // typed tag is put back before the failure is reported.
        tag->setText(newTag); // the box keeps what the user typed
        failed << u"TAG_NO"_s;
        notify(error);
        return;
    }
    Q_UNUSED(group);
    // The main window is told only after rename has succeeded.
    HostWindow::post(this, SystemEvent::TagNameChanged);
}
