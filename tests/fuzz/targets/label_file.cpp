// SPDX-License-Identifier: GPL-2.0-or-later
// The report label file "LabelFile.TXT": loaded with a table, then the label and unit of every
// register of the Nemorak 3 definition looked up in it.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "device/TqnDeviceCfg.h"

PELLORIN_FUZZ_TARGET(label_file)
{
    Fuzz::setUp();
    const QString path = Fuzz::writeFile(QStringLiteral("User/LabelFile.TXT"), Fuzz::bytes(data, size));
    TqnDeviceDef labels(path);
    const TqnDeviceCfg &definition = Fuzz::nemorak3();
    // every 8th register: names from all over the definition, quickly
    for (int i = 0; i < definition.Lines.size(); i += 8) {
        (void)labels.LabelOf(definition.GetNameByIndex(i));
        (void)TqnDeviceDef::UnitLabel(labels.LabelUnitKind, i % 64, QStringLiteral("?"));
        (void)TqnDeviceDef::UnitCodeRegister(labels.LabelUnitKind);
    }
}
