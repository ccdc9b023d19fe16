// SPDX-License-Identifier: GPL-2.0-or-later
// Every graph screen of the analysis program (valve, friction, process, data log, event log)
// printed in both report layouts through its print message, to a PDF, and read back: the full
// report is two Letter portrait pages (header, valve data; header and every graph in order), the
// single-graph report one Letter landscape page with the header and only the chosen graph.
#include "PdfText.h"
#include "ReportFixture.h"

#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/TFormAnalysisGraph.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormProcessBaseline.h"
#include "diagnostics/TFormReport.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// One tag goes into every signature and log, so each page's header can be checked for the line
// "<caption> FV-101" on every screen's report.
const QString kTag = QStringLiteral("FV-101");

/// A signature of `points` samples with the command going from `from` to `to` %, every value
/// moving with it, and the valve data and gains a report prints.
bool writeSignature(const QString &path, const QString &typeCode, float from, float to, int points = 41)
{
    TqnSignature s;
    // The type code passed in ("SO", "RO", "RC" or "PS" from graphScreens) is placed between fixed
    // text, so each screen's file carries its own description while everything else is built the
    // same way.
    s.SetDescription(QStringLiteral("ANA") + typeCode + QStringLiteral("ATO signature data file"));
    s.SetTag(kTag);
    s.SetTestFlags(0);
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    // Slot 4 is the value that the full report's first page must show together with the "Model"
    // caption.
    s.SetValveData(4, QStringLiteral("GV-2"));
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    // The gains go into the valve data so that page 1 of the full report has a "Proportional Gain"
    // row to check.
    s.SetGains(120, 35, 7, -3);
    for (int i = 0; i < points; ++i) {
        // The command is spread evenly from `from` to `to`. With the default 41 points from 0 to
        // 100, i = 20 gives 0 + 100·20/40 = 50. For "RC" (100 to 0), i = 10 gives 75. `points`
        // must be at least 2, because the step is divided by points − 1.
        const float cmd = from + (to - from) * static_cast<float>(i) / static_cast<float>(points - 1);
        TSignaturePoint &p = s.AddPoint();
        float *v = p.Values;
        // Samples are 0.5 s apart, so 41 points span 0 to 20 s.
        v[TSignaturePoint::Time] = static_cast<float>(i) * 0.5f;
        v[TSignaturePoint::Cmd] = cmd;
        v[TSignaturePoint::Pos] = cmd;
        // Every channel is a straight line in the command, so every graph has something to draw.
        // At cmd 50: Port1 25, Balance 15, Thrust 20, Temp 72.5, P1 95, P2 25, FlowQ 150.
        v[TSignaturePoint::Port1] = 20 + cmd / 10;
        v[TSignaturePoint::Port2] = 5;
        v[TSignaturePoint::Balance] = (25 + cmd / 10) / 2;
        v[TSignaturePoint::Thrust] = 15 + cmd / 10;
        v[TSignaturePoint::Temp] = 70 + cmd / 20;
        v[TSignaturePoint::P1] = 100 - cmd / 10;
        v[TSignaturePoint::P2] = cmd / 2;
        v[TSignaturePoint::FlowQ] = cmd * 3;
    }
    // The save result is returned so that the loader in signatures() can stop at the first file
    // that fails.
    return s.SaveToFile(path);
}

/// A data or event log of six records five seconds apart, with valve data and gains.
bool writeLog(const QString &path, bool eventLog)
{
    TqnLog log;
    // The first argument picks an event log or a data log description, matching the extension
    // chosen at the save below.
    log.SetDescription(TqnLog::LogDescription(eventLog, false));
    log.SetTag(kTag);
    log.SetUnitText(TqnLog::ufLiquidFlow, QStringLiteral("gpm"));
    log.SetUnitText(TqnLog::ufProcessPressure, QStringLiteral("psig"));
    log.SetUnitText(TqnLog::ufProcessTemperature, QStringLiteral("degF"));
    log.SetValveData(4, QStringLiteral("GV-2"));
    log.SetGains(120, 35, 7, -3);
    // An event rate of 5 matches the five seconds between the records written below.
    log.SetEventRate(5);
    for (int i = 0; i < 6; ++i) {
        TLogRecord &r = log.AddRecord();
        // The seconds field is i·5 padded to two digits: 00, 05, … 25.
        r.setTimestampText(QStringLiteral("10:00:%1 01/02/24").arg(i * 5, 2, 10, QLatin1Char('0')));
        // Setpoint and position rise together from 0 to 50 and flow from 0 to 25. Pressure and
        // temperature stay constant.
        r.Values[TLogRecord::SP] = 10.0f * i;
        r.Values[TLogRecord::Pos] = 10.0f * i;
        r.Values[TLogRecord::P1] = 100;
        r.Values[TLogRecord::FlowQ] = 5.0f * i;
        r.Values[TLogRecord::Temp] = 70;
    }
    return log.SaveToFile(path, eventLog ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
}

/// A graph screen as the analysis program shows it: its files loaded into the shared slots,
/// the screen created and its show message sent.
struct GraphScreen
{
    // Used in SCOPED_TRACE output and in each PDF's file name.
    const char *name;
    // The message sent to the new screen before printing, as the analysis program would send it.
    int showMessage;
    std::function<bool(const QTemporaryDir &)> loadFiles;
    std::function<std::unique_ptr<TFormAnalysisGraph>()> create;
    // Expected in the header of every page.
    QString reportTitle;
    QStringList graphTitles; ///< in graph order
    // The caption before the tag on page 2 of the full report. Page 1 and the single-graph page
    // are always checked for "Tag Name".
    QString graphPageTagCaption;
};

// Returns a factory rather than a screen, so each print() call builds a fresh screen of that type.
template <class Screen> std::function<std::unique_ptr<TFormAnalysisGraph>()> creator()
{
    return [] { return std::make_unique<Screen>(); };
}

// File i is written as "<code>.ana" and loaded into slot i + 1, in list order. For friction, "RO"
// rising 0→100 goes to slot 1 and "RC" falling 100→0 goes to slot 2. The first write or load
// failure returns false and leaves earlier slots loaded.
std::function<bool(const QTemporaryDir &)> signatures(const QList<QPair<QString, std::pair<float, float>>> &files)
{
    return [files](const QTemporaryDir &dir) {
        for (int i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("%1.ana").arg(files[i].first));
            if (!writeSignature(path, files[i].first, files[i].second.first, files[i].second.second)
                || !AnalysisFiles::shared().loadSignature(i + 1, path))
                return false;
        }
        return true;
    };
}

std::function<bool(const QTemporaryDir &)> logFile(bool eventLog)
{
    return [eventLog](const QTemporaryDir &dir) {
        // The data log and the event log get different names and extensions, matching writeLog's
        // save call.
        const QString path = dir.filePath(eventLog ? QStringLiteral("Travel.evt") : QStringLiteral("Data.lgr"));
        return writeLog(path, eventLog) && AnalysisFiles::shared().loadLog(path);
    };
}

// Shared by the data-log and event-log entries, since both create a TFormLogGraph and expect the
// same three graphs.
const QStringList kLogGraphs = {QStringLiteral("Process Log"), QStringLiteral("Setpoint, Process, Auxiliary, Position, and Command"),
                                QStringLiteral("Temperature with Discrete Input")};

std::vector<GraphScreen> graphScreens()
{
    // Five screens are listed, each with the files it needs, its factory, and the titles its
    // report must show. The list is rebuilt on every call.
    return {
        {"valve", AnalysisMessage::ValveStandard, signatures({{QStringLiteral("SO"), {0, 100}}}),
         creator<TFormValveBaseline>(), QStringLiteral("Valve Signature Report"),
         {QStringLiteral("Valve Signature"), QStringLiteral("Thrust"), QStringLiteral("Balance Pressure")},
         QStringLiteral("Tag Name")},
        {"friction", AnalysisMessage::FrictionStandard,
         signatures({{QStringLiteral("RO"), {0, 100}}, {QStringLiteral("RC"), {100, 0}}}), creator<TFormFriction>(),
         QStringLiteral("Friction Report"), {QStringLiteral("Valve Position Response with Friction"), QStringLiteral("Thrust")},
         QStringLiteral("Tag Name")},
        {"process", AnalysisMessage::ProcessStandard, signatures({{QStringLiteral("PS"), {0, 100}}}),
         creator<TFormProcessBaseline>(), QStringLiteral("Process Signature Report"),
         {QStringLiteral("Process Signature"), QStringLiteral("Pump Curve"), QStringLiteral("Temperature")},
         QStringLiteral("Tag Name")},
        {"data log", AnalysisMessage::ShowDataLog, logFile(false), creator<TFormLogGraph>(), QStringLiteral("Logger Report"),
         kLogGraphs, QStringLiteral("Tag Number")},
        {"event log", AnalysisMessage::ShowEventLog, logFile(true), creator<TFormLogGraph>(), QStringLiteral("Logger Report"),
         kLogGraphs, QStringLiteral("Tag Number")},
    };
}

/// The lines of a page as pdftotext places its words: words within 2 points of the same height,
/// left to right, joined by a space; top to bottom.
struct Line
{
    // The yMin of the word that started the line. Later words are grouped against this value, not
    // against the previous word.
    qreal top;
    QString text;
};

// Keeps only the words on `page`, sorts them so that words within 2 points of height run left to
// right, then groups them into lines. For example, "Tag" at yMin 100.0 and "Name" further right at
// 101.5 become the line "Tag Name". A word at 102.5 starts a new line, because it is measured
// against 100.0.
QList<Line> lines(const QList<PdfText::Word> &words, int page)
{
    QList<PdfText::Word> onPage;
    for (const PdfText::Word &w : words)
        if (w.page == page)
            onPage << w;
    std::stable_sort(onPage.begin(), onPage.end(), [](const PdfText::Word &a, const PdfText::Word &b) {
        return std::abs(a.yMin - b.yMin) < 2 ? a.xMin < b.xMin : a.yMin < b.yMin;
    });
    QList<Line> out;
    for (const PdfText::Word &w : onPage) {
        if (!out.isEmpty() && std::abs(out.last().top - w.yMin) < 2)
            out.last().text += u' ' + w.text;
        else
            out.append({w.yMin, w.text});
    }
    return out;
}

/// The top of the first line that holds exactly `text` (a graph title is a line of its own);
/// -1 when none does.
qreal lineTop(const QList<Line> &page, const QString &text)
{
    // The match must be exact, so a title sharing its line with other words is not found. The
    // first matching line wins.
    for (const Line &l : page)
        if (l.text == text)
            return l.top;
    // −1 lets callers test presence with ">= 0" and absence with "< 0".
    return -1;
}

/// Words the report cut short ("Downstre...", "(…"); the dotted leaders of the valve data are
/// not words of text.
QStringList cutShort(const QList<PdfText::Word> &words)
{
    QStringList out;
    for (const PdfText::Word &w : words) {
        // A word is kept if it ends in "..." or "…" and has at least one other character. So
        // "Downstre..." is reported, while an all-dot leader such as "......" is not.
        const QString text = w.text.trimmed();
        if ((text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026))) && text.contains(QRegularExpression(QStringLiteral("[^.\\x{2026}]"))))
            out << text;
    }
    return out;
}

bool contains(const QList<Line> &page, const QString &phrase)
{
    // This is a substring test on whole lines. "Tag Name FV-101" therefore needs the tag on the
    // caption's line with exactly one space between them.
    for (const Line &l : page)
        if (l.text.contains(phrase))
            return true;
    return false;
}

class ReportLayoutsTest : public ReportFixture
{
protected:
    /// Shows the screen and prints it with its print message (wParam 0 all graphs, 1 graph
    /// `graph`) to `pdf`, as the print dialog would to a PDF printer.
    void print(const GraphScreen &g, bool all, int graph, const QString &pdf)
    {
        // The files go into the shared slots before the screen is created and sent its show
        // message.
        ASSERT_TRUE(g.loadFiles(dir));
        const std::unique_ptr<TFormAnalysisGraph> screen = g.create();
        screen->resize(1000, 800);
        SystemMessage show(g.showMessage, 0, 0);
        QCoreApplication::sendEvent(screen.get(), &show);
        // This guarantees the title loops in the tests cover every chart the screen made.
        ASSERT_EQ(screen->charts().size(), g.graphTitles.size());
        // The chooser fills in the printer instead of asking, so printing goes straight to `pdf`.
        // TearDown clears it.
        TFormAnalysisGraph::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        // wParam 0 prints the full report and 1 prints one graph. lParam is the zero-based graph
        // index.
        SystemMessage message(AnalysisMessage::PrintGraphs, all ? 0 : 1, graph);
        QCoreApplication::sendEvent(screen.get(), &message);
        // The variable's value is used as a prefix, so it needs a trailing separator. For example,
        // "out/" gives "out/valve full.pdf".
        if (qEnvironmentVariableIsSet("KEEP_REPORTS"))
            QFile::copy(pdf, qEnvironmentVariable("KEEP_REPORTS") + QFileInfo(pdf).fileName());
    }
    /// The header every page carries.
    static void expectHeader(const QList<Line> &page, const GraphScreen &g, int number, const QString &tagCaption)
    {
        // "Page %1" is a substring match, so "Page 1" would also be found in a "Page 10" line.
        for (const QString &caption : {g.reportTitle, QStringLiteral("User Name"), QStringLiteral("Report Date/Time"),
                                       QStringLiteral("Description"), QStringLiteral("Filename"),
                                       QStringLiteral("Page %1").arg(number), tagCaption + u' ' + kTag})
            EXPECT_TRUE(contains(page, caption)) << qPrintable(caption);
    }
};

// The valve-data headings expected on page 1 of a full report. The first one serves as the marker
// that valve data is absent elsewhere.
const QStringList kValveGroups = {QStringLiteral("Actuator Information"), QStringLiteral("Trim Information"),
                                  QStringLiteral("Body Information"), QStringLiteral("Positioner Information")};
} // namespace

TEST_F(ReportLayoutsTest, FullReportOfEveryGraphScreenIsTwoPortraitPagesWithEveryGraphInOrder)
{
    for (const GraphScreen &g : graphScreens()) {
        SCOPED_TRACE(g.name);
        // All screens write into the one fixture folder, so each PDF is named after its screen.
        const QString pdf = dir.filePath(QStringLiteral("%1 full.pdf").arg(QString::fromLatin1(g.name)));
        print(g, true, 0, pdf);
        // A failure here stops the whole test, including the screens not yet checked.
        ASSERT_EQ(PdfText::pageCount(pdf), 2);
        // 612 × 792 points is 8.5 × 11 inches at 72 points per inch.
        EXPECT_EQ(PdfText::pageSize(pdf), QSizeF(612, 792)) << "Letter portrait";
        const QList<PdfText::Word> words = PdfText::words(pdf);
        EXPECT_EQ(cutShort(words), QStringList()) << "every caption printed whole";
        const QList<Line> first = lines(words, 1), second = lines(words, 2);
        expectHeader(first, g, 1, QStringLiteral("Tag Name"));
        for (const QString &group : kValveGroups)
            EXPECT_GE(lineTop(first, group), 0) << qPrintable(group);
        EXPECT_TRUE(contains(first, QStringLiteral("Model")) && contains(first, QStringLiteral("GV-2")));
        EXPECT_TRUE(contains(first, QStringLiteral("Proportional Gain")));
        // Graph titles on page 1 would mean the graphs were not moved to page 2.
        for (const QString &title : g.graphTitles)
            EXPECT_LT(lineTop(first, title), 0) << qPrintable(title) << ": graphs are on page 2";

        expectHeader(second, g, 2, g.graphPageTagCaption);
        // Starting at −1, the first title only has to be found. Each later title must sit strictly
        // lower. A missing title returns −1 and fails.
        qreal above = -1;
        for (const QString &title : g.graphTitles) {
            const qreal top = lineTop(second, title);
            EXPECT_GT(top, above) << qPrintable(title) << ": one below the other, in graph order";
            above = top;
        }
        EXPECT_LT(lineTop(second, kValveGroups.first()), 0);
        // Messages collect across the loop, so one from an earlier screen also fails the checks
        // for every later screen.
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    }
}

TEST_F(ReportLayoutsTest, SingleGraphReportOfEveryGraphIsOneLandscapePageWithThatGraphOnly)
{
    for (const GraphScreen &g : graphScreens()) {
        for (int graph = 0; graph < g.graphTitles.size(); ++graph) {
            SCOPED_TRACE(std::string(g.name) + " graph #" + std::to_string(graph + 1));
            // The name and the 1-based graph number keep each single-graph PDF separate, for
            // example "friction graph 2.pdf".
            const QString pdf = dir.filePath(QStringLiteral("%1 graph %2.pdf").arg(QString::fromLatin1(g.name)).arg(graph + 1));
            print(g, false, graph, pdf);
            ASSERT_EQ(PdfText::pageCount(pdf), 1);
            // Landscape swaps the Letter sides to 792 × 612.
            EXPECT_EQ(PdfText::pageSize(pdf), QSizeF(792, 612)) << "Letter landscape";
            const QList<PdfText::Word> words = PdfText::words(pdf);
            EXPECT_EQ(cutShort(words), QStringList()) << "every caption printed whole";
            const QList<Line> page = lines(words, 1);
            expectHeader(page, g, 1, QStringLiteral("Tag Name"));
            for (int other = 0; other < g.graphTitles.size(); ++other)
                EXPECT_EQ(lineTop(page, g.graphTitles[other]) >= 0, other == graph) << qPrintable(g.graphTitles[other]);
            EXPECT_LT(lineTop(page, kValveGroups.first()), 0) << "no valve data";
            EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
        }
    }
}
