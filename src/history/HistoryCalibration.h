// SPDX-License-Identifier: GPL-2.0-or-later
// How the valve history tells a calibration: the calibration's name from the form that
// recorded it ("FormActCal" is the actuator calibration), each constant with its value before
// and after and whether the calibration changed it, and the one-line summary of the timeline
// ("Actuator calibration: 4 constants changed, 3 unchanged").
// Values compare as the program compares single-precision values everywhere: numbers by value
// in single precision ("25.3" and "25.2999992370605" are the same), anything else (calibration
// dates) as trimmed text. Shown values are the shortest single-precision text in the locale's
// form; whole numbers and texts as stored.
#pragma once

#include "history/HistoryEntry.h"

#include <QList>
#include <QLocale>
#include <QString>

class HistoryCalibration
{
public:
    enum class Change {
        Changed,
        Unchanged,
        Unknown, ///< the value before was not read
    };

    struct Constant
    {
        QString name;
        QString before; ///< empty when not known
        QString after;
        Change change = Change::Unknown;
    };

    /// The calibration a form records ("Actuator calibration"); `form` itself when not known.
    static QString title(const QString &form);
    /// The event's constants, in the order recorded.
    static QList<Constant> constants(const QList<HistoryChangeEntry> &changes);
    static Change compare(bool beforeKnown, const QString &before, const QString &after);
    /// "Actuator calibration: 4 constants changed, 3 unchanged" ("no constant changed"; the
    /// unchanged and unknown parts when there are any); the title alone without constants.
    static QString summary(const QString &form, const QList<Constant> &constants);
    /// A stored value as a screen shows it.
    static QString display(const QString &value, const QLocale &locale = QLocale());
};
