// SPDX-License-Identifier: GPL-2.0-or-later
// Rules of the two tuning screens that need no widgets: the step sizes of the command box, the
// command and setpoint codes, the proportional band shown as a gain, the positioner gain presets
// by actuator size and the letters of the rotary switches.
#pragma once

#include <QString>
#include <QStringList>

class QLocale;

namespace TuningRules {

// Command box -----------------------------------------------------------------------------------

/// "0.1", "1", "5", "10", "25", "100".
const QStringList &stepSizes();
/// The step the list shows at `index`; 0 for an index outside the list.
double stepOf(int index);
/// The step a list text gives (0 when it cannot be read).
double stepOfText(const QString &text);

/// The code of the command box. Manual: (v + 12.5) x 80. Setpoint: the value taken as a
/// percentage of the box range from its low end. Not limited.
int boxCode(bool manual, double value, double min, double max);
/// The code as the Enter key writes it: taken as an unsigned 16-bit number, at most 9999.
quint16 enterCode(int code);

// Proportional band -----------------------------------------------------------------------------

/// "PROP_GAIN" as the screen holds it: a read 0 counts as 1.
int bandInMemory(int propGain);
/// Gain shown for a band: 100 / band.
double gainOfBand(int band);
/// Band for a gain entered: 100 / gain, truncated to a whole number (gain 3 gives 33), within the
/// device's 1 to 9999.
int bandOfGain(double gain);

// Positioner gains ------------------------------------------------------------------------------

struct Gains
{
    int basic = 0;  // "GAIN_BASIC", proportional
    int stat = 0;   // "GAIN_STATIC"
    int error = 0;  // "GAIN_ERROR"
    bool operator==(const Gains &) const = default;
};

/// Fourteen actuator size designations followed by "Custom" (index 14).
const QStringList &actuatorSizes();
constexpr int kCustomSize = 14;
/// The preset of a size (indexes 0, 1, 2 and 5 have one).
bool preset(int sizeIndex, Gains &gains);
/// The first size whose preset equals the gains, in the order 0, 1, 2, 5; kCustomSize if none.
int sizeOfGains(const Gains &gains);

// Rotary switches -------------------------------------------------------------------------------

/// Letter at switch position 0..7: "E", "F", "G", "H", "A", "B", "C", "D".
QString switchLetter(int position);
/// Register value of a switch position (p + 4 for p < 4, else p - 4).
int switchValue(int position);
/// Switch position of a register value 0..7 ("A" .. "H").
int switchPosition(int value);

/// Positioner command code of the "Command" box (v + 12.5) x 80.
int positionerCode(double value);

// Typed values ----------------------------------------------------------------------------------

/// The text of a field without its prefix and suffix.
QString bareNumber(const QString &text, const QString &prefix, const QString &suffix);
/// A number typed into a field limited to [min, max] and lying beyond a limit ("150" in a field
/// of -10 to 110): true, with the limit it becomes in `limited`. False for text that is no
/// number in `locale` and for numbers within the limits.
bool beyondLimit(const QString &typed, const QLocale &locale, double min, double max, double &limited);
/// Whether typed text may still become a number beyond a limit: a lone sign ("-" in a field
/// that starts at 0, on the way to "-5") or a number beyond a limit.
bool mayGoBeyondLimit(const QString &typed, const QLocale &locale, double min, double max);

} // namespace TuningRules
