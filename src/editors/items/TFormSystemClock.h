// SPDX-License-Identifier: GPL-2.0-or-later
// "System Clock": the device clock "real_time", a text of the time "HH:mm:ss", a blank and the
// date "MM/dd/yy", edited with a time and a date picker. While a device is connected, showing
// the screen reads the device's clock for display only (the configuration in memory and the
// item's mark stay as they are), and Load From reads it as Retrieve does (stored, marked).
// Retrieve asks the device to copy its clock ("rtc_read_flg" := 1) and then reads it; Apply
// writes the text and then asks the device to take it ("rtc_write_flg" := 1).
//
// The text is read and written in that one form whatever the workstation's locale, so no day
// and month swap is needed on workstations with a decimal comma.
#pragma once

#include "editors/items/ItemScreen.h"

#include <QDateTime>

class QDateEdit;
class QTimeEdit;

class TFormSystemClock : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormSystemClock(QWidget *parent = nullptr);

    /// "HH:mm:ss MM/dd/yy" of a date and time.
    static QString clockText(const QDateTime &when);
    /// The date and time of a clock text (two-digit years are 2000 ... 2099); invalid when the
    /// text is not of that form.
    static QDateTime parseClock(const QString &text);

    QTimeEdit *timePicker() const { return m_time; }
    QDateEdit *datePicker() const { return m_date; }

protected:
    void showEvent(QShowEvent *event) override;
    void showExtras() override;
    void writeGroup(ItemGroup *group, QStringList &failed) override;
    void readGroup(ItemGroup *group, QStringList &failed) override;

private:
    void storePickers();

    QTimeEdit *m_time;
    QDateEdit *m_date;
    ItemGroup *m_group;
};
