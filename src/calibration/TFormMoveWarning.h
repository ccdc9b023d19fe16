// SPDX-License-Identifier: GPL-2.0-or-later
// The valve-movement confirmation: a modal dialog "WARNING!" with the blinking heading
// "VALVE MOVEMENT", the warning text and "Confirm" (default) and "Cancel" (Esc). Closing it by
// its window button counts as Cancel.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

class TFormMoveWarning : public QDialog
{
    Q_OBJECT
public:
    static const QString kText;

    explicit TFormMoveWarning(QWidget *parent = nullptr);

    /// Shows the dialog centred on `parent`'s window; true when the user confirmed.
    static bool confirm(QWidget *parent);

    QLabel *heading() const { return m_heading; }

private:
    QLabel *m_heading = nullptr;
    QTimer m_blink;
};
