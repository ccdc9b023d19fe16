// SPDX-License-Identifier: GPL-2.0-or-later
// The phone number panel of a port: dial-out digits (used when "Use dialing prefix" is set),
// area code, exchange prefix and number. Each box takes digits and "," only and reads "0" when
// left empty. OK builds the number (TqnNetwork::BuildPhoneNumber); Cancel leaves it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TFormPhoneNumber : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPhoneNumber(QWidget *parent = nullptr);

    QCheckBox *usePrefix() const { return m_usePrefix; }
    QLineEdit *dialOut() const { return m_dialOut; }
    QLineEdit *areaCode() const { return m_area; }
    QLineEdit *exchangePrefix() const { return m_prefix; }
    QLineEdit *number() const { return m_number; }
    /// The number the boxes build now.
    QString phoneNumber() const;

private:
    QLineEdit *makeBox(const QString &name);

    QCheckBox *m_usePrefix = nullptr;
    QLineEdit *m_dialOut = nullptr;
    QLineEdit *m_area = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_number = nullptr;
};
