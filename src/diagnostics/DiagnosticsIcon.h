// SPDX-License-Identifier: GPL-2.0-or-later
// The analysis program's window icon: a signature curve on a chart, drawn at each size.
#pragma once

#include <QIcon>

namespace DiagnosticsIcon {
QIcon icon();
}
