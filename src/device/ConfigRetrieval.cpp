// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigRetrieval.h"

#include "comms/TqnModbusPort.h"
#include "device/ConfigValueText.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"

#include <bit>
#include <cmath>

namespace {
// The register whose low version values step raises to "00.21".
const QString kVersionName = QStringLiteral("VER_NUM");

// The letters step reads; any other letter is skipped and also ends a fast run.
bool isReadable(QChar letter)
{
    return letter == u'I' || letter == u'W' || letter == u'P' || letter == u'F' || letter == u'S';
}

/// A float as the port answers it: a NaN is taken as 1.0.
double floatFromBits(quint32 bits)
{
    const float f = std::bit_cast<float>(bits);
    // The 32-bit pattern is taken as a float; a NaN becomes 1.0 rather than a stored "nan".
    return std::isnan(f) ? 1.0 : static_cast<double>(f);
}
} // namespace

// The row count is fixed at construction from the live lines.
ConfigRetrieval::ConfigRetrieval(TqnDeviceCfg &live, bool fast)
    : m_live(live), m_fast(fast), m_rows(static_cast<int>(live.Lines.size()))
{
}

QString ConfigRetrieval::textFromWords(const QList<quint16> &words)
{
    // Each word gives two bytes, high first: 0x4142 yields 0x41 then 0x42.
    QByteArray bytes;
    bytes.reserve(2 * words.size());
    for (quint16 w : words) {
        bytes.append(static_cast<char>(w >> 8));
        bytes.append(static_cast<char>(w & 0xFF));
    }
    const QString text = TextFile::decode(bytes);
    qsizetype first = 0;
    qsizetype last = text.size();
    // Everything at or below 0x20 is trimmed, which covers NUL padding as well as blanks;
    // characters inside are kept.
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

// Text is set even when the read fails; step then discards it.
bool ConfigRetrieval::readSingle(const QString &name, QChar letter, QString &text)
{
    bool ok = false;
    if (letter == u'I') {
        TqnInteger r(nullptr, 0, TqnRegister::kDirect, name);
        ok = r.Read();
        text = QString::number(r.Value);
    } else if (letter == u'W' || letter == u'P') {
        TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
        ok = r.Read();
        text = QString::number(r.Value);
    } else if (letter == u'F') {
        TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
        ok = r.Read();
        text = ConfigValueText::fromFloat(r.Value);
    } else {
        TqnString r(nullptr, 0, TqnRegister::kDirect, name);
        ok = r.Read();
        text = r.Value;
    }
    return ok;
}

// The run grows from `first` while each row is readable, has a positive register count and a
// non-negative register, starts exactly where the previous row ended, and keeps the total within
// 125. Rows at registers 100 (2 words) and 102 (1 word) followed by one at 104 give a run of two
// rows and three registers.
void ConfigRetrieval::planRun(int first)
{
    m_runWords.clear();
    // Until a run of two or more rows is found, no row counts as covered, so step reads the row
    // singly and plans again at the next row.
    m_runEndRow = first - 1;
    int registers = 0;
    int next = -1;
    int last = first - 1;
    const int firstRegister = m_live.GetOffSet(first);
    for (int r = first; r < m_rows; ++r) {
        const QString code = m_live.GetDataType(r);
        const int count = TqnDeviceDef::RegisterCount(code);
        const int reg = m_live.GetOffSet(r);
        if (!isReadable(TqnDeviceDef::TypeLetter(code)) || count <= 0 || reg < 0)
            break;
        if (r > first && reg != next)
            break;
        if (registers + count > kMaxRunRegisters)
            break;
        registers += count;
        next = reg + count;
        last = r;
    }
    // Also reached when the first row itself ends the run (last stays first - 1).
    if (last <= first)
        return; // a run of one row is read as a single row
    m_runEndRow = last;
    TqnModbusPort *port = TqnRegister::port();
    QList<quint16> words;
    // Counted before sending, so runRequests includes the requests that runFallbacks also counts.
    ++m_runRequests;
    if (!port || !port->ReadRegisters(firstRegister, registers, words)) {
        // m_runEndRow already covers the run while m_runWords stays empty, so step reads each row
        // singly and does not plan again until after the run.
        ++m_runFallbacks; // the rows of the run are read one by one
        return;
    }
    // Keyed by register number so valueFromRun can gather a row's words by its register.
    for (int i = 0; i < words.size(); ++i)
        m_runWords.insert(firstRegister + i, words.at(i));
}

bool ConfigRetrieval::valueFromRun(int row, QChar letter, QString &text) const
{
    const int reg = m_live.GetOffSet(row);
    // A missing word makes the row a failed read; it is not retried singly.
    const int count = TqnDeviceDef::RegisterCount(m_live.GetDataTypeOf(reg));
    QList<quint16> words;
    for (int i = 0; i < count; ++i) {
        const auto it = m_runWords.constFind(reg + i);
        if (it == m_runWords.cend())
            return false;
        words.append(it.value());
    }
    if (letter == u'I') {
        // The word is taken as signed, so 0xFFFF gives -1.
        text = QString::number(static_cast<qint16>(words.at(0)));
    } else if (letter == u'W' || letter == u'P') {
        text = QString::number(words.at(0));
    } else if (letter == u'F') {
        if (words.size() < 2)
            return false;
        // High word first.
        text = ConfigValueText::fromFloat(floatFromBits(quint32(words.at(0)) << 16 | words.at(1)));
    } else {
        text = textFromWords(words);
    }
    return true;
}

ConfigTransferStep ConfigRetrieval::step()
{
    ConfigTransferStep s;
    if (atEnd())
        return s;
    m_clock.start();
    const int r = m_row;
    s.row = r;
    const QString code = m_live.GetDataType(r);
    const QString range = m_live.GetRange(r);
    s.name = m_live.GetNameByIndex(r);
    s.reg = m_live.GetOffSet(r);
    s.displayAddress = m_live.ReferenceNumber(s.reg);
    const QChar letter = TqnDeviceDef::TypeLetter(code);
    if (!isReadable(letter)) {
        s.skipped = true;
    } else {
        // A new request is planned only once a row lies past the current run, so rows inside a run
        // send nothing.
        if (m_fast && r > m_runEndRow)
            planRun(r);
        QString text;
        bool ok = false;
        // planRun clears m_runWords, so words of an earlier run are never used.
        if (m_fast && r <= m_runEndRow && !m_runWords.isEmpty())
            ok = valueFromRun(r, letter, text);
        else
            ok = readSingle(s.name, letter, text);
        if (ok) {
            // Only writable words are checked. A value below low or above high is replaced by low:
            // with range 1..10, a device value of 0 or 12 is stored as "1".
            if ((letter == u'W' || letter == u'P') && TqnDeviceDef::IsWritable(code)) {
                double low = 0, high = 0;
                TqnDeviceDef::RangeEnds(range, low, high);
                const double v = text.toUInt();
                if (v < low || v > high) {
                    const QString stored = QString::number(static_cast<qint64>(low));
                    if (NotificationLog)
                        NotificationLog->AddEntry(QStringLiteral("Register %1 (%2) held %3, outside its range %4; %5 stored")
                                                      .arg(s.displayAddress).arg(s.name, text, range, stored)
                                                  + QStringLiteral("\r\nin ConfigRetrieval\r\nin step"));
                    text = stored;
                }
            }
            // Checked for any type letter: "0.20" becomes "00.21", "0.35" stays, and a text
            // containing "c" is left as read.
            if (s.name == kVersionName && !text.contains(u'c')) {
                // unreadable text counts as 0, as when a table is loaded
                if (ConfigValueText::toFloat(text) <= 0.21)
                    text = QStringLiteral("00.21");
            }
            // Taken before the row is overwritten, so the step reports both the old value and the
            // new one.
            s.previous = m_live.GetValue(r);
            // the same value in another writing ("25.3", "25.2999992370605") is no change
            s.changed = !ConfigValueText::sameValue(code, s.previous, text);
            m_live.SetValueAt(r, text);
            s.value = text;
            s.transferred = true;
        } else {
            // The table row keeps its old value.
            s.failed = true;
            s.notice = QStringLiteral("Error reading %1 register - see Application Log for details.")
                           .arg(ConfigTransferStep::typeWord(letter));
        }
    }
    s.stepMs = m_clock.elapsed();
    s.remaining = m_rows - r;
    s.secondsLeft = ConfigTransferStep::secondsRemaining(m_rows, r, s.stepMs);
    ++m_row;
    return s;
}
