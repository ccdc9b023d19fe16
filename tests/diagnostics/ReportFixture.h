// SPDX-License-Identifier: GPL-2.0-or-later
// For tests of the printed reports: a scratch folder for the PDFs, the messages the analysis
// program would show collected instead, and no printer chooser left behind. Skips when poppler's
// pdftotext, which reads the reports back, is not installed.
#pragma once

#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/TFormAnalysisGraph.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is needed to read the reports back";
        ASSERT_TRUE(dir.isValid());
        DiagnosticsPrompt::setMessageHandler([this](DiagnosticsPrompt::Kind, const QString &text) {
            messages << text;
            return true;
        });
    }
    void TearDown() override
    {
        DiagnosticsPrompt::setMessageHandler({});
        TFormAnalysisGraph::setPrinterChooser({});
    }

    QTemporaryDir dir;
    QStringList messages;
};
