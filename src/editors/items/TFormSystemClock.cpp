// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormSystemClock.h"

#include "editors/items/ItemGroup.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"

#include <QDateEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// The same patterns as the pickers' display formats, so the text and the pickers agree field by
// field.
const QString kTimeFormat = u"HH:mm:ss"_s;
const QString kDateFormat = u"MM/dd/yy"_s;

} // namespace

QString TFormSystemClock::clockText(const QDateTime &when)
{
    // Time first, then one blank, then the date: 14:05:09 on 1 January 2000 gives "14:05:09
    // 01/01/00".
    return when.time().toString(kTimeFormat) + u' ' + when.date().toString(kDateFormat);
}

QDateTime TFormSystemClock::parseClock(const QString &text)
{
    // simplified() collapses runs of blanks, so "14:05:09   01/01/00" still splits into two parts;
    // any other count of parts is invalid.
    const QStringList parts = text.simplified().split(u' ');
    if (parts.size() != 2)
        return {};
    const QTime time = QTime::fromString(parts.at(0), kTimeFormat);
    QDate date = QDate::fromString(parts.at(1), kDateFormat);
    // Qt reads "yy" as a year in the 1900s, so "01/01/00" first gives 1900 and becomes 2000 here.
    // Invalid dates are left alone.
    if (date.isValid() && date.year() < 2000)
        date = date.addYears(100);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

TFormSystemClock::TFormSystemClock(QWidget *parent) : ItemScreen(u"FormSystemClock"_s, u" System Clock "_s, parent)
{
    m_group = addGroup(u"Clock"_s, HelpTopics::kSystemClock);
    // The text register is held by the group. The pickers are not bound to it: showExtras copies
    // the text into them and storePickers writes them back.
    addRegister(m_group, u"real_time"_s, ItemRegister::Kind::Text);
    m_time = new QTimeEdit(m_group);
    m_time->setObjectName(u"Time"_s);
    m_time->setDisplayFormat(u"HH:mm:ss"_s);
    addRow(m_group, u"Time"_s, m_time, u"HH:MM:SS"_s, u"What time should the device clock show?"_s);
    m_date = new QDateEdit(m_group);
    m_date->setObjectName(u"Date"_s);
    m_date->setDisplayFormat(u"MM/dd/yy"_s);
    // Matches the 2000 ... 2099 years that parseClock yields.
    m_date->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    addRow(m_group, u"Date"_s, m_date, u"MM/DD/YY"_s, u"What date should the device clock show?"_s);
    // Finishing an edit in either picker rebuilds the whole text from both pickers.
    connect(m_time, &QTimeEdit::editingFinished, this, &TFormSystemClock::storePickers);
    connect(m_date, &QDateEdit::editingFinished, this, &TFormSystemClock::storePickers);
    // Load From reads the device's clock while one is connected
    disconnect(m_group->loadFromButton(), nullptr, this, nullptr);
    connect(m_group->loadFromButton(), &QPushButton::clicked, this, [this] {
        if (OnlineState::online())
            Retrieve(m_group);
        else
            LoadFrom(m_group);
    });
}

void TFormSystemClock::showEvent(QShowEvent *event)
{
    // The base handler runs first. The device clock is read only when the program itself shows the
    // screen, not when the window system re-shows it (e.g. on restore).
    ItemScreen::showEvent(event);
    // the device's clock is shown; reading it is no change of the configuration (Retrieve, or
    // the user's own change, stores it)
    if (!event->spontaneous() && OnlineState::online())
        ReadForDisplay(m_group);
}

void TFormSystemClock::showExtras()
{
    // An empty or malformed text shows 00:00:00 on 01/01/00.
    QDateTime when = parseClock(reg(u"real_time"_s)->text());
    if (!when.isValid())
        when = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    m_time->setTime(when.time());
    m_date->setDate(when.date());
}

void TFormSystemClock::storePickers()
{
    // Nothing is stored while m_loading is set, so only the user's own changes mark the register
    // edited.
    if (m_loading)
        return;
    ItemRegister *r = reg(u"real_time"_s);
    r->setText(clockText(QDateTime(m_date->date(), m_time->time())));
    registerEdited(r);
}

void TFormSystemClock::writeGroup(ItemGroup *group, QStringList &failed)
{
    // The text is written first, and only then is the device asked to take it. The flag is a local
    // register outside the group, so it is never saved, loaded or shown.
    ItemScreen::writeGroup(group, failed);
    ItemRegister flag(u"rtc_write_flg"_s, ItemRegister::Kind::Word);
    flag.setNumber(1);
    writeRegisters({&flag}, failed);
}

void TFormSystemClock::readGroup(ItemGroup *group, QStringList &failed)
{
    // The copy request goes out before the group is read, so the following read returns the
    // device's current clock.
    ItemRegister flag(u"rtc_read_flg"_s, ItemRegister::Kind::Word);
    flag.setNumber(1);
    writeRegisters({&flag}, failed);
    ItemScreen::readGroup(group, failed);
}
