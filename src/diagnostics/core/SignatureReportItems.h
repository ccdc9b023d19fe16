// SPDX-License-Identifier: GPL-2.0-or-later
// What a graph screen keeps of a signature for its printed report: the type description, file
// name, tag, the 27 valve data texts and the four gains.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TqnSignature;

struct SignatureReportItems
{
    QString typeDescription;
    QString fileName;
    QString tag;
    QStringList valveData;
    std::array<qint32, 4> gains{}; ///< GAIN_BASIC, GAIN_STATIC, GAIN_ERROR, NULL_OFFSET

    bool isEmpty() const { return fileName.isEmpty() && tag.isEmpty(); }
    static SignatureReportItems of(const TqnSignature &signature);
};
