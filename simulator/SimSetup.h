// SPDX-License-Identifier: GPL-2.0-or-later
// Builds a simulated bus from the command line's device list and an installation tree (its
// Bin folder: versions.txt there, the definitions and standard templates beside it).
#pragma once

#include "simulator/SimBus.h"

#include <QString>
#include <QStringList>

#include <memory>

class SimSetup
{
public:
    /// The installation's Bin folder: `requested` when given; else the working folder when it
    /// holds versions.txt; else `programFolder`.
    static QString findBinFolder(const QString &requested, const QString &programFolder);

    /// The first version of `supported` (in its order) for which the definitions folder holds
    /// "<model> <version>r"; empty when none.
    static QString defaultVersion(const QString &model, const QString &definitionsFolder, const QStringList &supported);

    /// Loads every device into a new bus with the given framing and seed. Nullptr with a
    /// one-line reason in `error` when the tree or a model cannot be loaded.
    static std::unique_ptr<SimBus> buildBus(const QList<SimDeviceSetup> &devices, SimFraming framing,
                                            const QString &binFolder, quint32 seed, QString &error);
};
