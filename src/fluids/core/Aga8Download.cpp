// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/Aga8Download.h"

#include "fluids/core/Aga8Settings.h"
#include "fluids/core/DeviceIo.h"

bool Aga8Download::download(const TqnAGA8::ZTable &table, const Progress &progress, QString *reason, int *rowsWritten)
{
    if (rowsWritten)
        *rowsWritten = 0;
    QList<float> row;
    row.reserve(TqnAGA8::kTableColumns);
    for (int r = 0; r < TqnAGA8::kTableRows; ++r) {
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

Aga8Download::Outcome Aga8Download::switchOn(const TqnAGA8::ZTable &table, const Progress &progress)
{
    Outcome o;
    o.downloaded = download(table, progress, &o.reason, &o.rowsWritten);
    o.enable = o.downloaded ? 1 : 0;
    QString why;
    o.enableWritten = DeviceIo::writeWord(Aga8Settings::enableRegister(), o.enable, &why);
    if (o.downloaded && !o.enableWritten)
        o.reason = why;
    return o;
}

bool Aga8Download::switchOff(QString *reason) { return DeviceIo::writeWord(Aga8Settings::enableRegister(), 0, reason); }

QString Aga8Download::failureMessage(const Outcome &o)
{
    if (o.downloaded)
        return QStringLiteral("The table was downloaded, but AGA8 could not be switched on.\nReason: ") + o.reason;
    QString text = QStringLiteral("Failed download of table.\nReason: ") + o.reason;
    text += o.enableWritten ? QStringLiteral("\n\nAGA8 gas flow rate calculations were switched off: the device "
                                             "holds an incomplete table (%1 of 49 rows written).")
                                  .arg(o.rowsWritten)
                            : QStringLiteral("\n\nAGA8 could not be switched off either; check the device's "
                                             "AGA8_ENABLE before using its gas flow.");
    return text;
}
