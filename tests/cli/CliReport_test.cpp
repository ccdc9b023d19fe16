// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli report" run as a process in a temporary installation: both reports of a
// configuration file as PDF files, read back with poppler, and its refusals.
#include "InstallTree.h"
#include "PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
struct ReportRun
{
    int status = -1;
    QString out;
    QString err;
};

class CliReportTest : public ::testing::Test
{
protected:
    ReportRun cli(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(tree.binFolder());
        p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), args);
        ReportRun r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    InstallTree tree;
};
} // namespace

TEST_F(CliReportTest, BothReportsOfAConfigurationFile)
{
    // a saved configuration with a negative command loss ramp rate
    const QString kct = tree.path(QStringLiteral("User/valve.kct"));
    QString table = tree.readFile(QStringLiteral("Templates/Standard/Nemorak NT 01.08.stf"));
    table.replace(QRegularExpression(QStringLiteral("(^|\\n)230\\t[^\\r\\n]*")), QStringLiteral("\\1230\t-5"));
    tree.writeFile(QStringLiteral("User/valve.kct"), table);

    const QString config = tree.path(QStringLiteral("User/config.pdf"));
    ReportRun r = cli({QStringLiteral("report"), kct, QStringLiteral("--config"), QStringLiteral("--pdf"), config});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const int pages = PdfText::pageCount(config);
    EXPECT_GT(pages, 2);
    EXPECT_TRUE(r.out.contains(QStringLiteral("%1 pages written").arg(pages))) << qPrintable(r.out);
    const QString text = PdfText::layout(config);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Ramp action\\s+Close"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_FALSE(text.contains(QStringLiteral("Travel limits"))); // "Nemorak 3" only

    const QString registers = tree.path(QStringLiteral("User/registers.pdf"));
    r = cli({QStringLiteral("report"), kct, QStringLiteral("--registers"), QStringLiteral("--pdf"), registers, QStringLiteral("--paper"),
             QStringLiteral("letter")});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QString contents = PdfText::layout(registers);
    EXPECT_TRUE(contents.contains(QStringLiteral("TAG: PV-2201")));
    EXPECT_FALSE(contents.contains(QStringLiteral("Void")));
    EXPECT_TRUE(PdfText::run(QStringLiteral("pdfinfo"), {registers}).contains(QStringLiteral("612 x 792")));
}

TEST_F(CliReportTest, RefusalsAndAMissingLabelFile)
{
    const QString stf = tree.path(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf"));
    const QString pdf = tree.path(QStringLiteral("User/out.pdf"));
    const QList<std::pair<QStringList, int>> cases = {
        {{QStringLiteral("report"), stf, QStringLiteral("--pdf"), pdf}, 2},                                         // no report chosen
        {{QStringLiteral("report"), stf, QStringLiteral("--config"), QStringLiteral("--registers"), QStringLiteral("--pdf"), pdf}, 2},
        {{QStringLiteral("report"), stf, QStringLiteral("--config")}, 2},                                           // no output
        {{QStringLiteral("report"), stf, QStringLiteral("--config"), QStringLiteral("--pdf"), pdf, QStringLiteral("--paper"), QStringLiteral("a3")}, 2},
        {{QStringLiteral("report"), tree.path(QStringLiteral("User/none.kct")), QStringLiteral("--config"), QStringLiteral("--pdf"), pdf}, 1},
        {{QStringLiteral("report"), stf, QStringLiteral("--config"), QStringLiteral("--pdf"), tree.path(QStringLiteral("no/such/dir/x.pdf"))}, 1},
    };
    for (const auto &[args, status] : cases) {
        const ReportRun r = cli(args);
        EXPECT_EQ(r.status, status) << qPrintable(args.join(u' '));
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pellorin-cli: "))) << qPrintable(r.err);
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // without the label file the report is still made, with register names, and says so
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/LabelFile.TXT"))));
    const ReportRun r = cli({QStringLiteral("report"), stf, QStringLiteral("--config"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("LabelFile.TXT"))) << qPrintable(r.err);
    EXPECT_TRUE(PdfText::layout(pdf).contains(QStringLiteral("TAG_NO")));
}
