// SPDX-License-Identifier: GPL-2.0-or-later
// "Edit a Register": one register of the configuration in memory, opened from the register
// list by its display address. It shows the address, the description and the range, and one
// value box: a text box for a text register (address 5xxxx), else a numeric box limited to the
// range (whole numbers for integer and word registers; floats with seven decimals, or in
// scientific notation with eight when the description names a curve or a coefficient "A1" /
// "A2"). The register object behind the box follows the register's type letter.
//
// Commands: Apply (the value into the configuration in memory and the list, written to the
// device, the file saved), Retrieve (read from the device and shown), Save To (into the save-to
// file), Load From (from the load-from file, shown: it reaches the configuration in memory only
// with Apply), Default (the value of the model's standard template, shown likewise) and Exit.
// Apply and Retrieve only while a device is connected.
#pragma once

#include <QDialog>

#include <memory>

class ItemControl;
class ItemRegister;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormEditRegister : public QDialog
{
    Q_OBJECT
public:
    /// The register of the display address `address` in the configuration in memory.
    TFormEditRegister(int address, const QString &description, QWidget *parent = nullptr);
    ~TFormEditRegister() override;

    int registerNumber() const { return m_number; }
    QString registerName() const { return m_name; }
    /// The value box (an ItemNumberBox or an ItemTextBox, object name "Value").
    QLineEdit *valueBox() const { return m_valueBox; }
    /// The value as the table would take it: the text last left in the box, read or loaded.
    QString rememberedText() const { return m_remembered; }
    QLabel *messageLine() const { return m_message; }

    bool Apply();
    bool Retrieve();
    bool SaveTo();
    bool LoadFrom();
    bool LoadDefault();

    /// The format of a float register's box: "%1.8e" for a curve or coefficient description,
    /// else "%1.7f" (as decimals after the point and whether scientific).
    static bool isScientific(const QString &description);

signals:
    /// The value text of the register changed in the configuration in memory.
    void tableChanged(int reg, const QString &text);

private:
    void showValue();
    void notify(const QString &text);
    void commitFocused();

    int m_number = -1;
    QString m_name;
    QString m_remembered;
    std::unique_ptr<ItemRegister> m_register;
    ItemControl *m_control = nullptr;
    QLineEdit *m_valueBox = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_retrieve = nullptr;
};
