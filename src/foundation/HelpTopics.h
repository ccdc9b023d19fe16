// SPDX-License-Identifier: GPL-2.0-or-later
// Help topics: HTML pages in the help folder, one per context number ("<number>.html"), with
// "index.html" as contents and index (context 0).
#pragma once

#include <QString>

namespace HelpTopics {
constexpr int kIndex = 0;
constexpr int kMainWindow = 100;
constexpr int kLogIn = 110;
constexpr int kUserAccounts = 120;
constexpr int kProperties = 130;
constexpr int kSerialPorts = 140;
constexpr int kDiagnostics = 200;
constexpr int kFrictionGraph = 570;
constexpr int kProcessGraph = 590;
constexpr int kValveGraph = 600;

/// File name of a context's topic.
QString fileName(int context);
/// Path of the context's topic in `helpFolder`; the index when the topic does not exist; empty
/// when neither exists.
QString topicPath(const QString &helpFolder, int context);
} // namespace HelpTopics
