// SPDX-License-Identifier: GPL-2.0-or-later
// Unit texts of a configuration's measured variables, from the unit code registers the
// configuration holds: liquid flow ("UNIT_flow_q", code 8 = the custom label "USR_FLW_STR"), gas
// flow ("UNIT_flow_w", code 26 = custom), process pressure ("UNIT_Ppro"), process temperature
// ("UNIT_Tpro"). A code outside its table gives an empty text.
#pragma once

#include <QString>

class TqnDeviceDef;

namespace UnitLabels {
QString liquidFlow(const TqnDeviceDef *table);
QString gasFlow(const TqnDeviceDef *table);
QString processPressure(const TqnDeviceDef *table);
QString temperature(const TqnDeviceDef *table);
} // namespace UnitLabels
