// SPDX-License-Identifier: GPL-2.0-or-later
// The base of every configuration item screen that the configuration files screen embeds.
//
// A screen is a declaration: in its constructor it adds its groups and, to each group, its
// bound controls (numeric box, text box, radio group, bit box, selection list, pointer box),
// each created on a register by name; then it adds the rules that set it apart by connecting
// to its controls' signals and overriding the hooks below. The base owns the life cycle:
//
//  - Show: the registers take their values from the configuration in memory (LoadFromTable)
//    and every control shows its register (ShowValues, then showExtras()).
//  - A value the user commits (leaving a box, choosing a button, entry or bit) goes into its
//    register object and, as text, into the configuration in memory at once; when that changed
//    the table, the item is marked changed (ItemChanged, the yellow box).
//  - Per group: Apply (kernel queue stopped; every register of the group written in order;
//    SaveFile posted to the configuration files screen), Retrieve (read, shown, stored into the
//    configuration in memory), Save To (stored into the save-to table, which is saved), Load
//    From (the load-from table reloaded, its values shown and stored into the configuration in
//    memory), Help (the group's help context). Apply and Retrieve only while a device is
//    connected.
//  - A register the device did not take (or did not answer) is named in a notice; after such an
//    Apply the item keeps its yellow mark, though the file is saved with the values as they are.
//
// Notices go to the message line of the configuration files screen around the screen, or to
// the screen's own notice line when it is shown alone.
#pragma once

#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemRegister.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class ItemBitBox;
class ItemControl;
class ItemGroup;
class ItemPointerBox;
class ItemRadioGroup;
class ItemSelectList;
class ItemTextBox;
class QGroupBox;
class QLabel;
class TqnDeviceDef;

class ItemScreen : public QWidget
{
    Q_OBJECT
public:
    /// `screenName` is the name the screen is registered by ("FormCfgLowAir"); `caption` the
    /// frame's caption (" Low Air ").
    ItemScreen(const QString &screenName, const QString &caption, QWidget *parent = nullptr);
    ~ItemScreen() override;

    QGroupBox *frame() const { return m_frame; }
    const QList<ItemGroup *> &groups() const { return m_groups; }
    /// The declared register of a name; nullptr when the screen has none.
    ItemRegister *reg(const QString &name) const;
    /// The table values are read from and stored into: the configuration in memory, except
    /// during Save To and Load From.
    TqnDeviceDef *currentTable() const { return m_current; }
    bool loading() const { return m_loading; }

    // --- the life cycle ----------------------------------------------------------------------

    /// Every register takes its value from the current table, then ShowValues.
    void LoadFromTable();
    /// Every control shows its register's value; then showExtras().
    void ShowValues();
    /// The registers of `group` (all when null) into the current table; whether it changed.
    bool StoreToTable(const ItemGroup *group = nullptr);
    /// Writes the group's registers; false when any was not written (named in a notice).
    bool Apply(ItemGroup *group);
    /// Reads the group's registers and stores them; false when any was not read.
    bool Retrieve(ItemGroup *group);
    /// Reads the group's registers and shows them without storing them: what the device holds,
    /// for display only (no change of the configuration in memory, no mark). False when any
    /// was not read.
    bool ReadForDisplay(ItemGroup *group);
    /// Copies the group's values into the save-to file; false (with a notice) when not done.
    bool SaveTo(ItemGroup *group);
    /// Copies the group's values from the load-from file; false (with a notice) when not done.
    bool LoadFrom(ItemGroup *group);
    /// Opens help at the group's context.
    void Help(ItemGroup *group);

    /// Shows a notice for five seconds (see the header's note on where).
    void notify(const QString &text);
    /// Text of a notice naming registers that were not written or read.
    static QString failureNotice(bool written, const QStringList &names);

signals:
    /// Help was asked for at a context number.
    void helpRequested(int context);

protected:
    // --- declaration -------------------------------------------------------------------------

    /// A group in the frame (or in `container`, a widget with a box layout).
    ItemGroup *addGroup(const QString &title, int helpContext, QWidget *container = nullptr);
    /// The register of the name (created once per screen) added to the group's commands.
    ItemRegister *addRegister(ItemGroup *group, const QString &name, ItemRegister::Kind fallback);
    ItemNumberBox *addNumber(ItemGroup *group, const QString &name, const QString &label, const QString &unit,
                             const NumberFormat &format, const QString &hint);
    ItemTextBox *addText(ItemGroup *group, const QString &name, const QString &label, int maxLength, const QString &hint);
    /// A radio group on a word register; `hints` per button (may be shorter).
    ItemRadioGroup *addRadio(ItemGroup *group, const QString &name, const QString &title, const QStringList &captions,
                             const QStringList &hints, const QList<int> &tags = {});
    ItemBitBox *addBit(ItemGroup *group, const QString &name, quint16 bit, const QString &caption, const QString &hint);
    /// A list whose entry i stands for base + i; a code no entry has shows `defaultCode`.
    ItemSelectList *addList(ItemGroup *group, const QString &name, const QString &label, const QStringList &entries,
                            int base, int defaultCode, const QString &hint);
    ItemPointerBox *addPointer(ItemGroup *group, const QString &name, const QString &label, const QString &hint);
    /// A row of the group's form: label, field and unit label (the hint on label and field).
    /// Answers the unit label (nullptr when `unit` is null).
    QLabel *addRow(ItemGroup *group, const QString &label, QWidget *field, const QString &unit, const QString &hint);
    /// Makes a control of the screen's own (bound or not) part of ShowValues and, when bound,
    /// of storing committed values.
    void bind(ItemControl *control);

    // --- hooks -------------------------------------------------------------------------------

    /// After the controls showed their registers: what the screen shows besides.
    virtual void showExtras() {}
    /// Writes the group's registers in order (the default); appends the names not written.
    virtual void writeGroup(ItemGroup *group, QStringList &failed);
    /// Reads the group's registers in order (the default); appends the names not read.
    virtual void readGroup(ItemGroup *group, QStringList &failed);
    /// Whether Apply may run now for the group besides the connection (default: yes).
    virtual bool applyAllowed(const ItemGroup *group) const;
    /// The registers of the group that Save To and Load From copy between files: by default
    /// all of them but a table's identity registers (model and firmware version), which are
    /// never taken from another file nor put into one; a screen whose page shows registers the
    /// user cannot change copies fewer.
    virtual QList<ItemRegister *> copiedRegisters(ItemGroup *group) const;

    /// A value the user changed went into `reg`: stores it into the configuration in memory
    /// and marks the item changed when that changed the table. Ignored while loading.
    void registerEdited(ItemRegister *reg);
    /// Several registers changed together (one mark).
    void registersEdited(const QList<ItemRegister *> &regs);
    /// Writes registers in order, appending the names not written.
    static void writeRegisters(const QList<ItemRegister *> &regs, QStringList &failed);
    static void readRegisters(const QList<ItemRegister *> &regs, QStringList &failed);
    /// Writes registers at once, outside the group commands (kernel queue stopped meanwhile);
    /// the ones not written are named in a notice. Whether all were written.
    bool writeNow(const QList<ItemRegister *> &regs);
    /// Apply and Retrieve enabled as the connection and applyAllowed() say; on showing and
    /// whenever the connection changes while the screen exists.
    virtual void updateCommands();
    /// Marks the item changed in the configuration files screen around it.
    void raiseChanged();

    void showEvent(QShowEvent *event) override;

    bool m_loading = false;

private:
    void commitFocused();

    QString m_screenName;
    QGroupBox *m_frame;
    QLabel *m_notice;
    QList<ItemGroup *> m_groups;
    std::vector<std::unique_ptr<ItemRegister>> m_registers;
    QList<ItemControl *> m_controls;
    TqnDeviceDef *m_current = nullptr;
    bool m_noticeShown = false; ///< a notice was shown since the command began
};
