// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's globals in a temporary installation with a simulated Nemorak 3 on an
// in-process link, connected as the connection screen connects; the configuration in memory a
// copy of the live configuration; the list of changed fluids. Every register write the device
// receives is recorded by name, in order.
#pragma once

#include "NetworkFixture.h"

#include <QStringList>

#include <functional>

class QLineEdit;
class QWidget;

class FluidsFixture : public NetworkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Connects to a simulated device of the model at address 1.
    void connectDevice(const QString &model = QStringLiteral("Nemorak 3"));
    SimDevice &sim() { return *bus->device(1); }
    /// Names of the registers written, in order (one entry per write request).
    QStringList writes;
    /// Called with each request the device receives (function code, first register, its name).
    std::function<void(int function, int reg, const QString &name, const QByteArray &frame)> onRequest;

    /// Runs `action` on the next modal dialog that opens (a message box, a picker) and waits.
    static void onNextModal(const std::function<void(QWidget *)> &action);
    /// Clicks the message box button with this text on the next modal message box; answers
    /// the box's text through `text` when given.
    static void answerNextMessageBox(const QString &button, QString *text = nullptr);
    /// Answers the next message boxes one after another with these buttons; their texts are
    /// appended to `texts`.
    static void answerMessageBoxes(const QStringList &buttons, QStringList *texts);
    /// Replaces a box's text by typing, then presses Return.
    static void typeInto(QLineEdit *box, const QString &text);
};
