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
    instance().m_responding = true;
    emit instance().changed(available());
}

bool OnlineState::online() { return Pellorin && Pellorin->Online; }

void OnlineState::setResponding(bool responding)
{
    OnlineState &state = instance();
    if (state.m_responding == responding)
        return;
    state.m_responding = responding;
    if (online())
        emit state.changed(available());
}

bool OnlineState::available() { return online() && instance().m_responding; }

QString OnlineState::unavailableReason()
{
    if (!online())
        return QStringLiteral("No device is connected.");
    if (!instance().m_responding)
        return QStringLiteral("The device does not answer (NO RESPONSE).");
    return {};
}
