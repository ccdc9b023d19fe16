// SPDX-License-Identifier: GPL-2.0-or-later
// Item screens embedded in the configuration files screen, offscreen, against the simulated
// valve in-process (or on a configuration opened from a file): connecting and retrieving the
// device's configuration, opening an item by its caption, and driving boxes and lists as a
// user does.
#pragma once

#include "EditorsFixture.h"

#include "editors/TFormCfgFiles.h"

#include <QString>

class QComboBox;

class ItemScreenFixture : public EditorsFixture
{
protected:
    /// Connects to a simulated device of the model at address 5 and takes its configuration
    /// into memory (as a retrieval does).
    void connectTo(const QString &model);
    /// Opens a standard template as the configuration in memory, without a device.
    void openTemplate(const QString &fileName);
    /// The configuration files screen, shown, with the item of that caption chosen (from the
    /// standard or the advanced list); nullptr when the item is not listed.
    ItemScreen *open(const QString &caption) { return openItem(caption); }

    static void setTableValue(TqnDeviceDef *table, const QString &name, const QString &value);
    /// Opens the list with a click and clicks the entry of that text.
    static bool choose(QComboBox *list, const QString &entry);
};
