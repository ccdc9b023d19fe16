// SPDX-License-Identifier: GPL-2.0-or-later
// The report source over the shipped standard templates of every model: labels, value words,
// units, model-only sections, lacking registers, the register contents' rows and tag, and the
// page breaking of the painted reports.
#include "InstallTree.h"
#include "app/core/ReportPainter.h"
#include "app/core/TqnReport.h"
#include "device/ConfigValueText.h"
#include "device/TqnDeviceCfg.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {
struct Template
{
    QString model;
    QString version;
    QString tag;
};

const QList<Template> kTemplates = {
    {QStringLiteral("Nemorak 3"), QStringLiteral("03.20"), QStringLiteral("FV-3101")},
    {QStringLiteral("Nemorak II"), QStringLiteral("02.14"), QStringLiteral("FV-101")},
    {QStringLiteral("Nemorak NT"), QStringLiteral("01.08"), QStringLiteral("PV-2201")},
    {QStringLiteral("Nemorak NTJ"), QStringLiteral("01.02"), QStringLiteral("TV-305")},
    {QStringLiteral("Nemorak NTJ"), QStringLiteral("00.21"), QStringLiteral("TV-305")},
};

class ReportSourceTest : public ::testing::Test
{
protected:
    std::unique_ptr<TqnDeviceCfg> load(const Template &t, const QString &labelFile = {})
    {
        auto cfg = std::make_unique<TqnDeviceCfg>(labelFile.isEmpty() ? tree.path(QStringLiteral("Bin/LabelFile.TXT")) : labelFile);
        cfg->SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
        cfg->TableFile = tree.path(QStringLiteral("Templates/Standard/%1 %2.stf").arg(t.model, t.version));
        EXPECT_GT(cfg->LoadTable(), 0) << qPrintable(cfg->TableFile);
        return cfg;
    }
    InstallTree tree;
};

/// The cells of the first line whose first cell reads `first`, after the heading `heading`.
std::optional<QList<ReportCell>> lineAfter(const ReportDocument &doc, const QString &heading, const QString &first)
{
    bool inSection = heading.isEmpty();
    for (const ReportLine &l : doc.lines) {
        if (l.kind == ReportLine::Kind::Bold && !l.cells.isEmpty() && l.cells.first().x == 1.25)
            inSection = l.cells.first().text == heading;
        else if (inSection && !l.cells.isEmpty() && l.cells.first().text == first)
            return l.cells;
    }
    return std::nullopt;
}

bool hasHeading(const ReportDocument &doc, const QString &heading)
{
    for (const ReportLine &l : doc.lines)
        if (l.kind == ReportLine::Kind::Bold && !l.cells.isEmpty() && l.cells.first().text == heading)
            return true;
    return false;
}
} // namespace

TEST_F(ReportSourceTest, ConfigurationReportOfEveryTemplate)
{
    for (const Template &t : kTemplates) {
        SCOPED_TRACE(qPrintable(t.model + u' ' + t.version));
        auto cfg = load(t);
        TqnReport report(*cfg, cfg->Model);
        const ReportDocument doc = report.ConfigurationReport();
        EXPECT_TRUE(doc.warnings.isEmpty());
        EXPECT_EQ(doc.title, QStringLiteral("Configuration Report"));

        // labels from the label file, text values right-aligned at 5.5 in
        const auto tag = lineAfter(doc, QStringLiteral("System Information"), QStringLiteral("Tag name"));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->at(1).text, t.tag);
        EXPECT_EQ(tag->at(1).align, ReportCell::Align::Right);
        EXPECT_DOUBLE_EQ(tag->at(1).x, 5.5);

        // coded registers as words
        const auto mode = lineAfter(doc, QStringLiteral("Operating Mode"), QStringLiteral("Operating mode"));
        ASSERT_TRUE(mode);
        EXPECT_EQ(mode->at(1).text, TqnDeviceDef::ValueLabel(QStringLiteral("MODE_BASE"), cfg->GetValueOf(cfg->FindRegister(QStringLiteral("MODE_BASE")))));
        EXPECT_NE(mode->at(1).text, QStringLiteral("Value out of range!"));
        // the templates' command loss ramp rate is negative: the action is "Close"
        const auto action = lineAfter(doc, QStringLiteral("Command loss parameters"), QStringLiteral("Ramp action"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->at(1).text, QStringLiteral("Close"));

        // units by the unit code register; spans with four decimals on their decimal point
        const auto p1 = lineAfter(doc, QStringLiteral("Process maximums"), QStringLiteral("Upstream pressure maximum"));
        ASSERT_TRUE(p1);
        const int ppro = cfg->GetValueOf(cfg->FindRegister(QStringLiteral("UNIT_Ppro"))).toInt();
        EXPECT_EQ(p1->at(1).suffix, TqnDeviceDef::UnitLabel(QStringLiteral("PPRO"), ppro, QString()));
        EXPECT_FALSE(p1->at(1).suffix.isEmpty());
        EXPECT_EQ(p1->at(1).align, ReportCell::Align::Decimal);
        const auto span = lineAfter(doc, QStringLiteral("Position sensor calibration"), QStringLiteral("Span"));
        ASSERT_TRUE(span);
        EXPECT_TRUE(span->at(1).text.contains(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{4}$")))) << qPrintable(span->at(1).text);
        const auto zero = lineAfter(doc, QStringLiteral("Position sensor calibration"), QStringLiteral("Zero"));
        ASSERT_TRUE(zero);
        EXPECT_EQ(zero->at(1).align, ReportCell::Align::Right);

        // model-only sections and the per-model page break after the integer map
        EXPECT_EQ(hasHeading(doc, QStringLiteral("Travel limits")), t.model == QStringLiteral("Nemorak 3"));
        EXPECT_EQ(hasHeading(doc, QStringLiteral("Map register pointing to holding register")), cfg->HasName(QStringLiteral("IARRAY_ptr_1")));
        const auto curve = lineAfter(doc, QStringLiteral("Characterization"), QStringLiteral("Input (X)"));
        EXPECT_EQ(curve.has_value(), cfg->HasName(QStringLiteral("CURVEx0")));
        // a float coefficient is printed as the shortest text of its single-precision value
        const auto cv = lineAfter(doc, QStringLiteral("Cv Coefficients"), QStringLiteral("Cv A1"));
        ASSERT_TRUE(cv);
        EXPECT_EQ(cv->at(1).text, ConfigValueText::fromFloat(ConfigValueText::toFloat(cfg->GetValueOf(cfg->FindRegister(QStringLiteral("CV_A1"))))));
    }
}

TEST_F(ReportSourceTest, CommandLossActionWordAndLackingRegisters)
{
    auto cfg = load(kTemplates.first());
    const QList<std::pair<QString, QString>> cases = {{QStringLiteral("-5"), QStringLiteral("Close")},
                                                      {QStringLiteral("0"), QStringLiteral("Open")},
                                                      {QStringLiteral("12.5"), QStringLiteral("Open")}};
    for (const auto &[rate, word] : cases) {
        cfg->SetValueOf(cfg->FindRegister(QStringLiteral("LOC_FAIL_RATE")), rate);
        TqnReport report(*cfg, cfg->Model);
        const auto action = lineAfter(report.ConfigurationReport(), QStringLiteral("Command loss parameters"), QStringLiteral("Ramp action"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->at(1).text, word) << qPrintable(rate);
    }

    // a register the configuration lacks leaves its own line out, and nothing else
    cfg->Lines.removeAt(cfg->IndexOfName(QStringLiteral("SERIAL_NO")));
    TqnReport report(*cfg, cfg->Model);
    const ReportDocument doc = report.ConfigurationReport();
    EXPECT_FALSE(lineAfter(doc, QStringLiteral("System Information"), QStringLiteral("Serial number")));
    EXPECT_TRUE(lineAfter(doc, QStringLiteral("System Information"), QStringLiteral("Tag name")));
    EXPECT_FALSE(report.FetchByName(QStringLiteral("SERIAL_NO")));
}

TEST_F(ReportSourceTest, MissingLabelFileIsReportedAndNamesStandIn)
{
    auto cfg = load(kTemplates.at(2), tree.path(QStringLiteral("Bin/NoSuchLabels.TXT")));
    TqnReport report(*cfg, cfg->Model);
    for (const ReportDocument &doc : {report.ConfigurationReport(), report.RegisterContents()}) {
        ASSERT_EQ(doc.warnings.size(), 1);
        EXPECT_TRUE(doc.warnings.first().contains(QStringLiteral("LabelFile.TXT")));
    }
    EXPECT_TRUE(lineAfter(report.ConfigurationReport(), QStringLiteral("System Information"), QStringLiteral("TAG_NO")));
}

TEST_F(ReportSourceTest, RegisterContentsOfEveryTemplate)
{
    for (const Template &t : kTemplates) {
        SCOPED_TRACE(qPrintable(t.model + u' ' + t.version));
        auto cfg = load(t);
        // the tag register is 1266 on a "Nemorak 3" and 616 on the others; give them different
        // texts so the test sees which one is read
        if (cfg->IndexOfRegister(1266) >= 0)
            cfg->SetValueOf(1266, QStringLiteral("TAG-1266"));
        cfg->SetValueOf(616, QStringLiteral("TAG-616"));
        TqnReport report(*cfg, cfg->Model);
        const ReportDocument doc = report.RegisterContents();
        ASSERT_GE(doc.pageHeader.size(), 2);
        EXPECT_EQ(doc.pageHeader.first().cells.first().text,
                  t.model == QStringLiteral("Nemorak 3") ? QStringLiteral("TAG: TAG-1266") : QStringLiteral("TAG: TAG-616"));
        QStringList titles;
        for (const ReportCell &c : doc.pageHeader.last().cells)
            titles << c.text;
        EXPECT_EQ(titles, (QStringList{"Register", "Offset", "Accesss", "Description", "Value"}));

        int voids = 0;
        for (int row = 0; row < cfg->Lines.size(); ++row)
            voids += cfg->GetDescription(row).contains(QStringLiteral("Void")) ? 1 : 0;
        EXPECT_GT(voids, 0);
        ASSERT_EQ(doc.lines.size(), cfg->Lines.size() - voids);
        for (const ReportLine &l : doc.lines)
            EXPECT_FALSE(l.cells.at(3).text.contains(QStringLiteral("Void")));
        // first row: display address, number, access pair, value by type
        const ReportLine &first = doc.lines.first();
        const int reg = first.cells.at(1).text.toInt();
        EXPECT_EQ(first.cells.at(0).text.toInt(), cfg->ReferenceNumber(reg));
        EXPECT_EQ(first.cells.at(2).text, cfg->GetDataTypeOf(reg).left(2));
    }
}

TEST_F(ReportSourceTest, FloatsPrintTheirShortestTextAndANoPointerPrintsAsTheMapShowsIt)
{
    for (const Template &t : {kTemplates.at(0), kTemplates.at(1), kTemplates.at(2)}) {
        SCOPED_TRACE(qPrintable(t.model));
        auto cfg = load(t);
        // older files hold the 15-digit text of the float a user typed as 0.05
        cfg->SetValueOf(cfg->FindRegister(QStringLiteral("CV_A1")), QStringLiteral("0.0500000007450581"));
        cfg->SetValueOf(cfg->FindRegister(QStringLiteral("CV_B1")), QStringLiteral("-2.5E-006"));
        cfg->SetValueOf(cfg->FindRegister(QStringLiteral("TRIP_PRESS")), QStringLiteral("25.2999992370605"));
        const bool mapsEveryRegister = t.model != QStringLiteral("Nemorak NT");
        if (mapsEveryRegister) {
            cfg->SetValueOf(cfg->FindRegister(QStringLiteral("IARRAY_ptr_2")), QStringLiteral("-1"));
            cfg->SetValueOf(cfg->FindRegister(QStringLiteral("FARRAY_ptr_2")), QStringLiteral("65535"));
            cfg->SetValueOf(cfg->FindRegister(QStringLiteral("IARRAY_ptr_3")), QStringLiteral("7"));
        }
        TqnReport report(*cfg, cfg->Model);
        const ReportDocument doc = report.ConfigurationReport();
        const auto a1 = lineAfter(doc, QStringLiteral("Cv Coefficients"), QStringLiteral("Cv A1"));
        ASSERT_TRUE(a1);
        EXPECT_EQ(a1->at(1).text, QStringLiteral("0.05"));
        const auto b1 = lineAfter(doc, QStringLiteral("Cv Coefficients"), QStringLiteral("Cv B1"));
        ASSERT_TRUE(b1);
        EXPECT_EQ(b1->at(1).text, QStringLiteral("-2.5E-006"));
        // fixed formats keep their decimals
        const auto trip = lineAfter(doc, QStringLiteral("Air loss parameters"), report.FetchByName(QStringLiteral("TRIP_PRESS")) ? report.Label : QString());
        ASSERT_TRUE(trip);
        EXPECT_EQ(trip->at(1).text, QStringLiteral("25.30"));

        // the register contents show the same shortest text
        for (const ReportLine &l : report.RegisterContents().lines) {
            if (l.cells.at(1).text == QString::number(cfg->FindRegister(QStringLiteral("CV_A1")))) {
                EXPECT_EQ(l.cells.at(4).text, QStringLiteral("0.05"));
            }
        }

        if (!mapsEveryRegister)
            continue;
        // pointers that point nowhere print as the Virtual Registers screen shows them: -1
        QStringList mapCells;
        for (const ReportLine &l : doc.lines)
            for (const ReportCell &c : l.cells)
                if (c.text.contains(QStringLiteral(" > ")))
                    mapCells << c.text;
        const QString i2 = QString::number(cfg->ReferenceNumber(cfg->FindRegister(QStringLiteral("IARRAY_ptr_2"))));
        const QString f2 = QString::number(cfg->ReferenceNumber(cfg->FindRegister(QStringLiteral("FARRAY_ptr_2"))));
        const QString i3 = QString::number(cfg->ReferenceNumber(cfg->FindRegister(QStringLiteral("IARRAY_ptr_3"))));
        EXPECT_TRUE(mapCells.contains(i2 + QStringLiteral(" > -1"))) << qPrintable(mapCells.join(u'|'));
        EXPECT_TRUE(mapCells.contains(f2 + QStringLiteral(" > -1"))) << qPrintable(mapCells.join(u'|'));
        EXPECT_TRUE(mapCells.contains(i3 + QStringLiteral(" > 40008"))) << qPrintable(mapCells.join(u'|'));
        for (const QString &c : std::as_const(mapCells))
            EXPECT_LT(c.section(QStringLiteral(" > "), 1).toInt(), 80000) << qPrintable(c);
    }
}

TEST(ReportPagination, BreaksKeepHeadingsAndRowsTogether)
{
    ReportDocument doc;
    auto add = [&](ReportLine::Kind kind, int keep) {
        ReportLine l;
        l.kind = kind;
        l.keepLines = keep;
        doc.lines << l;
    };
    // eleven rows that each want three lines left: eight fit a page of ten
    for (int i = 0; i < 11; ++i)
        add(ReportLine::Kind::Plain, 3);
    QList<QList<int>> pages = ReportPainter::Paginate(doc, 10);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].size(), 8);
    EXPECT_EQ(pages[1].size(), 3);

    // a page break starts a new page, blank lines at a page top are dropped, an empty last
    // page is not printed
    doc.lines.clear();
    add(ReportLine::Kind::Plain, 1);
    add(ReportLine::Kind::PageBreak, 1);
    add(ReportLine::Kind::Blank, 1);
    add(ReportLine::Kind::Plain, 1);
    add(ReportLine::Kind::PageBreak, 1);
    pages = ReportPainter::Paginate(doc, 10);
    EXPECT_EQ(pages, (QList<QList<int>>{{0}, {3}}));
    doc.lines.clear();
    EXPECT_EQ(ReportPainter::Paginate(doc, 10).size(), 1);

    // a picture takes its span: six lines do not fit under five, the lines after it count it,
    // and a picture higher than a page takes a page of its own
    auto picture = [&](int span) {
        ReportLine l;
        l.kind = ReportLine::Kind::Picture;
        l.span = span;
        doc.lines << l;
    };
    for (int i = 0; i < 5; ++i)
        add(ReportLine::Kind::Plain, 1);
    picture(6);
    for (int i = 0; i < 5; ++i)
        add(ReportLine::Kind::Plain, 1);
    picture(40);
    add(ReportLine::Kind::Plain, 1);
    pages = ReportPainter::Paginate(doc, 10);
    EXPECT_EQ(pages, (QList<QList<int>>{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10}, {11}, {12}}));

    // a table heading comes again on the pages its table goes on to, until a page break
    doc.lines.clear();
    add(ReportLine::Kind::Plain, 1);
    add(ReportLine::Kind::Bold, 2);
    doc.lines.last().repeatsOnNewPage = true;
    for (int i = 0; i < 12; ++i)
        add(ReportLine::Kind::Plain, 1);
    add(ReportLine::Kind::PageBreak, 1);
    for (int i = 0; i < 11; ++i)
        add(ReportLine::Kind::Plain, 1);
    pages = ReportPainter::Paginate(doc, 5);
    EXPECT_EQ(pages, (QList<QList<int>>{{0, 1, 2, 3, 4}, {1, 5, 6, 7, 8}, {1, 9, 10, 11, 12}, {1, 13},
                                        {15, 16, 17, 18, 19}, {20, 21, 22, 23, 24}, {25}}));
}
