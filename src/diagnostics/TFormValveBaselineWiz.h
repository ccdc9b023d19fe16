// SPDX-License-Identifier: GPL-2.0-or-later
// The signature file wizard of the browser panel: the graph type (Standard, Overlay,
// Differential), the horizontal axis (Command, Time) and up to four signature file slots, each
// filled through the signature file browser. Its mode comes from the main window's mode message
// (valve, friction, process); "Proceed" loads the chosen files into AnalysisFiles and posts the
// graph message of the mode and graph type, "Cancel" frees the files and closes the panel.
//
// Slot layouts: A one slot, B two slots (valve and process), C two slots (friction), D four
// slots. The graph type chooses the layout; a mode message sets the remembered layout up again
// (friction mode turns A into C) and keeps the file names of the slots still in use.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormValveBaselineWiz : public QWidget
{
    Q_OBJECT
public:
    enum Mode { NoMode, ValveMode, FrictionMode, ProcessMode };
    enum Layout { LayoutA, LayoutB, LayoutC, LayoutD };
    enum GraphType { Standard, Overlay, Differential };
    static constexpr int kSlots = 4;

    explicit TFormValveBaselineWiz(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    Layout slotLayout() const { return m_layout; }
    QString fileName(int slot) const;
    QString typeText(int slot) const;
    /// The type filter the browser of the slot's next lookup gets.
    QString lookupFilter(int slot) const;

    QLineEdit *fileField(int slot) const { return m_slots[static_cast<size_t>(slot - 1)].name; }
    QToolButton *lookupButton(int slot) const { return m_slots[static_cast<size_t>(slot - 1)].lookup; }
    QPushButton *proceedButton() const { return m_proceed; }
    QPushButton *cancelButton() const { return m_cancel; }
    QAbstractButton *graphTypeButton(GraphType type) const;
    QAbstractButton *axisButton(int index) const;
    QGroupBox *axisBox() const { return m_axisBox; }
    QString title() const;

    /// "Ramp Open", "Ramp Close", "Step Open" or "Step Close" (any other code).
    static QString typeLabel(const QString &code);

protected:
    bool event(QEvent *event) override;

private:
    struct Slot
    {
        QLabel *caption = nullptr;
        QLineEdit *name = nullptr;
        QToolButton *lookup = nullptr;
        QLabel *type = nullptr;
        QString filter;
    };

    void setMode(Mode mode);
    void graphTypeChosen(int type);
    void setUpLayout(Layout layout);
    void lookup(int slot);
    void proceed();
    void cancel();
    int graphType() const;
    bool filled(int slot) const;
    static QString opposite(const QString &code);

    Mode m_mode = NoMode;
    Layout m_layout = LayoutA;
    QString m_lastFilter;
    QString m_lastChosenCode;
    QLabel *m_title;
    QButtonGroup *m_graphType;
    QButtonGroup *m_axis;
    QGroupBox *m_axisBox;
    std::array<Slot, kSlots> m_slots;
    QPushButton *m_proceed;
    QPushButton *m_cancel;
};
