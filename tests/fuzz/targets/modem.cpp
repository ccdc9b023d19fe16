// SPDX-License-Identifier: GPL-2.0-or-later
// Modem description files ("*.mdm"): a library folder holding the input, listed by manufacturer
// and model, and the first modem chosen with its details read.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "network/TqnModem.h"

PELLORIN_FUZZ_TARGET(modem)
{
    Fuzz::setUp();
    Fuzz::writeFile(QStringLiteral("Modems/in.mdm"), Fuzz::bytes(data, size));
    TqnModem modem;
    modem.LoadLibrary(Fuzz::root() + QStringLiteral("Modems"));
    for (const QString &maker : modem.Manufacturers()) {
        for (const QString &name : modem.ModemsOf(maker)) {
            if (const TqnModem::Entry *entry = modem.find(maker, name))
                modem.Select(entry->manufacturer, entry->name, entry->file);
        }
    }
    for (const char *key : {"Manufacturer", "Model", "Init", "Dial", "Hangup", "Speed"})
        (void)modem.detail(QString::fromLatin1(key));
}
