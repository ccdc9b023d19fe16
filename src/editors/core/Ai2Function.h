// SPDX-License-Identifier: GPL-2.0-or-later
// The function of analog input 2, which no register holds: the input feeds the flow
// calculation when one of the eight flow input pointers holds the register number of its
// scaled value ("units_aux"), and the first such pointer tells which flow variable it stands
// for; otherwise it feeds the PID controller. The pointers are in the order of the variable
// list: pressure drop, temperature, upstream pressure, downstream pressure, specific gravity,
// molecular weight, liquid scaler, gas scaler.
#pragma once

#include <QList>
#include <QStringList>

namespace Ai2Function {
/// The eight pointer register names, in variable order.
const QStringList &pointerNames();
/// The variable list's captions, in the same order.
const QStringList &variableCaptions();
/// The variable whose pointer holds `target` first; -1 when none does (PID input).
int variableOf(const QList<int> &pointers, int target);
/// Every pointer that holds `target` points at no register (-1).
void release(QList<int> &pointers, int target);
/// release(), then the variable's pointer holds `target` (nothing more for a variable out of range).
void choose(QList<int> &pointers, int target, int variable);
} // namespace Ai2Function
