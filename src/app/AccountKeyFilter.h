// SPDX-License-Identifier: GPL-2.0-or-later
// Installs the account boxes' character rule (InputRules) on an edit box: typed characters
// outside 1-9, A-Z, a-z are dropped (backspace and keys that type nothing pass), and pasted
// text is filtered the same way.
#pragma once

#include <QObject>

class QLineEdit;

class AccountKeyFilter : public QObject
{
    Q_OBJECT
public:
    /// Filters `edit`'s keys and input; the filter is owned by the edit box.
    static void install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AccountKeyFilter(QObject *parent);
};
