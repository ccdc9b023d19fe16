// SPDX-License-Identifier: GPL-2.0-or-later
// The register memory of one simulated device: the spans of its definition (number, name, type,
// access, range) and the 16-bit words behind them, filled from the model's standard template.
//
// It is built from a merged TqnDeviceCfg table, so the simulator has exactly the layout, types
// and ranges the configurator expects. Writes are checked as the device checks them:
//  - every register of a request must lie inside a value's span (else exception 2), a float
//    must be written whole (a write that splits one is exception 2 too);
//  - a register the definition marks read-only takes writes only when it is one of the device's
//    command, flag and handshake registers (isCommandRegister); a write to any other read-only
//    register - a measured value, a status word, an identity text - is exception 3;
//  - a writable number outside its range text ("low to high") is exception 3.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <vector>

class TqnDeviceCfg;

struct SimRegister
{
    QString name;
    quint16 number = 0;
    quint16 words = 1;       ///< registers the value occupies
    QChar type;              ///< I, W, P, F or S
    bool writable = false;   ///< "RW" in the definition
    bool command = false;    ///< read-only in the definition, yet the device takes writes
    bool hasRange = false;   ///< a writable number with a parsable range
    double low = 0;
    double high = 0;
    QString description;

    bool isNumber() const { return type != u'S'; }
    bool acceptsWrites() const { return writable || command; }
    quint16 last() const { return static_cast<quint16>(number + words - 1); }
};

class RegisterMemory
{
public:
    enum class Check { Ok, BadAddress, BadValue };

    RegisterMemory();

    /// Rebuilds the memory from a merged table (register, value, name, type, range,
    /// description). False with the reason in `error` when two values overlap or a line is
    /// unusable; the memory is then empty.
    bool load(TqnDeviceCfg &table, QString *error = nullptr);
    /// Adds one register with its initial value text (tests build small maps this way). False
    /// when it overlaps a register already there.
    bool addRegister(const SimRegister &reg, const QString &value = {});
    void clear();

    /// Read-only registers the device nevertheless takes writes to: commands
    /// (calibration_reg, NORM_DIG_CMD, NORM_DIG_SP, dac_chan1/2, remote_cmd), the signature and
    /// logger handshake (sign_start_flg, the load flags, packet_number), the clock (real_time,
    /// rtc flags), reset and scaler flags, and the AGA8 table download.
    static bool isCommandRegister(const QString &name);

    const QList<SimRegister> &registers() const { return m_registers; }
    /// The register with this name (letter case significant); nullptr when absent.
    const SimRegister *find(const QString &name) const;
    /// The register whose span holds `number`; nullptr in a gap.
    const SimRegister *spanAt(quint16 number) const;

    quint16 word(quint16 reg) const { return m_words[reg]; }
    void setWord(quint16 reg, quint16 value) { m_words[reg] = value; }

    /// Value of a numeric register (I signed, W/P unsigned, F the first float); `fallback`
    /// when the name is absent or a text.
    double number(const QString &name, double fallback = 0) const;
    /// Stores a number (16-bit values rounded and clamped to their type); false when absent.
    bool setNumber(const QString &name, double value);
    /// Text of a text register, trailing blanks and NULs removed.
    QString text(const QString &name) const;
    /// Stores a text, cut or padded with blanks to the register size; false when absent.
    bool setText(const QString &name, const QString &value);

    /// Stores floats from the start of a float register (an array takes as many as it holds,
    /// the rest are dropped); false when the name is absent or not a float.
    bool setFloats(const QString &name, const float *values, int count);

    /// The value as the control commands print it ("%g" numbers, arrays comma-separated).
    QString valueText(const SimRegister &reg) const;
    /// Stores a value given as text (numbers, or comma-separated floats for an array); false
    /// with the reason when it does not parse. No range check: this is the user's own hand.
    bool setValueText(const SimRegister &reg, const QString &value, QString *error = nullptr);

    /// Checks a read of `count` registers from `start`.
    Check checkRead(quint16 start, quint16 count) const;
    /// Checks a write of `words` from `start` as described above.
    Check checkWrite(quint16 start, const QList<quint16> &words) const;
    /// Stores the words (no checks).
    void write(quint16 start, const QList<quint16> &words);

    static float wordsToFloat(quint16 high, quint16 low);
    static void floatToWords(float value, quint16 &high, quint16 &low);

private:
    QList<SimRegister> m_registers;
    QHash<QString, qsizetype> m_byName;
    QMap<quint16, qsizetype> m_byStart;
    std::vector<quint16> m_words;
};
