// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/Aga8Download.h"

#include "fluids/core/Aga8Settings.h"
#include "fluids/core/DeviceIo.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

bool Aga8Download::download(const TqnAGA8::ZTable &table, const Progress &progress, QString *reason, int *rowsWritten,
                            const StopRequested &stop)
{
    if (rowsWritten)
        *rowsWritten = 0;
    QList<float> row;
    row.reserve(TqnAGA8::kTableColumns);
    for (int r = 0; r < TqnAGA8::kTableRows; ++r) {
        if (stop && stop()) {
            if (reason)
                *reason = QStringLiteral("the download was stopped");
            return false;
        }
        row.clear();
        for (double z : table[static_cast<size_t>(r)])
            row << static_cast<float>(z);
        if (!DeviceIo::writeArray(bufferRegister(), row, reason)
            || !DeviceIo::writeWord(indexRegister(), static_cast<quint16>(r + 1), reason))
            return false;
        if (rowsWritten)
            *rowsWritten = r + 1;
        if (progress)
            progress(r + 1);
    }
    return true;
}

Aga8Download::Outcome Aga8Download::switchOn(const TqnAGA8::ZTable &table, const Progress &progress, const StopRequested &stop)
{
    Outcome o;
    // a model without the table is refused before anything is sent
    if (DeviceCfg) {
        for (const QString &name : {bufferRegister(), indexRegister(), Aga8Settings::enableRegister()}) {
            if (DeviceCfg->FindRegister(name) < 0) {
                o.reason = QStringLiteral("Register %1 is not in the device definition (%1)").arg(name);
                return o;
            }
        }
    }
    // off first: from the first row on, the table mixes the old gas and the new one
    o.switchedOff = DeviceIo::writeWord(Aga8Settings::enableRegister(), 0, &o.reason);
    if (!o.switchedOff)
        return o; // nothing written; the calculation is as it was
    o.downloaded = download(table, progress, &o.reason, &o.rowsWritten, stop);
    o.stopped = !o.downloaded && stop && stop();
    o.enable = o.downloaded ? 1 : 0;
    QString why;
    o.enableWritten = DeviceIo::writeWord(Aga8Settings::enableRegister(), o.enable, &why);
    if (o.downloaded && !o.enableWritten)
        o.reason = why;
    // a failed or stopped download: the write of 0 before the first row holds it off
    if (!o.downloaded)
        o.enableWritten = true;
    return o;
}

bool Aga8Download::switchOff(QString *reason) { return DeviceIo::writeWord(Aga8Settings::enableRegister(), 0, reason); }

QString Aga8Download::failureMessage(const Outcome &o)
{
    if (!o.switchedOff)
        return QStringLiteral("Failed download of table.\nReason: ") + o.reason
               + QStringLiteral("\n\nNothing was written: the device's table and its AGA8 calculation are as they were.");
    if (o.downloaded)
        return QStringLiteral("The table was downloaded, but AGA8 could not be switched on.\nReason: ") + o.reason;
    QString text = QStringLiteral("Failed download of table.\nReason: ") + o.reason;
    text += QStringLiteral("\n\nAGA8 gas flow rate calculations were switched off before the first row and stay "
                           "off: the device holds an incomplete table (%1 of 49 rows written). Download the table "
                           "again to switch them on.")
                .arg(o.rowsWritten);
    return text;
}
