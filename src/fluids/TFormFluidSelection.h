// SPDX-License-Identifier: GPL-2.0-or-later
// " Fluid Selection ": the fluid of the device configuration - its name (with a lookup in the
// active fluid table) and its eleven numbers - edited in the configuration in memory. Leaving a
// field stores it there at once (and a changed value marks the item in the configuration files
// screen that hosts this screen). Apply writes the eleven numbers (P_CRIT first, ATON_C last)
// and then FLUID_NAME to the device; Retrieve reads them; Save To and Load From copy them to and
// from the configuration files screen's save-to and load-from tables.
#pragma once

#include "fluids/core/FluidSettings.h"

#include <QList>
#include <QWidget>

class ItemCommandBar;
class NumberField;
class QFrame;
class QLineEdit;
class QToolButton;

class TFormFluidSelection : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFluidSelection(QWidget *parent = nullptr);
    ~TFormFluidSelection() override;

    /// The captions of the eleven number fields, in field order.
    static const QStringList &numberCaptions();

    QLineEdit *nameField() const { return m_name; }
    QToolButton *lookupButton() const { return m_lookup; }
    NumberField *numberField(int field) const { return m_numbers.value(field); }
    ItemCommandBar *commands() const { return m_commands; }
    QFrame *helpPanel() const { return m_helpPanel; }
    const FluidSettings &settings() const { return m_settings; }

    /// Life cycle: fill the fields from the configuration in memory; Apply; Retrieve; Save To;
    /// Load From. Each of the last four answers false (after telling the user when it was the
    /// user's command) on failure.
    void LoadFromTable();
    bool Apply();
    bool Retrieve();
    bool SaveTo();
    bool LoadFrom();
    /// Lookup in the active fluid table; true when a fluid was chosen.
    bool Lookup();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void ShowValues();
    void storeToConfig();

    FluidSettings m_settings;
    QLineEdit *m_name;
    QToolButton *m_lookup;
    QList<NumberField *> m_numbers;
    ItemCommandBar *m_commands;
    QFrame *m_helpPanel;
    bool m_loading = false;
};
