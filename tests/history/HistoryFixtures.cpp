// SPDX-License-Identifier: GPL-2.0-or-later
#include "HistoryFixtures.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace HistoryFixtures {

// Loads the "Nemorak 3" "03.20" standard template from the tree's Definitions and
// Templates/Standard folders, sets SERIAL_NO, TAG_NO and SUPPLY_PRESS, and saves the table at
// `path`. If the template load returns zero or less, the function returns false before any file is
// written.
bool writeConfiguration(const InstallTree &tree, const QString &path, const QString &serial, const QString &tag,
                        const QString &supplyPressure)
{
    TqnDeviceCfg table{QString()};
    table.SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
    if (table.LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")) <= 0)
        return false;
    table.SetValueAt(table.IndexOfName(QStringLiteral("SERIAL_NO")), serial);
    table.SetValueAt(table.IndexOfName(QStringLiteral("TAG_NO")), tag);
    table.SetValueAt(table.IndexOfName(QStringLiteral("SUPPLY_PRESS")), supplyPressure);
    // Creates the parent folders first so a path inside a fresh temporary tree can be saved. The
    // mkpath result is not checked, so a failure here shows only in what SaveTable returns.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // SaveTable takes no path, so the target has to be set in TableFile before the call.
    table.TableFile = path;
    return table.SaveTable();
}

bool writeStepSignature(const QString &path, const QString &tag, double deadTime, double tau)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(true, false, false));
    s.SetTag(tag);
    s.SetTestFlags(1);
    // Writes 401 samples, t = 0.00 to 4.00 s.
    for (int i = 0; i <= 400; ++i) {
        const double t = i * 0.01;
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Time] = static_cast<float>(t);
        // The epsilon keeps i * 0.01 from rounding to just under 1.0, which would delay the step
        // by one sample.
        const bool stepped = t >= 1.0 - 1e-9;
        p.Values[TSignaturePoint::Cmd] = stepped ? 60.0f : 40.0f;
        // Time elapsed since the step plus the dead time. Example: deadTime 0.1 and tau 0.5 at t =
        // 1.6 give since = 0.5, so Pos = 40 + 20 * (1 - e^-1) ≈ 52.64.
        const double since = t - 1.0 - deadTime;
        p.Values[TSignaturePoint::Pos] = static_cast<float>(since > 0 ? 40.0 + 20.0 * (1.0 - std::exp(-since / tau)) : 40.0);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return s.SaveToFile(path);
}

bool writeRampSignature(const QString &path, const QString &tag, double friction)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(false, false, false));
    s.SetTag(tag);
    s.SetTestFlags(0);
    int i = 0;
    // The lambda captures i by reference and increments it, so both ramps share one time axis at
    // 0.1 s. That makes 101 rising points and 100 falling points (99 down to 0), 201 in total,
    // from 0 to 20 s.
    auto add = [&](double cmd, bool rising) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Time] = static_cast<float>(0.1 * i++);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(cmd);
        p.Values[TSignaturePoint::Pos] = static_cast<float>(rising ? cmd - 1.0 : cmd + 1.0);
        // Example: at cmd 50 with friction 30, thrust is 530 rising and 470 falling, a difference
        // of 60, which is 2 x friction.
        p.Values[TSignaturePoint::Thrust] = static_cast<float>(400.0 + 2.0 * cmd + (rising ? friction : -friction));
    };
    for (int c = 0; c <= 100; ++c)
        add(c, true);
    for (int c = 99; c >= 0; --c)
        add(c, false);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return s.SaveToFile(path);
}

bool writeOneWayRamp(const QString &path, const QString &tag, bool opening, double friction)
{
    TqnSignature s;
    // The second flag is set only for the closing ramp.
    s.SetDescription(TqnSignature::TypeDescription(false, !opening, false));
    s.SetTag(tag);
    s.SetTestFlags(0);
    for (int i = 0; i <= 120; ++i) {
        // 121 points: 20, 20.5 … 80 when opening, or 80 down to 20 when closing.
        const double cmd = opening ? 20.0 + 0.5 * i : 80.0 - 0.5 * i;
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Time] = static_cast<float>(0.1 * i);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(cmd);
        p.Values[TSignaturePoint::Pos] = static_cast<float>(opening ? cmd - 1.0 : cmd + 1.0);
        p.Values[TSignaturePoint::Thrust] = static_cast<float>(opening ? 400.0 + friction : 400.0 - friction);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return s.SaveToFile(path);
}

bool writeLog(const QString &path, const QString &tag, int records)
{
    TqnLog log;
    log.SetDescription(QStringLiteral("LGR Logger data file"));
    log.SetTag(tag);
    for (int i = 0; i < records; ++i) {
        TLogRecord &r = log.AddRecord();
        // The record index becomes the seconds field, padded to two digits, so record 7 reads
        // 10:00:07.
        r.setTimestampText(QStringLiteral("10:00:%1 01/05/24").arg(i, 2, 10, QLatin1Char('0')));
        // The position equals the index, so each record can be told apart after a round trip.
        r.Values[TLogRecord::Pos] = static_cast<float>(i);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return log.SaveToFile(path, QStringLiteral(".lgr"));
}

// Returns nothing. If the file cannot be opened, nothing is written and the caller sees only that
// the file is missing.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace HistoryFixtures
