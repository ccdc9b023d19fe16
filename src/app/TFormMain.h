// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's main window. Its creation builds the global objects in a fixed order and
// its destruction frees them in a fixed order; both sequences live in createGlobalObjects() and
// freeGlobalObjects() so that every subsystem's objects slot into one place.
#pragma once

#include <QMainWindow>

class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    /// Names of the steps in the order they ran (creation, then destruction), for diagnostics.
    static QStringList &lifecycleTrace();

private:
    void createGlobalObjects();
    void freeGlobalObjects();
};
