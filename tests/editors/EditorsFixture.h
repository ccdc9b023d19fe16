// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration screens' tests: the network fixture with a simulated device connected at
// address 5 of "COM2:", the editor screens registered, and the configuration in memory
// retrieved from the device when a test asks.
#pragma once

#include "NetworkFixture.h"

#include <QObject>

#include <memory>

class ItemScreen;
class QLineEdit;
class QTreeWidgetItem;
class TFormCfgFiles;
class TqnDeviceDef;

class EditorsFixture : public NetworkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Connects to a simulated device of the model (tag "FV-9").
    void connectTo(const QString &model);
    /// A configuration in memory retrieved from the device without a screen.
    void retrieveIntoMemory();
    SimDevice &sim() { return *bus->devices().first(); }

    /// The configuration files screen, shown, with the item of that caption chosen in its list
    /// (the advanced list when the standard one lacks it); the embedded item screen, or nullptr.
    ItemScreen *openItem(const QString &caption);
    /// The list node of an item caption (either list); nullptr when none.
    QTreeWidgetItem *node(const QString &caption) const;
    /// The value text of a register name in a table.
    static QString tableValue(const TqnDeviceDef *table, const QString &name);
    /// Types a text into a box (replacing its text) and leaves it with Tab.
    static void typeInto(QLineEdit *box, const QString &text);
    /// The configuration files screen's message line.
    QString filesMessage() const;

    QObject window; ///< stands for the main window in the connect sequence
    std::unique_ptr<TFormCfgFiles> files;
};
