// SPDX-License-Identifier: GPL-2.0-or-later
#include "PacedSimSession.h"

#include "comms/QSerialLink.h"
#include "device/DeviceGlobals.h"
#include "device/DevicePortBinding.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <memory>

// Each step that can fail folds into m_ok with &&, so ok() is true only when the simulator
// started, LoadStandardTemplate answered above 0 and the port opened; the later steps still run
// after an earlier one failed.
PacedSimSession::PacedSimSession(const QString &model, const QString &version, int baud, const QStringList &extraArguments)
{
    const QString bin = QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin");
    m_ok = m_sim.start(bin, QStringList{QStringLiteral("--model"), model, QStringLiteral("--pace"), QStringLiteral("--baud"),
                                        QString::number(baud)} + extraArguments);
    // The constructor sets the globals Pellorin and DeviceCfg, and the destructor deletes them and
    // sets them back to nullptr.
    Pellorin = new TqnPellorin(bin);
    DeviceCfg = new TqnDeviceCfg;
    DeviceCfg->DeviceAddress = 1;
    m_ok = m_ok && DeviceCfg->LoadStandardTemplate(model, version) > 0;
    DeviceCfg->Identified = true;
    m_port.setLink(std::make_unique<QSerialLink>(m_sim.ptyPath()));
    m_port.setBaud(baud);
    m_port.setParity(LinkParity::None);
    m_port.setRetryCount(1);
    m_port.setWaitForResponseTime(1000);
    DevicePortBinding::install(m_port);
    // Register objects reach the device through this port. The destructor clears it before closing
    // the port, so no register is left pointing at a closed port.
    TqnRegister::setPort(&m_port);
    m_ok = m_ok && m_port.Open();
}

PacedSimSession::~PacedSimSession()
{
    TqnRegister::setPort(nullptr);
    m_port.Close();
    delete DeviceCfg;
    DeviceCfg = nullptr;
    delete Pellorin;
    Pellorin = nullptr;
    m_sim.stop();
}
