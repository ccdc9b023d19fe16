// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/ConfigApply.h"

#include "device/ConfigValueText.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {
/// The value of a row's text in its register's type: a 16-bit whole number for "I" (signed),
/// "W" and "P" (unsigned), a finite single-precision number for "F". False when the text is not
/// one.
bool readAs(QChar letter, const QString &text, double &value)
{
    // For "I", "W" and "P" the trimmed text is parsed in base 10 into 64 bits before the bounds
    // check, so "70000" parses and is then refused instead of wrapping; "-5" passes for "I"
    // (-32768..32767) but fails for "W" (0..65535).
    if (letter == u'I' || letter == u'W' || letter == u'P') {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok, 10);
        const qlonglong low = letter == u'I' ? -32768 : 0;
        const qlonglong high = letter == u'I' ? 32767 : 65535;
        if (!ok || v < low || v > high)
            return false;
        value = static_cast<double>(v);
        return true;
    }
    if (letter == u'F') {
        bool ok = false;
        const double v = ConfigValueText::toFloat(text, &ok);
        // A magnitude above float's largest value is refused, so "1e39" fails while "3.4e38"
        // passes.
        if (!ok || std::fabs(v) > std::numeric_limits<float>::max())
            return false;
        value = v;
        return true;
    }
    // Any other letter, text registers among them, accepts the text as it is and leaves `value`
    // untouched; write then sends the text, not the number.
    return true;
}

/// The type letter and size of a type code ("RWF04" gives "F04"): what both definitions must
/// agree on for a row of another firmware to be sent.
QString typeOf(const QString &typeCode) { return typeCode.mid(2).trimmed(); }

// Trimmed after joining, so an empty version yields just the model with no trailing blank.
QString identityText(const TqnDeviceCfg &cfg) { return (cfg.Model.trimmed() + u' ' + cfg.Version.trimmed()).trimmed(); }
} // namespace

// Model is checked first, so a file that differs in both model and version gives OtherModel; both
// sides are trimmed, so surrounding blanks are never a difference.
ConfigApply::Identity ConfigApply::identityOf(const TqnDeviceCfg &file, const TqnDeviceCfg &device)
{
    if (file.Model.trimmed() != device.Model.trimmed())
        return Identity::OtherModel;
    if (file.Version.trimmed() != device.Version.trimmed())
        return Identity::OtherVersion;
    return Identity::Same;
}

QString ConfigApply::identityNotice(const TqnDeviceCfg &file, const TqnDeviceCfg &device)
{
    // Only the file name of TableFile is shown, without its directory.
    return QStringLiteral("%1 is a configuration of %2; the device is %3.")
        .arg(QFileInfo(file.TableFile).fileName(), identityText(file), identityText(device));
}

// The row count is taken once, from the source's lines at construction.
ConfigApply::ConfigApply(TqnDeviceCfg &source, TqnDeviceCfg &live, bool dryRun)
    : m_source(source), m_live(live), m_dryRun(dryRun), m_rows(static_cast<int>(source.Lines.size()))
{
}

// The number has already passed readAs, so each cast stays in range. `written` is taken from the
// register object after SetValue, so the step reports the value as the object holds it, not a
// value read back from the device.
bool ConfigApply::write(const QString &name, QChar letter, double number, const QString &text, QString &written)
{
    if (letter == u'I') {
        TqnInteger r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(static_cast<qint16>(number));
        written = QString::number(r.Value);
        // In a dry run Write is never called and the row counts as a success.
        return m_dryRun || r.Write();
    }
    if (letter == u'W' || letter == u'P') {
        TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(static_cast<quint16>(number));
        written = QString::number(r.Value);
        return m_dryRun || r.Write();
    }
    if (letter == u'F') {
        TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(static_cast<float>(number));
        written = ConfigValueText::fromFloat(r.Value);
        return m_dryRun || r.Write();
    }
    TqnString r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(text);
    written = text;
    return m_dryRun || r.Write();
}

// Each call handles row m_row and advances it exactly once, whatever the outcome; at the end it
// returns a default step and leaves the counter alone.
ConfigTransferStep ConfigApply::step()
{
    ConfigTransferStep s;
    if (atEnd())
        return s;
    m_clock.start();
    const int r = m_row;
    s.row = r;
    s.name = m_source.GetNameByIndex(r);
    s.reg = m_source.GetOffSet(r);
    s.displayAddress = m_source.ReferenceNumber(s.reg);
    // The register is found by the source row's name in the live configuration; an empty name
    // counts as missing without a lookup.
    const int liveRegister = s.name.isEmpty() ? -1 : m_live.FindRegister(s.name);
    // Same message either way: with onlyShared it is a skip that is not logged, otherwise a
    // failure that is logged.
    if (liveRegister < 0 && m_onlyShared) {
        s.skipped = true;
        s.notice = QStringLiteral("Device %1 does not contain Register %2 so, no data was transferred.")
                       .arg(m_live.TagName).arg(s.displayAddress);
    } else if (liveRegister < 0) {
        s.failed = true;
        s.notice = QStringLiteral("Device %1 does not contain Register %2 so, no data was transferred.")
                       .arg(m_live.TagName).arg(s.displayAddress);
        s.logNotice = true;
    } else {
        const QString code = m_live.GetDataTypeOf(liveRegister);
        const QString range = m_live.GetRangeOf(liveRegister);
        const QChar letter = TqnDeviceDef::TypeLetter(code);
        const QString text = m_source.GetValue(r);
        double number = 0;
        // Writability and type come from the live definition, not the file's, so a register
        // read-only on the device is skipped with no notice even when the file marks it writable.
        if (!TqnDeviceDef::IsWritable(code)) {
            s.skipped = true;
        } else if (m_onlyShared && typeOf(m_source.GetDataType(r)) != typeOf(code)) {
            // another firmware's register of that name is not this one
            s.skipped = true;
            s.notice = QStringLiteral("Register %1 (%2) is not the same in the file's definition and the device's, so it "
                                      "was not sent.")
                           .arg(s.displayAddress)
                           .arg(s.name);
        } else if (!readAs(letter, text, number)) {
            s.failed = true;
            const QString kind = letter == u'F' ? QStringLiteral("number") : QStringLiteral("whole number");
            s.notice = (range.trimmed().isEmpty()
                            ? QStringLiteral("Register %1 (%2): value \"%3\" is not a %4, so it was not sent.")
                                  .arg(s.displayAddress)
                                  .arg(s.name, text, kind)
                            : QStringLiteral("Register %1 (%2): value \"%3\" is not a %4 in its range %5, so it was not sent.")
                                  .arg(s.displayAddress)
                                  .arg(s.name, text, kind, range));
            s.logNotice = true;
        } else {
            bool inRange = true;
            double low = 0, high = 0;
            if (letter == u'I' || letter == u'W' || letter == u'P') {
                // When ParseRange gives no range the value counts as in range; with a range of
                // 0..100, the number 150 is refused.
                inRange = !TqnDeviceDef::ParseRange(range, low, high) || (number >= low && number <= high);
            } else if (letter == u'F') {
                // compared in single precision, as the device holds the value
                const float v = static_cast<float>(number);
                // Both ends are rounded to float as well, so "25.3" against a high end of 25.3
                // passes even though the doubles may differ in their last bits.
                inRange = !TqnDeviceDef::ParseRange(range, low, high)
                          || (v >= static_cast<float>(low) && v <= static_cast<float>(high));
            }
            if (!inRange) {
                s.failed = true;
                s.notice = QStringLiteral("Register %1 (%2): value %3 is outside its range %4, so it was not sent.")
                               .arg(s.displayAddress).arg(s.name, text, range);
                s.logNotice = true;
            } else if (write(s.name, letter, number, text, s.value)) {
                // A dry run that would have sent the row leaves transferred false but still fills
                // s.value.
                s.transferred = !m_dryRun;
            } else {
                s.failed = true;
                // A failed write shows no value, not the one that would have been sent.
                s.value.clear();
                s.notice = QStringLiteral("Error writing %1 register - see Application Log for details.")
                               .arg(ConfigTransferStep::typeWord(letter));
                s.logNotice = true;
            }
        }
    }
    // Only failures set logNotice, so the notices of onlyShared skips reach the screen but not the
    // log.
    if (s.logNotice && NotificationLog)
        NotificationLog->AddEntry(s.notice);
    s.stepMs = m_clock.elapsed();
    // Counts the row just handled: with 10 rows, the step for row 3 reports 7.
    s.remaining = m_rows - r;
    s.secondsLeft = ConfigTransferStep::secondsRemaining(m_rows, r, s.stepMs);
    ++m_row;
    return s;
}
