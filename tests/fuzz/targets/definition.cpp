// SPDX-License-Identifier: GPL-2.0-or-later
// Register definition files ("<model> <version>r"): loaded alone, every line looked up and
// checked, and the read request of each register built from its type code.
#include "DefinitionFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

PELLORIN_FUZZ_TARGET(definition)
{
    Fuzz::setUp();
    TqnDeviceDef table(Fuzz::root() + QStringLiteral("Bin/LabelFile.TXT"));
    table.DefinitionFile = Fuzz::writeFile(QStringLiteral("User/Fuzz 01.00r"), Fuzz::bytes(data, size));
    table.LoadDefinition();
    exerciseTable(table);
}
