// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration tables the configurator keeps besides the live one: creating the
// configuration in memory from a ".kct" file, a ".stf" template or an older ".cct" file, taking
// over a retrieved configuration, and freeing the tables and the change trackers. Every load
// replaces the global only when it succeeded; a failure leaves the previous table as it was and
// answers the reason. A configuration that replaces another takes none of its change marks:
// the change trackers (and their mark files) go with the configuration they marked.
#pragma once

#include <QString>

class TqnDeviceCfg;

namespace ConfigStore {
/// A new table for `path`, loaded and merged with its definition; nullptr with the reason.
TqnDeviceCfg *load(const QString &path, QString *error);
/// ConfigInMemory := the ".kct" table (also used for ".stf" templates).
bool openConfiguration(const QString &path, QString *error);
/// ConfigInMemory := the import of an older ".cct" file (named for the user folder, unsaved).
bool importOlderConfiguration(const QString &path, QString *error);
/// The end of a retrieval: the live configuration is saved as UserFolder + "Retrieved.kct",
/// ConfigInMemory is created anew from that file, FileExtension := ".kct", ConfigFromFile :=
/// false. False with the reason when the file cannot be written or read back (nothing else
/// changes then).
bool adoptRetrieved(TqnDeviceCfg &live, QString *error);
/// Frees ConfigInMemory, LoadFromConfig and SaveToConfig.
void freeConfiguration();
/// Frees the two change trackers (their mark files go with them).
void freeConfigManagers();
} // namespace ConfigStore
