// SPDX-License-Identifier: GPL-2.0-or-later
// The "aga8" command of the built pellorin-cli, run as a process.
#include "fluids/core/TqnAGA8.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(PELLORIN_BIN_DIR "/pellorin-cli"), QStringList{QStringLiteral("aga8")} + args);
    CliRun r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("pellorin-cli did not run: ") + p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const QString kMix = QStringLiteral("Methane=96.5,Ethane=1.8,Nitrogen=0.3,Carbon dioxide=0.6,Propane=0.8");

TqnAGA8::Composition mixPercent()
{
    TqnAGA8::Composition p{};
    p[0] = 96.5;  // Methane
    p[1] = 1.8;   // Ethane
    p[13] = 0.3;  // Nitrogen
    p[12] = 0.6;  // Carbon dioxide
    p[2] = 0.8;   // Propane
    return p;
}

} // namespace

TEST(CliAga8, OneValueInFullPrecision)
{
    const CliRun r = runCli({QStringLiteral("--mole-percent"), kMix, QStringLiteral("--z"), QStringLiteral("60"),
                          QStringLiteral("1000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TqnAGA8 aga;
    ASSERT_TRUE(aga.setCompositionWithoutTable(TqnAGA8::compositionFromScreenPercent(mixPercent())));
    bool ok = false;
    EXPECT_EQ(r.out.trimmed().toDouble(&ok), aga.zAt(60.0, 1000.0)); // printed so that it reads back exactly
    EXPECT_TRUE(ok) << r.out.toStdString();
}

TEST(CliAga8, TableIs49RowsOf21TabSeparatedValues)
{
    // Names are matched without regard to case.
    QString mix = kMix;
    mix.replace(QStringLiteral("Carbon dioxide"), QStringLiteral("carbon DIOXIDE"));
    const CliRun r = runCli({QStringLiteral("--table"), QStringLiteral("--mole-percent"), mix});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TqnAGA8 aga;
    ASSERT_TRUE(aga.SetComposition(TqnAGA8::compositionFromScreenPercent(mixPercent())));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), TqnAGA8::kTableRows);
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), TqnAGA8::kTableColumns) << "row " << row;
        for (int column = 0; column < cells.size(); ++column)
            EXPECT_EQ(cells[column].toDouble(), aga.zTable()[row][column]) << row << "," << column;
    }
}

TEST(CliAga8, RefusesBadInputWithAClearMessage)
{
    struct Case
    {
        const char *name;
        QStringList args;
        const char *message;
    };
    const Case cases[] = {
        {"sum 0", {QStringLiteral("--mole-percent"), QStringLiteral("Methane=0,Ethane=0"), QStringLiteral("--table")},
         "sums to 0"},
        {"unknown name", {QStringLiteral("--mole-percent"), QStringLiteral("Methan=100"), QStringLiteral("--table")},
         "unknown component \"Methan\""},
        {"negative", {QStringLiteral("--mole-percent"), QStringLiteral("Methane=101,Ethane=-1"), QStringLiteral("--table")},
         "0 or more"},
        {"twice", {QStringLiteral("--mole-percent"), QStringLiteral("Methane=50,methane=50"), QStringLiteral("--table")},
         "given twice"},
        {"no mode", {QStringLiteral("--mole-percent"), QStringLiteral("Methane=100")}, "either --z"},
        {"both modes",
         {QStringLiteral("--mole-percent"), QStringLiteral("Methane=100"), QStringLiteral("--table"), QStringLiteral("--z"),
          QStringLiteral("60"), QStringLiteral("100")},
         "either --z"},
        {"below absolute zero",
         {QStringLiteral("--mole-percent"), QStringLiteral("Methane=100"), QStringLiteral("--z"), QStringLiteral("-500"),
          QStringLiteral("100")},
         "above -459.67"},
        {"negative pressure",
         {QStringLiteral("--mole-percent"), QStringLiteral("Methane=100"), QStringLiteral("--z"), QStringLiteral("60"),
          QStringLiteral("-1")},
         "0 psi or more"},
        {"no composition", {QStringLiteral("--table")}, "--mole-percent is required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}
