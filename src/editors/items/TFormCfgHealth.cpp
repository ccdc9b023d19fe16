// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgHealth.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

TFormCfgHealth::TFormCfgHealth(QWidget *parent) : ItemScreen(u"FormCfgHealth"_s, u" Alarm Configuration"_s, parent)
{
    // The group shows a row of ALARM_MASK boxes, a note and the four error limits, in the order
    // they are added here.
    ItemGroup *g = addGroup(u"Alarms"_s, HelpTopics::kAlarmConfiguration);
    // All six boxes share one register, so checking or unchecking any one of them changes the same
    // ALARM_MASK value.
    const QString mask = u"ALARM_MASK"_s;
    // The third argument is the box's bit of ALARM_MASK: 1, 2, 4, 32, 64 and 128. Bits 8 and 16
    // get no box on this screen.
    addBit(g, mask, 1, u"Setpoint errors"_s, u"Should the device raise an alarm when the setpoint error exceeds its limit?"_s);
    addBit(g, mask, 2, u"Positioner errors"_s,
           u"Should the device raise an alarm when the position error exceeds its limit?"_s);
    addBit(g, mask, 4, u"Trip conditions"_s,
           u"Should the device raise an alarm when it trips on loss of air supply or loss of command?"_s);
    addBit(g, mask, 32, u"Alert conditions"_s, u"Should the device raise an alarm when one of its alerts is active?"_s);
    addBit(g, mask, 64, u"Sensor malfunctions"_s, u"Should the device raise an alarm when a sensor fails?"_s);
    addBit(g, mask, 128, u"Electronic malfunctions"_s,
           u"Should the device raise an alarm when its electronics report a fault?"_s);
    // The note is added as a plain widget after the boxes, so it sits between the mask and the
    // limits.
    auto *note = new QLabel(u"Note:  Uncheck to mask a particular alarm."_s, g);
    note->setObjectName(u"Note"_s);
    g->addWidget(note);
    // One format is shared by all four percentage limits below, so changing it changes every one
    // of them.
    const NumberFormat percent = NumberFormat::fixed(0.1, 100, 1);
    addNumber(g, u"SP_ERR_MAX"_s, u"Setpoint error limit"_s, u"%"_s, percent,
              u"How far may the process variable stay from its setpoint before a setpoint error is raised?"_s);
    // SP_CMD_CHG and POS_CMD_CHG come after their error limits and use the same percent format.
    addNumber(g, u"SP_CMD_CHG"_s, u"Setpoint command change"_s, u"%"_s, percent,
              u"How much must the setpoint change before the setpoint error check starts again?"_s);
    addNumber(g, u"POS_ERR_MAX"_s, u"Position error limit"_s, u"%"_s, percent,
              u"How far may the closure member stay from its commanded position before a position error is raised?"_s);
    addNumber(g, u"POS_CMD_CHG"_s, u"Position command change"_s, u"%"_s, percent,
              u"How much must the position command change before the position error check starts again?"_s);
}
