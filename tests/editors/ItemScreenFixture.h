// SPDX-License-Identifier: GPL-2.0-or-later
// Item screens embedded in the configuration files screen, offscreen, against the simulated
// valve in-process (or on a configuration opened from a file): connecting and retrieving the
// device's configuration, opening an item by its caption, and driving boxes and lists as a
// user does.
#pragma once

#include "NetworkFixture.h"

#include "editors/TFormCfgFiles.h"

#include <QString>

#include <memory>

class ItemScreen;
class QComboBox;
class QLineEdit;
class QTreeWidgetItem;
class SimDevice;
class TqnDeviceDef;

class ItemScreenFixture : public NetworkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Connects to a simulated device of the model at address 5 and takes its configuration
    /// into memory (as a retrieval does).
    void connectTo(const QString &model);
    /// Opens a standard template as the configuration in memory, without a device.
    void openTemplate(const QString &fileName);
    SimDevice &sim();
    /// The configuration files screen, shown, with the item of that caption chosen (from the
    /// standard or the advanced list); nullptr when the item is not listed.
    ItemScreen *open(const QString &caption);
    /// The list node of an item caption; nullptr when neither list has it.
    QTreeWidgetItem *node(const QString &caption) const;
    QString filesMessage() const;

    static QString tableValue(const TqnDeviceDef *table, const QString &name);
    static void setTableValue(TqnDeviceDef *table, const QString &name, const QString &value);
    /// Types a text into a box and leaves it with Tab.
    static void typeInto(QLineEdit *box, const QString &text);
    /// Opens the list with a click and clicks the entry of that text.
    static bool choose(QComboBox *list, const QString &entry);

    QObject window;
    std::unique_ptr<TFormCfgFiles> files;
};
