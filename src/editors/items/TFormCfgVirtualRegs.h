// SPDX-License-Identifier: GPL-2.0-or-later
// "Virtual Registers": the device's 64 integer and 64 floating-point virtual registers, each a
// pointer to a real register (VirtualRegisterMap). Page "Integer Map" shows the integer map
// ("Virtual": the pointer's own display address, "Points to": the display address of its
// target) beside the registers it may point at ("Integer Registers to select from": type letter
// "I" or "W"); page "Float Map" the same for the floats (type letter "F").
//
// A register is assigned to a map row by dragging it from the list onto the row, or from the
// keyboard: select it in the list and press Enter (or "Assign"), which assigns it to the map's
// current row. A register the map already points to is refused with a beep and its row is
// selected. The map rows' menu "&Reset to default" points a row at 30001 (integer map), or at
// 70351 ("Nemorak 3") / 70201 (other models) (float map). Every change goes into the
// configuration in memory at once as the pointer's register number.
//
// Apply writes the 128 pointers in order (the integer map first), Retrieve reads them; Save To
// and Load From copy them; all through the screen's one register group.
#pragma once

#include "device/VirtualRegisterMap.h"
#include "editors/items/ItemScreen.h"

class GridFindBar;
class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class RegisterCandidateGrid;

class TFormCfgVirtualRegs : public ItemScreen
{
    Q_OBJECT
public:
    using Kind = VirtualRegisterMap::Kind;

    explicit TFormCfgVirtualRegs(QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QTableWidget *mapGrid(Kind kind) const { return page(kind).map; }
    RegisterCandidateGrid *candidateGrid(Kind kind) const { return page(kind).candidates; }
    QPushButton *assignButton(Kind kind) const { return page(kind).assign; }
    QMenu *rowMenu(Kind kind) const { return page(kind).menu; }
    /// The find row: "Search on" 0 "Description", 1 "Register" (the list of the page shown),
    /// 2 "Virtual", 3 "Points to" (its map).
    GridFindBar *findBar() const { return m_find; }

    /// Points a map row at a display address (a drop or the keyboard): false, with a beep and
    /// the row holding it selected, when the map already points at it.
    bool assign(Kind kind, int row, int address);
    /// "&Reset to default" on a map row.
    void resetToDefault(Kind kind, int row);

protected:
    void showExtras() override;
    void writeGroup(ItemGroup *group, QStringList &failed) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Page
    {
        Kind kind = Kind::Integer;
        QTableWidget *map = nullptr;
        RegisterCandidateGrid *candidates = nullptr;
        QPushButton *assign = nullptr;
        QMenu *menu = nullptr;
        QList<ItemRegister *> pointers; ///< one per map row
    };

    const Page &page(Kind kind) const { return kind == Kind::Integer ? m_integer : m_float; }
    Page &page(Kind kind) { return kind == Kind::Integer ? m_integer : m_float; }
    void buildPage(Page &p, ItemGroup *group, const QString &title, const QString &listTitle);
    void setTarget(Page &p, int row, int number);
    void assignCurrent(Kind kind);
    void find(int searchOn, bool next);
    QString model() const;

    QTabWidget *m_pages = nullptr;
    GridFindBar *m_find = nullptr;
    Page m_integer;
    Page m_float;
    ItemGroup *m_group = nullptr;
};
