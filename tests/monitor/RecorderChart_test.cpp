// SPDX-License-Identifier: GPL-2.0-or-later
// The chart recorder's widget on its own: samples kept beyond the stretch shown and written to
// CSV with "." decimals, the chart saved as a PNG picture, and axis ends that would cross
// refused.
#include "monitor/RecorderChart.h"

#include "foundation/TextFile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

// The chart is only 120 px tall. Each vertical axis title is drawn rotated, so the plot area must
// be at least as tall as the title's text width.
TEST(RecorderChartTest, StaysHighEnoughForItsAxisTitles)
{
    // In a low window the vertical titles were cut to "Command and Positi...".
    RecorderChart chart({{QStringLiteral("Setpoint"), Qt::black, true}, {QStringLiteral("Command"), Qt::blue, false}},
                        QStringLiteral("Setpoint & Process"), QStringLiteral("Command and Position (%)"));
    chart.resize(600, 120);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QApplication::processEvents();
    for (const QValueAxis *axis : {chart.leftAxis(), chart.rightAxis()}) {
        // The title's advance in its own font is the length it needs once drawn vertically.
        const int title = QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText());
        EXPECT_GE(chart.chart()->plotArea().height(), title) << axis->titleText().toStdString();
    }
}

TEST(RecorderChartTest, ExportedSamplesReadBackAsTheSameNumbers)
{
    RecorderChart chart({{QStringLiteral("Setpoint"), Qt::black, true}, {QStringLiteral("Process"), Qt::red, true}},
                        QStringLiteral("Setpoint & Process"), QString());
    // The values include sums and fractions with no short decimal form, a very small number and
    // many significant digits. All of them must survive the trip through text unchanged.
    const QList<QList<double>> samples = {{0.1 + 0.2, 25.3}, {1e-5, 1.0 / 3}, {123456.789012345678, -0.000123}};
    for (const QList<double> &s : samples)
        chart.appendSample(s);
    QTemporaryDir dir;
    QString error;
    const QString csv = dir.filePath(QStringLiteral("rec.csv"));
    ASSERT_TRUE(chart.exportCsv(csv, &error)) << qPrintable(error);
    QStringList lines;
    ASSERT_TRUE(TextFile::readLines(csv, lines));
    ASSERT_EQ(lines.size(), samples.size() + 1);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // Field 0 is the sample number and fields 1 and 2 are the two series, hence the k + 1
        // below.
        const QStringList fields = lines.at(i + 1).split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 3) << qPrintable(lines.at(i + 1));
        for (int k = 0; k < 2; ++k) {
            bool ok = false;
            // The C locale reads "." decimals. Exact equality requires the CSV to write each
            // double in a form that parses back to the same value.
            EXPECT_EQ(QLocale::c().toDouble(fields.at(k + 1), &ok), samples.at(i).at(k)) << qPrintable(fields.at(k + 1));
            EXPECT_TRUE(ok);
        }
    }
    // 25.3 is written as "25.3", not padded with digits to full precision.
    EXPECT_EQ(lines.at(1).section(QLatin1Char(','), 2), QStringLiteral("25.3")) << "no digits beyond what it takes";
}

TEST(RecorderChartTest, KeepsEverySampleAndExportsThem)
{
    RecorderChart chart({{QStringLiteral("Command"), Qt::blue, false}, {QStringLiteral("Position"), Qt::red, false}},
                        QString(), QStringLiteral("Command and Position (%)"));
    chart.resize(600, 300);
    chart.show();
    // 250 samples is more than the stretch the chart shows at once.
    for (int i = 0; i < 250; ++i)
        chart.appendSample({i * 0.5, i * 0.25});
    chart.refresh();
    EXPECT_EQ(chart.sampleCount(), 250);
    // The sample axis shows the stretch from 250 to 450 after 250 samples.
    EXPECT_DOUBLE_EQ(chart.sampleAxis()->min(), 250);
    EXPECT_DOUBLE_EQ(chart.sampleAxis()->max(), 450);
    EXPECT_LE(chart.series(0)->count(), 202) << "only the stretch shown is in the series";
    // points() keeps every sample, numbered here from 199. Sample i = 0 is (199, 0), and i = 1
    // becomes the CSV row "200,0.5,0.25".
    EXPECT_EQ(chart.points(0).first(), QPointF(199, 0));

    QTemporaryDir dir;
    QString error;
    const QString csv = dir.filePath(QStringLiteral("rec.csv"));
    ASSERT_TRUE(chart.exportCsv(csv, &error)) << qPrintable(error);
    QStringList lines;
    ASSERT_TRUE(TextFile::readLines(csv, lines));
    // One header line plus one row for each of the 250 samples, not only those in the series.
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines.at(0), QStringLiteral("Sample,Command,Position"));
    EXPECT_EQ(lines.at(2), QStringLiteral("200,0.5,0.25"));
    // A file in a folder that does not exist cannot be written. The export answers false and fills
    // the error text.
    EXPECT_FALSE(chart.exportCsv(dir.filePath(QStringLiteral("missing/rec.csv")), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString png = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(chart.exportPng(png, &error)) << qPrintable(error);
    EXPECT_FALSE(QImage(png).isNull());

    // The right axis starts at -10 to 110. A minimum of 200 would cross the maximum, so it is
    // refused and the minimum stays.
    EXPECT_FALSE(RecorderChart::setMinimum(chart.rightAxis(), 200, &error));
    EXPECT_DOUBLE_EQ(chart.rightAxis()->min(), -10);
    // Likewise a maximum of -20 below the minimum of -10 is refused.
    EXPECT_FALSE(RecorderChart::setMaximum(chart.rightAxis(), -20, &error));
    EXPECT_DOUBLE_EQ(chart.rightAxis()->max(), 110);
    // Setting both ends together is checked as a pair, so 500 to 900 is accepted although 500 lies
    // above the old maximum of 110.
    RecorderChart::setRange(chart.rightAxis(), 500, 900); // both ends past the old maximum
    EXPECT_DOUBLE_EQ(chart.rightAxis()->min(), 500);
    EXPECT_DOUBLE_EQ(chart.rightAxis()->max(), 900);
}
