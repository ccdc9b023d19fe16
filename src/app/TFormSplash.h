// SPDX-License-Identifier: GPL-2.0-or-later
// The start-up splash: version, legal notice and product description from the build, and a
// "Continue" button. Closes on "Continue" or after 10000 ms, whichever comes first.
#pragma once

#include <QDialog>
#include <QTimer>

class QPushButton;

class TFormSplash : public QDialog
{
    Q_OBJECT
public:
    /// How long the splash stays up without a click, in ms.
    static constexpr int kAutoCloseMs = 10000;

    explicit TFormSplash(QWidget *parent = nullptr);
    QPushButton *continueButton() const { return m_continue; }

private:
    QPushButton *m_continue;
    QTimer m_timer;
};
