// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/core/Ai2Function.h"

const QStringList &Ai2Function::pointerNames()
{
    // The list is built on the first call and returned by reference; its index is the variable
    // index, matching variableCaptions() entry for entry.
    static const QStringList names = {
        QStringLiteral("FLW_ptr_dPvlv"), QStringLiteral("FLW_ptr_Tpro"), QStringLiteral("FLW_ptr_P1vlv"),
        QStringLiteral("FLW_ptr_P2vlv"), QStringLiteral("FLW_ptr_gf"),   QStringLiteral("FLW_ptr_M"),
        QStringLiteral("FLW_ptr_FFq"),   QStringLiteral("FLW_ptr_FFw")};
    return names;
}

const QStringList &Ai2Function::variableCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Pressure drop"),    QStringLiteral("Temperature"),      QStringLiteral("Upstream pressure"),
        QStringLiteral("Downstream pressure"), QStringLiteral("Specific gravity"), QStringLiteral("Molecular weight"),
        QStringLiteral("Liquid scaler"),    QStringLiteral("Gas scaler")};
    return captions;
}

int Ai2Function::variableOf(const QList<int> &pointers, int target)
{
    // Released pointers hold -1, so without this check a negative target would match the first
    // released pointer instead of giving "PID input".
    if (target < 0)
        return -1;
    // indexOf returns the first match, so a target held at indexes 2 and 5 gives 2 (upstream
    // pressure).
    return static_cast<int>(pointers.indexOf(target));
}

void Ai2Function::release(QList<int> &pointers, int target)
{
    for (int &p : pointers) {
        if (p == target)
            p = -1;
    }
}

void Ai2Function::choose(QList<int> &pointers, int target, int variable)
{
    // Releasing first leaves at most one pointer holding the target; a variable of -1 only
    // releases it, which hands the input back to the PID controller.
    release(pointers, target);
    if (variable >= 0 && variable < pointers.size())
        pointers[variable] = target;
}
