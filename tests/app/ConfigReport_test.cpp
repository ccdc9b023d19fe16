// SPDX-License-Identifier: GPL-2.0-or-later
// The printed configuration reports read back from their PDF files (text and word positions),
// and "Select Report " with its preview and "Save as PDF" driven as a user does.
#include "InstallTree.h"
#include "PdfText.h"
#include "app/ReportPreview.h"
#include "app/TFormSelectReport.h"
#include "app/UserPrompt.h"
#include "app/core/ReportPainter.h"
#include "app/core/TqnReport.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {
class ConfigReportTest : public ::testing::Test
{
protected:
    // Every PDF is written into this temporary directory, so the test stops if it could not be
    // created.
    void SetUp() override { ASSERT_TRUE(out.isValid()); }
    void TearDown() override
    {
        // ConfigInMemory is a global that the preview test fills, so it is deleted and reset here;
        // both UserPrompt handlers are cleared so lambdas capturing a test's locals do not reach
        // later tests.
        delete ConfigInMemory;
        ConfigInMemory = nullptr;
        UserPrompt::setHandler({});
        UserPrompt::setFileHandler({});
    }
    std::unique_ptr<TqnDeviceCfg> load(const QString &file)
    {
        // Builds the configuration from the install tree's label file, definition folder and
        // standard template folder, then reads the named table and expects LoadTable to return a
        // positive value.
        auto cfg = std::make_unique<TqnDeviceCfg>(tree.path(QStringLiteral("Bin/LabelFile.TXT")));
        cfg->SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
        cfg->TableFile = tree.path(QStringLiteral("Templates/Standard/") + file);
        EXPECT_GT(cfg->LoadTable(), 0);
        return cfg;
    }
    QString pdf(const ReportDocument &doc, QPageSize::PageSizeId size, const QString &name, int *pages)
    {
        const QString path = out.filePath(name);
        // Writes the document at the given page size, portrait with zero margins, into the
        // temporary directory and stores the page count in *pages; EXPECT is used, so a failed
        // write does not stop the caller.
        EXPECT_TRUE(ReportPainter::WritePdf(path, doc, QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()), pages));
        return path;
    }
    /// The first word on the line of `label` (same page, same height) right of 4 in.
    static std::optional<PdfText::Word> valueOf(const QList<PdfText::Word> &words, const QString &label)
    {
        // PDF coordinates are points, 72 to the inch: the label must start within 2 in (144) and
        // the value beyond 4 in (288), on the same page with tops less than 2 points apart; the
        // first match in word order wins.
        for (const PdfText::Word &w : words) {
            if (w.text != label || w.xMin > 2 * 72)
                continue;
            for (const PdfText::Word &v : words)
                if (v.page == w.page && std::abs(v.yMin - w.yMin) < 2 && v.xMin > 4 * 72)
                    return v;
        }
        return std::nullopt;
    }
    InstallTree tree;
    QTemporaryDir out;
};
} // namespace

TEST_F(ConfigReportTest, ConfigurationReportPdfOnA4AndLetter)
{
    auto cfg = load(QStringLiteral("Nemorak 3 03.20.stf"));
    // P_CRIT 3208.2 and FUDGE_FACT_Q 1 print to two decimals below; removing the SERIAL_NO line
    // must drop the "Serial number" row.
    cfg->SetValueOf(cfg->FindRegister(QStringLiteral("LOC_FAIL_RATE")), QStringLiteral("-5"));
    cfg->SetValueOf(cfg->FindRegister(QStringLiteral("P_CRIT")), QStringLiteral("3208.2"));
    cfg->SetValueOf(cfg->FindRegister(QStringLiteral("FUDGE_FACT_Q")), QStringLiteral("1"));
    cfg->Lines.removeAt(cfg->IndexOfName(QStringLiteral("SERIAL_NO")));
    TqnReport report(*cfg, cfg->Model);
    const ReportDocument doc = report.ConfigurationReport();
    // Both paper sizes are tested against their widths in points, A4 595 and Letter 612, and no
    // word may end past that width.
    for (const auto &[size, width] : {std::pair{QPageSize::A4, 595.0}, std::pair{QPageSize::Letter, 612.0}}) {
        SCOPED_TRACE(width);
        int pages = 0;
        const QString path = pdf(doc, size, QStringLiteral("config-%1.pdf").arg(width), &pages);
        ASSERT_GT(pages, 2);
        EXPECT_EQ(PdfText::pageCount(path), pages);
        const QString text = PdfText::layout(path);
        // The layout text is split on form feeds and empty parts are skipped, so at least `pages`
        // page texts must remain.
        const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_GE(pageTexts.size(), pages);
        for (int n = 1; n <= pages; ++n) {
            EXPECT_TRUE(pageTexts[n - 1].contains(QStringLiteral("Page %1 of %2").arg(n).arg(pages))) << n;
            EXPECT_TRUE(pageTexts[n - 1].contains(QStringLiteral("Configuration Report"))) << n;
        }
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Ramp action\\s+Close"))));
        EXPECT_FALSE(text.contains(QStringLiteral("Serial number")));
        EXPECT_TRUE(text.contains(QStringLiteral("Tag name")));
        EXPECT_TRUE(text.contains(QStringLiteral("Travel limits")));

        const QList<PdfText::Word> words = PdfText::words(path);
        for (const PdfText::Word &w : words)
            EXPECT_LT(w.xMax, width) << qPrintable(w.text);
        // decimal points of "%1.2f" values line up at 5.5 in: same right end, different starts
        const auto pcrit = valueOf(words, QStringLiteral("Critical"));
        const auto fudge = valueOf(words, QStringLiteral("Liquid"));
        ASSERT_TRUE(pcrit && fudge);
        EXPECT_EQ(pcrit->text, QStringLiteral("3208.20"));
        EXPECT_EQ(fudge->text, QStringLiteral("1.00"));
        // "3208.20" and "1.00" share a right end within half a point, yet 3208.20 starts more than
        // 10 points further left, and both end past 5.5 in (396) plus 5.
        EXPECT_NEAR(pcrit->xMax, fudge->xMax, 0.5);
        EXPECT_LT(pcrit->xMin, fudge->xMin - 10);
        EXPECT_GT(fudge->xMax, 5.5 * 72 + 5);
        // a "%d" value ends at 5.5 in; its "%1.4f" span has the point there
        const auto zero = valueOf(words, QStringLiteral("Zero"));
        const auto span = valueOf(words, QStringLiteral("Span"));
        ASSERT_TRUE(zero && span);
        // Zero ends at 396 within a point, while Span runs more than 15 points past 396 and starts
        // before it.
        EXPECT_NEAR(zero->xMax, 5.5 * 72, 1.0);
        EXPECT_GT(span->xMax, 5.5 * 72 + 15);
        EXPECT_LT(span->xMin, 5.5 * 72);
    }
}

TEST_F(ConfigReportTest, RegisterContentsPdfRepeatsItsHeader)
{
    for (const auto &[file, tag] : {std::pair{QStringLiteral("Nemorak 3 03.20.stf"), QStringLiteral("TAG-1266")},
                                    std::pair{QStringLiteral("Nemorak NT 01.08.stf"), QStringLiteral("TAG-616")}}) {
        SCOPED_TRACE(qPrintable(file));
        auto cfg = load(file);
        // Register 1266 is set only when the template has it; the expected tags show that the
        // first file heads its pages with 1266 and the second with 616.
        if (cfg->IndexOfRegister(1266) >= 0)
            cfg->SetValueOf(1266, QStringLiteral("TAG-1266"));
        cfg->SetValueOf(616, QStringLiteral("TAG-616"));
        TqnReport report(*cfg, cfg->Model);
        int pages = 0;
        const QString path = pdf(report.RegisterContents(), QPageSize::A4, QStringLiteral("registers.pdf"), &pages);
        // More than one page is required so that the header is shown repeating.
        ASSERT_GT(pages, 1);
        EXPECT_EQ(PdfText::pageCount(path), pages);
        const QStringList pageTexts = PdfText::layout(path).split(u'\f', Qt::SkipEmptyParts);
        for (int n = 1; n <= pages; ++n) {
            const QString &page = pageTexts.at(n - 1);
            EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(n).arg(pages))) << n;
            EXPECT_TRUE(page.contains(QStringLiteral("TAG: ") + tag)) << n;
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Register\\s+Offset\\s+Accesss\\s+Description\\s+Value")))) << n;
            EXPECT_FALSE(page.contains(QStringLiteral("Void"))) << n;
        }
        for (const PdfText::Word &w : PdfText::words(path))
            EXPECT_LT(w.xMax, 595.0) << qPrintable(w.text);
    }
}

TEST_F(ConfigReportTest, SelectReportPreviewAndSaveAsPdf)
{
    // release() hands the configuration to the global ConfigInMemory, which TearDown deletes.
    ConfigInMemory = load(QStringLiteral("Nemorak II 02.14.stf")).release();
    QStringList prompts;
    // Every prompt is recorded and answered yes, and the file request returns a path without an
    // extension; the saved file is then expected with ".pdf" added.
    UserPrompt::setHandler([&](UserPrompt::Kind, const QString &, const QString &text) {
        prompts << text;
        return true;
    });
    const QString saved = out.filePath(QStringLiteral("saved"));
    UserPrompt::setFileHandler([&](UserPrompt::FileRequest &) { return saved; });

    QWidget owner;
    auto *dialog = new TFormSelectReport(&owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Report "));
    EXPECT_TRUE(dialog->configurationReport()->isChecked());
    // on the button's indicator, where a user clicks
    QTest::mouseClick(dialog->registerContents(), Qt::LeftButton, {}, QPoint(8, dialog->registerContents()->height() / 2));
    EXPECT_TRUE(dialog->registerContents()->isChecked());
    // The dialog deletes itself on close, and the QPointer turns null once it is gone, which is
    // awaited below.
    QPointer<TFormSelectReport> guard(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);

    ReportPreview *preview = nullptr;
    // The preview is looked for among the owner's children for up to 10 s until it is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        preview = owner.findChild<ReportPreview *>();
        return preview && preview->isVisible();
    }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_EQ(preview->document().title, QStringLiteral("Register Contents"));
    // Waits for more than one page, then requires the preview widget's page count to equal the
    // pages the preview painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->previewWidget()->pageCount() > 1; }, 10000));
    EXPECT_EQ(preview->previewWidget()->pageCount(), preview->paintedPages());

    // "Save as PDF" sits on the preview's tool bar beside printing
    auto *bar = preview->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    QWidget *button = bar->widgetForAction(preview->saveAsPdfAction());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The saved PDF must match the painted page count, contain the template's tag and raise no
    // prompt.
    const QString file = saved + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(PdfText::pageCount(file), preview->paintedPages());
    EXPECT_TRUE(PdfText::layout(file).contains(QStringLiteral("TAG: FV-101")));
    EXPECT_TRUE(prompts.isEmpty()) << qPrintable(prompts.join(u'|'));
    preview->close();
}

TEST_F(ConfigReportTest, NothingToPrintWithoutAConfiguration)
{
    QStringList prompts;
    UserPrompt::setHandler([&](UserPrompt::Kind, const QString &, const QString &text) {
        prompts << text;
        return true;
    });
    QWidget owner;
    auto *dialog = new TFormSelectReport(&owner);
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
    // With ConfigInMemory null, OK shows this single message and no preview is created under the
    // owner.
    EXPECT_EQ(prompts, QStringList{QStringLiteral("There is no configuration to print.")});
    EXPECT_EQ(owner.findChild<ReportPreview *>(), nullptr);
}
