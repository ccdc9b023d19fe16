// SPDX-License-Identifier: GPL-2.0-or-later
// Renaming the connected device: its tag register, its entry in the network tree, its data
// folder below the user folder (named after the tag, made safe as one path component) and the
// live configuration's tag. Either every step is done or none: the folder's new name is checked
// first, and a step that fails undoes the steps before it (the old tag written back, the folder
// renamed back), so neither the device, the tree nor the folder is left half-renamed.
#pragma once

#include <QString>

#include <functional>

namespace TagRename {
/// Writes a tag to the device's tag register; false when the device did not take it.
using TagWriter = std::function<bool(const QString &tag)>;

/// Whether a tag differs from the live configuration's (only then is there anything to do).
bool isChange(const QString &newTag);
/// The device's data folder for a tag: user folder + the tag's safe folder name.
QString folderOf(const QString &tag);
/// Renames the connected device (see the header). False with the reason in `error`.
bool rename(const QString &newTag, const TagWriter &writeTag, QString *error);
} // namespace TagRename
