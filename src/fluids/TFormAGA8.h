// SPDX-License-Identifier: GPL-2.0-or-later
// " AGA8 Properties ": the gas composition (21 components in mole percent), the gas name and the
// switch of the device's AGA8 calculation, edited in the configuration in memory.
//
// Showing: the stored composition (negative values as 0; an empty composition as pure methane)
// with its sum beside the fields, the name, the switch from AGA8_ENABLE; then the Z table is
// built from the composition. Apply (only while connected and the switch is off) writes the
// composition and the name. Switching on (after the warning) builds the table, downloads it row
// by row with a progress bar and then writes AGA8_ENABLE = 1; a failed download writes
// AGA8_ENABLE = 0 instead, shows the switch off and says why. Switching off writes 0 only.
// While a download runs the screen refuses to close.
#pragma once

#include "fluids/core/Aga8Settings.h"

#include <QList>
#include <QWidget>

class ItemCommandBar;
class NumberField;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormAGA8 : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAGA8(QWidget *parent = nullptr);
    ~TFormAGA8() override;

    /// The warning asked before switching on.
    static QString activationWarning();

    NumberField *componentField(int index) const { return m_components.value(index); }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *switchButton() const { return m_switch; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *sumLabel() const { return m_sum; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *viewButton() const { return m_view; }
    ItemCommandBar *commands() const { return m_commands; }
    const Aga8Settings &settings() const { return m_settings; }
    const TqnAGA8 &calculator() const { return m_calculator; }
    bool downloading() const { return m_downloading; }
    /// Ends a download before its next row; the device's AGA8 calculation stays off (see
    /// ScreenCloseCheck::stop).
    Q_INVOKABLE void stopAction();
    /// Whether the calculator's Z table belongs to the composition shown.
    bool tableValid() const { return m_tableValid; }

    void LoadFromTable();
    bool Apply();
    bool Retrieve();
    bool SaveTo();
    bool LoadFrom();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ShowValues();
    void storeToConfig();
    void switchToggled(bool on);
    void showSwitch(bool on);
    void updateCommands();
    void buildTable();
    void viewTable();
    void refuse(const QString &text);

    Aga8Settings m_settings;
    TqnAGA8 m_calculator;
    bool m_tableValid = false;
    QList<NumberField *> m_components;
    QLineEdit *m_name;
    QPushButton *m_switch;
    QLabel *m_status;
    QLabel *m_sum;
    QProgressBar *m_progress;
    QPushButton *m_view;
    ItemCommandBar *m_commands;
    bool m_loading = false;
    bool m_downloading = false;
    bool m_stopAsked = false; // a download ends before its next row
};
