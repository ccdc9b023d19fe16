// SPDX-License-Identifier: GPL-2.0-or-later
// What every bound control of an item screen shares: the register it edits (none for a
// control whose meaning the screen computes itself), showing that register's value, and
// handing a value the user committed back to the screen, which stores it in the configuration
// in memory and marks the item changed.
#pragma once

#include <functional>

class ItemRegister;

class ItemControl
{
public:
    explicit ItemControl(ItemRegister *reg) : m_register(reg) {}
    virtual ~ItemControl() = default;

    ItemRegister *boundRegister() const { return m_register; }
    /// Shows the register's value (nothing for an unbound control).
    virtual void showValue() = 0;

    /// Called with the register after the user committed a new value into it.
    void setCommitHandler(std::function<void(ItemRegister *)> handler) { m_onCommit = std::move(handler); }

protected:
    void committed()
    {
        if (m_register && m_onCommit)
            m_onCommit(m_register);
    }

    ItemRegister *m_register;

private:
    std::function<void(ItemRegister *)> m_onCommit;
};
