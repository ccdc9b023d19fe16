// SPDX-License-Identifier: GPL-2.0-or-later
// The commands every configuration screen offers: Apply, Retrieve, Save To, Load From and
// Help. Apply and Retrieve only while a device is connected. After an Apply the screen tells
// the configuration files screen around it (if any) that the device configuration changed; a
// value the screen changes in the configuration in memory marks its item there.
#pragma once

#include "foundation/widgets/ItemChangeNotice.h"

#include <QWidget>

class QPushButton;
class TqnDeviceDef;

class ItemCommandBar : public QWidget
{
    Q_OBJECT
public:
    explicit ItemCommandBar(QWidget *parent = nullptr);

    QPushButton *applyButton() const { return m_apply; }
    QPushButton *retrieveButton() const { return m_retrieve; }
    QPushButton *saveToButton() const { return m_saveTo; }
    QPushButton *loadFromButton() const { return m_loadFrom; }
    QPushButton *helpButton() const { return m_help; }

    /// Apply and Retrieve follow the connection; `applyAllowed` can hold Apply off besides.
    void setOnline(bool online, bool applyAllowed = true);

    /// Posts SaveFile to the configuration files screen ("FormCfgFiles") that holds `screen`.
    static void configurationChanged(QWidget *screen);

    /// Stores `settings` (FluidSettings, Aga8Settings) into `table`. When that changed what the
    /// table holds, the configuration files screen hosting `screen` hears of it (ItemChanged) and
    /// marks the item as changed but not saved.
    template <class Settings> static void storeToConfig(QWidget *screen, const Settings &settings, TqnDeviceDef *table)
    {
        Settings before;
        before.load(table);
        settings.store(table);
        Settings after;
        after.load(table);
        if (!(after == before))
            ItemChangeNotice::raise(screen);
    }

signals:
    void applyClicked();
    void retrieveClicked();
    void saveToClicked();
    void loadFromClicked();
    void helpClicked();

private:
    QPushButton *m_apply;
    QPushButton *m_retrieve;
    QPushButton *m_saveTo;
    QPushButton *m_loadFrom;
    QPushButton *m_help;
};
