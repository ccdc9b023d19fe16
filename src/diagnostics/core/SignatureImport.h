// SPDX-License-Identifier: GPL-2.0-or-later
// Conversion of an older ".sig" signature into the current ".ana" format, written beside it.
// The target keeps the whole base name: only the last extension is replaced by ".ana"
// ("Test FV.101 run.sig" -> "Test FV.101 run.ana"), so two different files never meet in one
// target. Loading completes each old point with balance and thrust.
#pragma once

#include <QString>

class SignatureImport
{
public:
    /// The ".ana" path that the import of `sigPath` writes.
    static QString targetPath(const QString &sigPath);
    /// Loads `sigPath` and saves it as `target`; false with the reason in `error`.
    static bool convert(const QString &sigPath, const QString &target, QString *error = nullptr);
};
