// SPDX-License-Identifier: GPL-2.0-or-later
// Registers the screens of the app library with the ScreenRegistry: "FormLogin", "FormUsers"
// and the application log "FormNotification".
#pragma once

void RegisterAppScreens();
