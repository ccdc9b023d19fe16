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

ConfigApply::ConfigApply(TqnDeviceCfg &source, TqnDeviceCfg &live, bool dryRun)
    : m_source(source), m_live(live), m_dryRun(dryRun), m_rows(static_cast<int>(source.Lines.size()))
{
}

bool ConfigApply::write(const QString &name, QChar letter, const QString &text, QString &written)
{
    if (letter == u'I') {
        TqnInteger r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(ConfigValueText::toInt(text));
        written = QString::number(r.Value);
        return m_dryRun || r.Write();
    }
    if (letter == u'W' || letter == u'P') {
        TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(static_cast<quint16>(ConfigValueText::toInt(text)));
        written = QString::number(r.Value);
        return m_dryRun || r.Write();
    }
    if (letter == u'F') {
        TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
        r.SetValue(static_cast<float>(ConfigValueText::toFloat(text)));
        written = ConfigValueText::fromFloat(r.Value);
        return m_dryRun || r.Write();
    }
    TqnString r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(text);
    written = text;
    return m_dryRun || r.Write();
}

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
    const int liveRegister = s.name.isEmpty() ? -1 : m_live.FindRegister(s.name);
    if (liveRegister < 0) {
        s.failed = true;
        s.notice = QStringLiteral("Device %1 does not contain Register %2 so, no data was transferred.")
                       .arg(m_live.TagName).arg(s.displayAddress);
        s.logNotice = true;
    } else {
        const QString code = m_live.GetDataTypeOf(liveRegister);
        const QString range = m_live.GetRangeOf(liveRegister);
        const QChar letter = TqnDeviceDef::TypeLetter(code);
        const QString text = m_source.GetValue(r);
        if (!TqnDeviceDef::IsWritable(code)) {
            s.skipped = true;
        } else {
            bool inRange = true;
            double low = 0, high = 0;
            if (letter == u'I' || letter == u'W' || letter == u'P') {
                const int v = ConfigValueText::toInt(text);
                inRange = !TqnDeviceDef::ParseRange(range, low, high) || (v >= low && v <= high);
            } else if (letter == u'F') {
                // compared in single precision, as the device holds the value
                const float v = static_cast<float>(ConfigValueText::toFloat(text));
                inRange = !TqnDeviceDef::ParseRange(range, low, high)
                          || (v >= static_cast<float>(low) && v <= static_cast<float>(high));
            }
            if (!inRange) {
                s.failed = true;
                s.notice = QStringLiteral("Register %1 (%2): value %3 is outside its range %4, so it was not sent.")
                               .arg(s.displayAddress).arg(s.name, text, range);
                s.logNotice = true;
            } else if (write(s.name, letter, text, s.value)) {
                s.transferred = !m_dryRun;
            } else {
                s.failed = true;
                s.value.clear();
                s.notice = QStringLiteral("Error writing %1 register - see Application Log for details.")
                               .arg(ConfigTransferStep::typeWord(letter));
                s.logNotice = true;
            }
        }
    }
    if (s.logNotice && NotificationLog)
        NotificationLog->AddEntry(s.notice);
    s.stepMs = m_clock.elapsed();
    s.remaining = m_rows - r;
    s.secondsLeft = ConfigTransferStep::secondsRemaining(m_rows, r, s.stepMs);
    ++m_row;
    return s;
}
