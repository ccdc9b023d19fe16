// SPDX-License-Identifier: GPL-2.0-or-later
// A pointer box: a pointer register holds the number of another register. The box shows the
// target's display address (or "-1" for none) with the target's description beside it, a
// "..." button that picks the target (the register picker unless the screen gives another)
// and a clear button that sets "-1".
//
// Leaving the box (or picking, or clearing) sets the pointer register to the address's register
// number, (address mod 10000) - 1, with -1 staying -1. A text that is neither -1 nor a
// positive address is refused with a beep.
#pragma once

#include "editors/items/ItemControl.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

class ItemPointerBox : public QWidget, public ItemControl
{
    Q_OBJECT
public:
    /// Picks a target: answers false when the user cancelled, else the address and description.
    using Picker = std::function<bool(QWidget *parent, QString &address, QString &description)>;

    ItemPointerBox(ItemRegister *reg, QWidget *parent = nullptr);

    QLineEdit *addressBox() const { return m_address; }
    QLabel *descriptionLabel() const { return m_description; }
    QToolButton *pickButton() const { return m_pick; }
    QToolButton *clearButton() const { return m_clear; }
    void setPicker(Picker picker) { m_picker = std::move(picker); }
    /// Whether the user may change the pointer (read-only: no typing, picking or clearing).
    void setEditable(bool editable);
    /// The register number the box stands for (-1 none).
    int target() const { return m_target; }
    /// Shows a register number (no pointerCommitted).
    void setTarget(int reg);
    void showValue() override;

    /// The text of a register number in the configuration in memory: its display address, or
    /// "-1" for -1; a number the configuration lacks shows as number + 1 (its address without
    /// a type).
    static QString addressText(int reg);
    /// The register number of an address text: -1 stays -1, a positive address gives
    /// (address mod 10000) - 1; false for any other text.
    static bool registerOfAddress(const QString &text, int &reg);

signals:
    /// The user set a new target (after the bound register took it).
    void pointerCommitted(int reg);

private:
    void commitText();
    void commitTarget(int reg);

    QLineEdit *m_address;
    QToolButton *m_pick;
    QToolButton *m_clear;
    QLabel *m_description;
    Picker m_picker;
    int m_target = -1;
    QString m_shown;
};
