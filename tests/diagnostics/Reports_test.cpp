// SPDX-License-Identifier: GPL-2.0-or-later
// The printed reports, read back from the PDF they write: page count, paper size and
// orientation (pdfinfo), and the words with their positions on the page (pdftotext -bbox):
// titles, header captions, valve data rows beside their values, graph titles in order.
#include "ReportFixture.h"

#include "diagnostics/AnalysisChartView.h"
#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormProcessBaseline.h"
#include "diagnostics/TFormReport.h"
#include "diagnostics/FigureTable.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// `page` is zero-based, as readPdf derives it. `box` holds pdftotext's xMin/yMin/xMax/yMax in
// points, with y growing down the page.
struct Word
{
    int page;
    QString text;
    QRectF box;
};

struct PdfText
{
    int pages = 0;
    // Taken from the first `<page>` element only.
    QSizeF size; ///< of page 1, in points
    QList<Word> words;

    /// The box around `phrase` (words in a row on one page); empty when missing.
    QRectF find(int page, const QString &phrase) const
    {
        // The phrase must match consecutive words in list order, on `page`, one word per
        // space-separated part. The boxes are united. The first start index that matches wins.
        const QStringList parts = phrase.split(u' ');
        for (int i = 0; i + parts.size() <= words.size(); ++i) {
            bool match = true;
            QRectF box;
            // `match` in the loop condition stops the scan at the first word that differs. The box
            // built so far is then discarded.
            for (int k = 0; k < parts.size() && match; ++k) {
                match = words[i + k].page == page && words[i + k].text == parts[k];
                box = box.isNull() ? words[i + k].box : box.united(words[i + k].box);
            }
            if (match)
                return box;
        }
        // A default QRectF is null, so callers test isNull(). A missing phrase's top() reads as 0.
        return {};
    }
    /// The word right of `box` on its line.
    QString rightOf(int page, const QRectF &box) const
    {
        // Picks the nearest word whose vertical centre is within 2 points of the box's, which
        // starts past the box's right edge and does not begin with '.'. The '.' check skips dotted
        // leaders. Only that one word is returned, not the rest of the value.
        const Word *best = nullptr;
        for (const Word &w : words)
            if (w.page == page && std::fabs(w.box.center().y() - box.center().y()) < 2 && w.box.left() > box.right()
                && w.text.front() != u'.' && (!best || w.box.left() < best->box.left()))
                best = &w;
        return best ? best->text : QString();
    }
};

PdfText readPdf(const QString &path)
{
    PdfText out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // If pdftotext runs over 60 s or exits with an error, the result has 0 pages, so every
    // page-count assertion fails.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int at = 0;
    QList<int> pageStarts;
    // Each page tag's offset is kept, so a word's page can be found from its own offset below.
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        pageStarts.append(static_cast<int>(m.capturedStart()));
        if (out.pages++ == 0)
            out.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // `at` counts the page tags that begin before the word, so a word after the second tag
        // gets page 2 − 1 = 1. Because words come in order, `at` only moves forward.
        while (at < pageStarts.size() && pageStarts[at] < m.capturedStart())
            ++at;
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        // Only "&amp;" is turned back into "&". Other entities stay as pdftotext wrote them.
        out.words.append({at - 1, m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")), box});
    }
    return out;
}

// A step test: the command steps 20 -> 40 -> 30, the position follows with a dead time of
// 0.5 s and a time constant of 1 s.
bool writeStepSignature(const QString &path, const QString &tag)
{
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANASOATO signature data file"));
    s.SetTag(tag);
    s.SetTestFlags(1);
    // Slot 11 is printed as the actuator "Size" row, cut to 17 characters. The row check below
    // relies on this.
    s.SetValveData(11, QStringLiteral("Type 30 actuator, long stroke")); // 17 characters printed
    s.SetValveData(4, QStringLiteral("GV-2"));
    s.SetValveData(16, QStringLiteral("4.21"));
    s.SetGains(120, 35, 7, -3);
    double position = 20;
    // 301 samples, 0.1 s apart, covering 0 to 30 s.
    for (int i = 0; i <= 300; ++i) {
        const double t = i * 0.1;
        // The command steps up at 5 s and down at 18 s. The two steps give the figures table its
        // two rows.
        const double cmd = t < 5 ? 20 : t < 18 ? 40 : 30;
        const double lagged = t < 5.5 ? 20 : t < 18.5 ? 40 : 30; // the command 0.5 s earlier
        // Each 0.1 s sample closes 1 − e^−0.1 ≈ 9.5% of the gap, which is a 1 s time constant.
        // After the step to 40 at 5.5 s, one sample gives about 21.9. After ten samples the gap is
        // about 36.8% of 20, so the position is about 32.6.
        position += (lagged - position) * (1 - std::exp(-0.1));
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Time] = float(t);
        p.Values[TSignaturePoint::Cmd] = float(cmd);
        p.Values[TSignaturePoint::Pos] = float(position);
    }
    return s.SaveToFile(path);
}

class ReportsTest : public ReportFixture
{
protected:
    template <class Screen>
    std::unique_ptr<Screen> show(int message, const QStringList &files)
    {
        for (int i = 0; i < files.size(); ++i)
            EXPECT_TRUE(AnalysisFiles::shared().loadSignature(i + 1, files[i]));
        auto screen = std::make_unique<Screen>();
        screen->resize(900, 700);
        SystemMessage m(message, 0, 0);
        QCoreApplication::sendEvent(screen.get(), &m);
        return screen;
    }
};
} // namespace

// The full valve report: two pages of US Letter portrait; page 1 the header and the valve data
// (caption, dotted leader, value on one line), the response figures; page 2 the three graphs.
TEST_F(ReportsTest, FullValveReportPagesHeaderValveDataAndGraphs)
{
    const QString ana = dir.filePath(QStringLiteral("Step.ana"));
    ASSERT_TRUE(writeStepSignature(ana, QStringLiteral("FV-101")));
    auto screen = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, {ana});
    // Two rows, one for each command step in writeStepSignature.
    EXPECT_EQ(screen->figuresTable()->rowCount(), 2); // two steps
    const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
    QString error;
    // writePdf takes the same choices as the print message: true means the full report, then the
    // graph index.
    ASSERT_TRUE(screen->createReport()->writePdf(pdf, true, 0, &error)) << error.toStdString();
    const PdfText text = readPdf(pdf);
    ASSERT_EQ(text.pages, 2);
    EXPECT_NEAR(text.size.width(), 612, 1);
    EXPECT_NEAR(text.size.height(), 792, 1);

    for (const QString &phrase : {QStringLiteral("Valve Signature Report"), QStringLiteral("User Name"),
                                  QStringLiteral("Report Date/Time"), QStringLiteral("Tag Name"),
                                  QStringLiteral("Description"), QStringLiteral("Filename"), QStringLiteral("Page 1"),
                                  QStringLiteral("Actuator Information"), QStringLiteral("Positioner Information"),
                                  QStringLiteral("Response Figures"), QStringLiteral("Dead time (s)")})
        EXPECT_FALSE(text.find(0, phrase).isNull()) << phrase.toStdString();
    // With only one valve loaded, no "#2" captions may appear.
    EXPECT_TRUE(text.find(0, QStringLiteral("Tag Name #2")).isNull());
    EXPECT_EQ(text.rightOf(0, text.find(0, QStringLiteral("Filename"))), QStringLiteral("Step.ana"));
    EXPECT_EQ(text.rightOf(0, text.find(0, QStringLiteral("User Name"))), TFormReport::systemUserName());

    struct Row
    {
        const char *caption, *value;
    };
    // The value is "Type" because rightOf returns only the first word of "Type 30 actuator,".
    const Row rows[] = {{"Size", "Type"},   // "Actuator Size": "Type 30 actuator," (17 characters)
                        {"Model", "GV-2"},   {"Version", "4.21"},
                        {"Proportional Gain", "120"}, {"Null Offset", "-3"}};
    for (const Row &r : rows) {
        const QRectF caption = text.find(0, QString::fromLatin1(r.caption));
        ASSERT_FALSE(caption.isNull()) << r.caption;
        EXPECT_EQ(text.rightOf(0, caption), QString::fromLatin1(r.value)) << r.caption;
    }
    // The cut value appears as three consecutive words, and the next word "long" must be missing.
    EXPECT_FALSE(text.find(0, QStringLiteral("Type 30 actuator,")).isNull());
    EXPECT_TRUE(text.find(0, QStringLiteral("Type 30 actuator, long")).isNull());
    // a dotted leader follows the caption on its line
    const QRectF model = text.find(0, QStringLiteral("Model"));
    bool leader = false;
    for (const Word &w : text.words)
        leader |= w.page == 0 && w.text.startsWith(QStringLiteral("....")) && std::fabs(w.box.center().y() - model.center().y()) < 2;
    EXPECT_TRUE(leader);

    EXPECT_FALSE(text.find(1, QStringLiteral("Page 2")).isNull());
    // A missing title would read as top 0. The check valve > 0 and the strict order below
    // therefore catch absence as well as wrong order.
    const qreal valve = text.find(1, QStringLiteral("Valve Signature")).top();
    const qreal thrust = text.find(1, QStringLiteral("Thrust")).top();
    const qreal balance = text.find(1, QStringLiteral("Balance Pressure")).top();
    EXPECT_GT(valve, 0);
    EXPECT_LT(valve, thrust);
    EXPECT_LT(thrust, balance);
}

// The single-graph report through the screen's print message: one landscape page with the
// header and the chosen graph only.
TEST_F(ReportsTest, SingleGraphReportIsOneLandscapePage)
{
    const QString ana = dir.filePath(QStringLiteral("Step.ana"));
    ASSERT_TRUE(writeStepSignature(ana, QStringLiteral("FV-101")));
    auto screen = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, {ana});
    const QString pdf = dir.filePath(QStringLiteral("single.pdf"));
    // The chooser captures `pdf` by reference and stays set for the rest of the test, until
    // TearDown clears it.
    TFormAnalysisGraph::setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // wParam 1 selects a single graph, and lParam 1 is the zero-based index of the second graph,
    // "Thrust".
    SystemMessage print(AnalysisMessage::PrintGraphs, 1, 1); // Graph #2
    QCoreApplication::sendEvent(screen.get(), &print);
    const PdfText text = readPdf(pdf);
    ASSERT_EQ(text.pages, 1);
    EXPECT_NEAR(text.size.width(), 792, 1);
    EXPECT_NEAR(text.size.height(), 612, 1);
    EXPECT_FALSE(text.find(0, QStringLiteral("Valve Signature Report")).isNull());
    EXPECT_FALSE(text.find(0, QStringLiteral("Thrust")).isNull());
    EXPECT_TRUE(text.find(0, QStringLiteral("Balance Pressure")).isNull());
    EXPECT_TRUE(text.find(0, QStringLiteral("Actuator Information")).isNull());
    EXPECT_TRUE(messages.isEmpty());
}

// Two valves with different tags: the #2 captions and a second value column; the process
// report's title and graphs.
TEST_F(ReportsTest, ProcessReportWithASecondValve)
{
    const QString a = dir.filePath(QStringLiteral("A.ana"));
    const QString b = dir.filePath(QStringLiteral("B.ana"));
    ASSERT_TRUE(writeStepSignature(a, QStringLiteral("FV-101")));
    ASSERT_TRUE(writeStepSignature(b, QStringLiteral("PV-7")));
    // Both files load, into slots 1 and 2, before the overlay message is sent.
    auto screen = show<TFormProcessBaseline>(AnalysisMessage::ProcessOverlay, {a, b});
    const QString pdf = dir.filePath(QStringLiteral("process.pdf"));
    ASSERT_TRUE(screen->createReport()->writePdf(pdf, true, 0));
    // Unlike KEEP_REPORTS in the layout test, this value is the full destination file name.
    if (qEnvironmentVariableIsSet("KEEP_REPORT")) QFile::copy(pdf, qEnvironmentVariable("KEEP_REPORT"));
    const PdfText text = readPdf(pdf);
    ASSERT_EQ(text.pages, 2);
    EXPECT_FALSE(text.find(0, QStringLiteral("Process Signature Report")).isNull());
    EXPECT_EQ(text.rightOf(0, text.find(0, QStringLiteral("Tag Name #2"))), QStringLiteral("PV-7"));
    EXPECT_EQ(text.rightOf(0, text.find(0, QStringLiteral("Filename #2"))), QStringLiteral("B.ana"));
    EXPECT_FALSE(text.find(0, QStringLiteral("Description #2")).isNull());
    const QRectF model = text.find(0, QStringLiteral("Model"));
    QStringList values;
    // Collects every non-leader word on the Model line. Each valve has its own value column, so
    // exactly two "GV-2" values are expected.
    for (const Word &w : text.words)
        if (w.page == 0 && std::fabs(w.box.center().y() - model.center().y()) < 2 && w.box.left() > model.right()
            && !w.text.startsWith(u'.'))
            values << w.text;
    EXPECT_EQ(values, QStringList({QStringLiteral("GV-2"), QStringLiteral("GV-2")}));
    // The process report leaves out the step-response figures that the valve report prints.
    EXPECT_TRUE(text.find(0, QStringLiteral("Response Figures")).isNull());
    EXPECT_LT(text.find(1, QStringLiteral("Process Signature Overlay")).top(), text.find(1, QStringLiteral("Pump Curve Overlay")).top());
}

// The logger report captions the tag of its graph page "Tag Number"; a report that cannot be
// written or has no such graph says why.
TEST_F(ReportsTest, LoggerReportAndFailures)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(false, false));
    log.SetTag(QStringLiteral("LT-3"));
    for (int i = 0; i < 5; ++i)
        log.AddRecord().setTimestampText(QStringLiteral("10:00:0%1 01/02/24").arg(i));
    const QString lgr = dir.filePath(QStringLiteral("Log.lgr"));
    ASSERT_TRUE(log.SaveToFile(lgr, QStringLiteral(".lgr")));
    ASSERT_TRUE(AnalysisFiles::shared().loadLog(lgr));
    TFormLogGraph screen;
    SystemMessage show(AnalysisMessage::ShowDataLog);
    QCoreApplication::sendEvent(&screen, &show);
    const auto report = screen.createReport();
    const QString pdf = dir.filePath(QStringLiteral("log.pdf"));
    ASSERT_TRUE(report->writePdf(pdf, true, 0));
    const PdfText text = readPdf(pdf);
    ASSERT_EQ(text.pages, 2);
    EXPECT_FALSE(text.find(0, QStringLiteral("Logger Report")).isNull());
    // Page 1 captions the tag "Tag Name", while the logger's graph page uses "Tag Number".
    EXPECT_FALSE(text.find(0, QStringLiteral("Tag Name")).isNull());
    EXPECT_EQ(text.rightOf(1, text.find(1, QStringLiteral("Tag Number"))), QStringLiteral("LT-3"));
    EXPECT_FALSE(text.find(1, QStringLiteral("Temperature with Discrete Input")).isNull());

    QString error;
    // The "none" folder does not exist in the scratch folder, so the write fails and must fill
    // `error`.
    EXPECT_FALSE(report->writePdf(dir.filePath(QStringLiteral("none/x.pdf")), true, 0, &error));
    EXPECT_FALSE(error.isEmpty());
    // The zero-based index 3 appears as "#4" in the message. The logger screen has three graphs.
    EXPECT_FALSE(report->writePdf(dir.filePath(QStringLiteral("y.pdf")), false, 3, &error));
    EXPECT_EQ(error, QStringLiteral("The report has no graph #4."));
}

// Without a printer chosen beforehand the report opens in the print preview; its "Save as
// PDF..." button writes the same report. A printer that cannot start says why.
TEST_F(ReportsTest, PreviewSavesPdfAndFailuresAreReported)
{
    const QString ana = dir.filePath(QStringLiteral("Step.ana"));
    ASSERT_TRUE(writeStepSignature(ana, QStringLiteral("FV-101")));
    auto screen = show<TFormValveBaseline>(AnalysisMessage::ValveStandard, {ana});
    const QString pdf = dir.filePath(QStringLiteral("saved.pdf"));
    // The preview's save request is answered with `pdf`, and the request must be a save.
    DiagnosticsPrompt::setFileHandler([&](DiagnosticsPrompt::FileRequest &request) {
        EXPECT_EQ(request.mode, DiagnosticsPrompt::FileMode::Save);
        return pdf;
    });
    bool clicked = false;
    // A zero-delay timer runs once the preview's modal loop is processing events. Without it, the
    // test would block inside print().
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        auto *save = preview->findChild<QAction *>(QStringLiteral("SavePdf"));
        ASSERT_NE(save, nullptr);
        // The button is found through the dialog's first toolbar, because the action alone cannot
        // be clicked with QTest.
        QWidget *button = preview->findChild<QToolBar *>()->widgetForAction(save);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        clicked = true;
        // Rejecting the preview is what makes print() return false below.
        preview->reject();
    });
    EXPECT_FALSE(screen->print(true, 0)); // closed without printing
    DiagnosticsPrompt::setFileHandler({});
    EXPECT_TRUE(clicked);
    const PdfText text = readPdf(pdf);
    EXPECT_EQ(text.pages, 2);
    EXPECT_FALSE(text.find(0, QStringLiteral("Valve Signature Report")).isNull());
    EXPECT_TRUE(messages.isEmpty());

    // The output folder "missing" does not exist, so printing cannot start. This must produce
    // exactly one collected message.
    TFormAnalysisGraph::setPrinterChooser([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("missing/report.pdf")));
        return true;
    });
    EXPECT_FALSE(screen->print(false, 0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The report could not be printed: ")));
}
