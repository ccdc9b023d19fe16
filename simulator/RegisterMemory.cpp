// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/RegisterMemory.h"

#include "device/TqnDeviceCfg.h"

#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {
// Register numbers are 16-bit, so the word image covers every address from 0 to 65535. Sums such
// as number + words are computed in int, which lets them be compared with this limit without
// wrapping.
constexpr int kAddressSpace = 65536;

// A float value takes two words, high word first as floatToWords lays it out; every other numeric
// type takes one word per value.
int valueWords(const SimRegister &r)
{
    return r.type == u'F' ? 2 : 1;
}
} // namespace

// The whole address space is allocated once and zeroed, so any address can be indexed without a
// bounds check.
RegisterMemory::RegisterMemory()
    : m_words(kAddressSpace, 0)
{
}

// Zeroing every word as well as the indexes means a load after a failed one starts with no stale
// values.
void RegisterMemory::clear()
{
    m_registers.clear();
    m_byName.clear();
    m_byStart.clear();
    std::fill(m_words.begin(), m_words.end(), 0);
}

// Registers that load marks as commands, but only when the definition does not already make them
// writable.
bool RegisterMemory::isCommandRegister(const QString &name)
{
    static const QSet<QString> kNames = {
        QStringLiteral("calibration_reg"), QStringLiteral("NORM_DIG_CMD"), QStringLiteral("NORM_DIG_SP"),
        QStringLiteral("dac_chan1"), QStringLiteral("dac_chan2"), QStringLiteral("remote_cmd"),
        QStringLiteral("sign_start_flg"), QStringLiteral("sign_load_flg"), QStringLiteral("logger_load_flg"),
        QStringLiteral("tlog_load_flg"), QStringLiteral("packet_number"), QStringLiteral("real_time"),
        QStringLiteral("rtc_read_flg"), QStringLiteral("rtc_write_flg"), QStringLiteral("scaler_set_flg"),
        QStringLiteral("rst_total_flg"), QStringLiteral("rst_cycle_flg"), QStringLiteral("rst_travel_flg"),
        QStringLiteral("rst_tlog_buf_flg"), QStringLiteral("AGA8_TBLINDEX"), QStringLiteral("AGA8ARRAY_1")};
    return kNames.contains(name);
}

// Rejects a register with zero words, one that runs past 65535, a duplicate name, or one whose
// words overlap another span. For example, with a two-word register at 100, adding one at 101
// fails because spanAt(101) finds it. The stored indexes are positions in m_registers, which only
// grows until clear().
bool RegisterMemory::addRegister(const SimRegister &reg, const QString &value)
{
    if (reg.words == 0 || reg.number + reg.words > kAddressSpace || m_byName.contains(reg.name))
        return false;
    for (int n = reg.number; n <= reg.last(); ++n) {
        if (spanAt(static_cast<quint16>(n)))
            return false;
    }
    m_registers.append(reg);
    const qsizetype index = m_registers.size() - 1;
    m_byName.insert(reg.name, index);
    m_byStart.insert(reg.number, index);
    if (!value.isEmpty())
        setValueText(m_registers[index], value);
    return true;
}

// Builds the memory from the table one line at a time. The first unusable or clashing line clears
// everything and returns false, so the memory ends up either fully loaded or empty. error may be
// null.
bool RegisterMemory::load(TqnDeviceCfg &table, QString *error)
{
    clear();
    for (int i = 0; i < table.Lines.size(); ++i) {
        const int number = table.GetOffSet(i);
        const QString code = table.GetDataType(i);
        SimRegister r;
        r.name = table.GetNameByIndex(i);
        r.type = TqnDeviceDef::TypeLetter(code);
        if (number < 0 || number >= kAddressSpace || r.name.isEmpty() || r.type.isNull()) {
            if (error)
                *error = QStringLiteral("unusable definition line %1: \"%2\"").arg(i + 1).arg(table.Lines.at(i));
            clear();
            return false;
        }
        // Any other type letter from the table is stored as text ('S').
        if (r.type != u'I' && r.type != u'W' && r.type != u'P' && r.type != u'F')
            r.type = u'S';
        r.number = static_cast<quint16>(number);
        const int size = TqnDeviceDef::RegisterCount(code);
        // An F register takes at least 2 words and an S register at least 1. I, W and P always
        // take exactly one word, whatever the table says: an F line of size 6 holds three floats,
        // while a W line of size 4 still takes a single word.
        r.words = static_cast<quint16>(r.type == u'F' ? std::max(2, size) : r.type == u'S' ? std::max(1, size) : 1);
        r.writable = TqnDeviceDef::IsWritable(code);
        r.command = !r.writable && isCommandRegister(r.name);
        r.description = table.GetDescription(i);
        // Only writable numeric registers get a range; ParseRange's result tells whether one was
        // found.
        if (r.writable && r.isNumber())
            r.hasRange = TqnDeviceDef::ParseRange(table.GetRange(i), r.low, r.high);
        if (!addRegister(r, table.GetValue(i))) {
            // Looks for the register it collided with so it can be named. If there is none, the
            // failure came from a duplicate name or from running past the address space.
            if (error) {
                const SimRegister *other = nullptr;
                for (int n = r.number; n <= r.last() && !other; ++n)
                    other = spanAt(static_cast<quint16>(n));
                *error = other ? QStringLiteral("register %1 (%2) overlaps %3 (%4)")
                                     .arg(r.number).arg(r.name).arg(other->number).arg(other->name)
                               : QStringLiteral("register %1 (%2) is listed twice or does not fit")
                                     .arg(r.number).arg(r.name);
            }
            clear();
            return false;
        }
    }
    return true;
}

const SimRegister *RegisterMemory::find(const QString &name) const
{
    const auto it = m_byName.constFind(name);
    return it == m_byName.cend() ? nullptr : &m_registers.at(*it);
}

// m_byStart is ordered by start number. upperBound finds the first register that starts after
// number, and since spans never overlap, the one before it is the only register that can contain
// number. With a register at 100 whose last() is 101 and another at 110, number 101 steps back to
// 100 and is found there, while 105 gives null.
const SimRegister *RegisterMemory::spanAt(quint16 number) const
{
    auto it = m_byStart.upperBound(number);
    if (it == m_byStart.cbegin())
        return nullptr;
    --it;
    const SimRegister &r = m_registers.at(*it);
    return number <= r.last() ? &r : nullptr;
}

// The first word supplies the upper 16 bits of the float's bit pattern and the second word the
// lower 16 bits. memcpy reinterprets the bits without any numeric conversion.
float RegisterMemory::wordsToFloat(quint16 high, quint16 low)
{
    const quint32 bits = (quint32(high) << 16) | low;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void RegisterMemory::floatToWords(float value, quint16 &high, quint16 &low)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    high = static_cast<quint16>(bits >> 16);
    low = static_cast<quint16>(bits & 0xFFFF);
}

double RegisterMemory::number(const QString &name, double fallback) const
{
    const SimRegister *r = find(name);
    if (!r || !r->isNumber())
        return fallback;
    const quint16 w = m_words[r->number];
    switch (r->type.unicode()) {
    case 'I':
        return static_cast<qint16>(w);
    case 'F':
        return wordsToFloat(w, m_words[r->number + 1]);
    default:
        return w;
    }
}

bool RegisterMemory::setNumber(const QString &name, double value)
{
    const SimRegister *r = find(name);
    if (!r || !r->isNumber() || std::isnan(value))
        return false;
    if (r->type == u'F') {
        quint16 hi, lo;
        floatToWords(static_cast<float>(value), hi, lo);
        m_words[r->number] = hi;
        m_words[r->number + 1] = lo;
    } else if (r->type == u'I') {
        m_words[r->number] = static_cast<quint16>(static_cast<qint16>(std::clamp(std::round(value), -32768.0, 32767.0)));
    } else {
        m_words[r->number] = static_cast<quint16>(std::clamp(std::round(value), 0.0, 65535.0));
    }
    return true;
}

// Text is stored two characters per word, high byte first. Trailing spaces and NULs are stripped,
// so "AB" written to two words is read back as "AB" and not as "AB  ".
QString RegisterMemory::text(const QString &name) const
{
    const SimRegister *r = find(name);
    if (!r || r->isNumber())
        return {};
    QByteArray bytes;
    for (int i = 0; i < r->words; ++i) {
        const quint16 w = m_words[r->number + i];
        bytes.append(static_cast<char>(w >> 8));
        bytes.append(static_cast<char>(w & 0xFF));
    }
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0'))
        bytes.chop(1);
    return QString::fromLatin1(bytes);
}

// The text is converted to Latin-1, cut to two bytes per word and padded with spaces. For example,
// "ABCDEFGH" in a three-word register stores "ABCDEF".
bool RegisterMemory::setText(const QString &name, const QString &value)
{
    const SimRegister *r = find(name);
    if (!r || r->isNumber())
        return false;
    QByteArray bytes = value.toLatin1().left(r->words * 2);
    bytes = bytes.leftJustified(r->words * 2, ' ');
    for (int i = 0; i < r->words; ++i)
        m_words[r->number + i] = static_cast<quint16>((quint8(bytes[2 * i]) << 8) | quint8(bytes[2 * i + 1]));
    return true;
}

// A float register lists every float in its span, separated by commas and given to 7 significant
// digits, which is the form setValueText accepts back.
QString RegisterMemory::valueText(const SimRegister &reg) const
{
    if (!reg.isNumber())
        return text(reg.name);
    if (reg.type == u'F') {
        QStringList parts;
        for (int i = 0; i + 1 < reg.words; i += 2)
            parts.append(QString::number(wordsToFloat(m_words[reg.number + i], m_words[reg.number + i + 1]), 'g', 7));
        return parts.join(u',');
    }
    return QString::number(number(reg.name));
}

// Writes at most as many floats as fit in the span. Extra values are ignored, and with fewer
// values the later words keep their contents.
bool RegisterMemory::setFloats(const QString &name, const float *values, int count)
{
    const SimRegister *r = find(name);
    if (!r || r->type != u'F')
        return false;
    for (int i = 0; i < count && 2 * i + 1 < r->words; ++i) {
        quint16 high = 0, low = 0;
        floatToWords(values[i], high, low);
        setWord(static_cast<quint16>(r->number + 2 * i), high);
        setWord(static_cast<quint16>(r->number + 2 * i + 1), low);
    }
    return true;
}

// Checks the number of values, then parses every part before writing anything, so a rejected value
// leaves memory untouched. A four-word F register holds two floats, so "1,2,3" is refused.
bool RegisterMemory::setValueText(const SimRegister &reg, const QString &value, QString *error)
{
    if (!reg.isNumber())
        return setText(reg.name, value);
    const QStringList parts = reg.type == u'F' ? value.split(u',') : QStringList{value};
    if (parts.size() > reg.words / valueWords(reg)) {
        if (error)
            *error = QStringLiteral("%1 holds %2 value(s)").arg(reg.name).arg(reg.words / valueWords(reg));
        return false;
    }
    QList<double> numbers;
    for (const QString &p : parts) {
        bool ok = false;
        const double d = p.trimmed().toDouble(&ok);
        if (!ok || std::isnan(d)) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a number").arg(p.trimmed());
            return false;
        }
        numbers.append(d);
    }
    if (reg.type == u'F') {
        for (int i = 0; i < numbers.size(); ++i) {
            quint16 hi, lo;
            floatToWords(static_cast<float>(numbers[i]), hi, lo);
            m_words[reg.number + 2 * i] = hi;
            m_words[reg.number + 2 * i + 1] = lo;
        }
        return true;
    }
    // A non-float number goes through setNumber, which rounds and clamps it to the register's
    // type.
    return setNumber(reg.name, numbers.first());
}

// A read is accepted when every address from start to start+count-1 lies in some register's span.
// Spans may be read only in part, even half a float. For example, with a two-word register at 100
// and a register at 102, reading 100 to 102 is accepted, but reading 100 to 103 fails if 103
// belongs to no register.
RegisterMemory::Check RegisterMemory::checkRead(quint16 start, quint16 count) const
{
    if (count == 0 || start + count > kAddressSpace)
        return Check::BadAddress;
    int n = start;
    const int end = start + count;
    while (n < end) {
        const SimRegister *r = spanAt(static_cast<quint16>(n));
        if (!r)
            return Check::BadAddress;
        n = r->last() + 1;
    }
    return Check::Ok;
}

RegisterMemory::Check RegisterMemory::checkWrite(quint16 start, const QList<quint16> &words) const
{
    const int count = static_cast<int>(words.size());
    if (count == 0 || start + count > kAddressSpace)
        return Check::BadAddress;
    const int end = start + count;
    // Addresses first: a request that reaches outside every span is an address fault even when
    // it also carries a bad value.
    for (int n = start; n < end;) {
        const SimRegister *r = spanAt(static_cast<quint16>(n));
        if (!r)
            return Check::BadAddress;
        // The part of a float register that a write touches must begin at an even offset and end
        // at an odd one, so no float is split. For a four-word register at 200, writing 201 to 202
        // is refused.
        if (r->type == u'F') {
            const int from = std::max<int>(n, r->number);
            const int to = std::min<int>(end - 1, r->last());
            if ((from - r->number) % 2 != 0 || (to - r->number) % 2 != 1)
                return Check::BadAddress;
        }
        n = r->last() + 1;
    }
    // The first pass has already shown that every n here falls in a span, so spanAt never returns
    // null. Each float written whole is checked to be finite and within range. For other numeric
    // types, the one word is checked against the range, and text gets no value check.
    for (int n = start; n < end;) {
        const SimRegister *r = spanAt(static_cast<quint16>(n));
        if (!r->acceptsWrites())
            return Check::BadValue;
        const int to = std::min<int>(end - 1, r->last());
        if (r->type == u'F') {
            for (int k = n; k < to; k += 2) {
                const float f = wordsToFloat(words[k - start], words[k - start + 1]);
                if (!std::isfinite(f))
                    return Check::BadValue;
                // compared in single precision: the configurator sends the range ends as singles
                if (r->hasRange && (f < static_cast<float>(r->low) || f > static_cast<float>(r->high)))
                    return Check::BadValue;
            }
        } else if (r->isNumber() && r->hasRange) {
            const quint16 w = words[n - start];
            const double v = r->type == u'I' ? double(static_cast<qint16>(w)) : double(w);
            if (v < r->low || v > r->high)
                return Check::BadValue;
        }
        n = to + 1;
    }
    return Check::Ok;
}

// Stores the words as given, with no span, type or range check; those checks are in checkWrite.
// Words that would fall past 65535 are dropped.
void RegisterMemory::write(quint16 start, const QList<quint16> &words)
{
    for (qsizetype i = 0; i < words.size() && start + i < kAddressSpace; ++i)
        m_words[start + i] = words[i];
}
