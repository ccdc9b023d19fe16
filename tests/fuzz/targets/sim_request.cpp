// SPDX-License-Identifier: GPL-2.0-or-later
// The simulator's request parser: framing (RTU or ASCII, by the first byte), then each frame
// handled by a simulated Nemorak 3 at address 1 (reads, writes and their side effects). The
// bytes arrive in two pieces split where the second byte says; then the line falls silent.
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "device/TqnDeviceCfg.h"
#include "simulator/SimBus.h"

PELLORIN_FUZZ_TARGET(sim_request)
{
    Fuzz::setUp();
    FuzzInput in(data, size);
    const SimFraming framing = in.byte() & 1 ? SimFraming::Ascii : SimFraming::Rtu;
    const quint8 split = in.byte();
    SimDeviceSetup deviceSetup;
    deviceSetup.model = QStringLiteral("Nemorak 3");
    deviceSetup.version = QStringLiteral("03.20");
    deviceSetup.address = 1;
    // a fresh device for every input (from the table loaded once), so no input depends on another
    TqnDeviceCfg table = Fuzz::nemorak3();
    auto device = std::make_unique<SimDevice>();
    QString error;
    if (!device->load(table, deviceSetup, &error))
        qFatal("cannot load the simulated device: %s", qPrintable(error));
    SimBus bus(framing, 1);
    bus.addDevice(std::move(device));
    const QByteArray bytes = in.rest();
    const qsizetype cut = bytes.isEmpty() ? 0 : split % (bytes.size() + 1);
    bus.receive(bytes.left(cut));
    bus.receive(bytes.mid(cut));
    bus.idle();
}
