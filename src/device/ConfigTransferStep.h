// SPDX-License-Identifier: GPL-2.0-or-later
// One row of a whole-configuration transfer (retrieval from the device or apply to it) and what
// the transfer screens and the command-line tool show of it.
#pragma once

#include <QString>

struct ConfigTransferStep
{
    int row = -1;            ///< row of the table the step handled
    QString name;            ///< register name of the row
    int reg = -1;            ///< register number of the row
    int displayAddress = 0;  ///< display reference number ("Register")
    QString value;           ///< value read or written ("Value"); empty when none
    bool transferred = false; ///< a value was read from or written to the device
    bool skipped = false;    ///< nothing to transfer (read-only row of an apply, unknown type)
    bool failed = false;     ///< the read or write failed, or the row was refused
    bool changed = false;    ///< retrieval: the row holds another value than before (ConfigValueText::sameValue)
    QString previous;        ///< retrieval: the row's value text before the step
    QString notice;          ///< message-line notice for the row (empty: none)
    bool logNotice = false;  ///< the notice also goes to the operations log
    qint64 stepMs = 0;       ///< duration of the step
    int remaining = 0;       ///< "Count": rows - row
    int secondsLeft = 0;     ///< "Estimated time remaining"

    /// Whole seconds left when `rows` rows are transferred, row `row` is the current one and a
    /// step takes `stepMs` ms: (rows - row) x stepMs / 1000, truncated.
    static int secondsRemaining(int rows, int row, qint64 stepMs)
    {
        return static_cast<int>(static_cast<qint64>(rows - row) * stepMs / 1000);
    }
    /// The word the transfer notices use for a type letter: "integer" (I), "word" (W, P),
    /// "floating point" (F), "text" (any other).
    static QString typeWord(QChar letter)
    {
        if (letter == u'I')
            return QStringLiteral("integer");
        if (letter == u'W' || letter == u'P')
            return QStringLiteral("word");
        if (letter == u'F')
            return QStringLiteral("floating point");
        return QStringLiteral("text");
    }
};
