// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's own process-wide objects, created and freed by the main window in its
// fixed order (with the foundation's in foundation/Globals.h). A null pointer means the object
// does not exist (yet).
#pragma once

#include <QStringList>

class TqnSecurity;
class DeviceSession;

extern TqnSecurity *Security;
/// Names of the fluids changed since the fluid table was last saved, kept sorted.
extern QStringList *ChangedFluids;
/// The device side of the command flow (kernel queue, live configuration, port, tables).
extern DeviceSession *Session;

/// Inserts a fluid name into ChangedFluids keeping it sorted and free of duplicates.
void AddChangedFluid(const QString &name);
