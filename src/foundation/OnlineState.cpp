// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/OnlineState.h"

#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

OnlineState &OnlineState::instance()
{
    static OnlineState state;
    return state;
}

void OnlineState::set(bool online)
{
    if (!Pellorin || Pellorin->Online == online)
        return;
    Pellorin->Online = online;
    emit instance().changed(online);
}

bool OnlineState::online() { return Pellorin && Pellorin->Online; }
