// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormValveGeometry.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace {
// The letters name both the column heads and the registers: prefix "CV_", column "B" and row 2
// give "CV_B2".
const QStringList kColumns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                              QStringLiteral("E")};
} // namespace

NumberFormat TFormValveGeometry::valueFormat()
{
    // no limits beyond what the register's single precision holds
    const double most = std::numeric_limits<float>::max();
    // The limits are plus and minus the largest float, so the format refuses no value a Single
    // register can hold; 8 is the number of decimals shown.
    return NumberFormat::exponent(-most, most, 8);
}

TFormValveGeometry::TFormValveGeometry(QWidget *parent)
    : PagedItemScreen(QStringLiteral("FormValveGeometry"), QStringLiteral(" Valve Geometry"), parent)
{
    // The label is a child of frame() and is not part of any page, so it stays visible whichever
    // page is shown.
    auto *warning = new QLabel(QStringLiteral("Changing these values will adversely affect the flow calculation.  "
                                              "Change these values only when instructed by the factory to do so."),
                               frame());
    warning->setObjectName(QStringLiteral("Warning"));
    warning->setWordWrap(true);
    // above the pages
    static_cast<QVBoxLayout *>(frame()->layout())->insertWidget(0, warning);
    // Each curve page holds 11 registers: "CV_A1" to "CV_E1", "CV_A2" to "CV_E2", then "CV_BREAK",
    // and likewise for "DP_", "FL_" and "XT_".
    addCurvePage(QStringLiteral("Cv"), QStringLiteral("CV_"));
    addCurvePage(QStringLiteral("dP"), QStringLiteral("DP_"));
    addCurvePage(QStringLiteral("Fl"), QStringLiteral("FL_"));
    addCurvePage(QStringLiteral("Xt"), QStringLiteral("XT_"));

    // The gas page has no column heads: two rows, each a label "A1" or "A2" beside the box for
    // "GAS_A1" or "GAS_A2".
    ItemGroup *gas = addPage(QStringLiteral("Gas dP"), HelpTopics::kValveGeometry);
    auto *grid = new QWidget(gas);
    auto *layout = new QGridLayout(grid);
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        layout->addWidget(new QLabel(QStringLiteral("A") + n, grid), i, 0);
        layout->addWidget(addValue(gas, QStringLiteral("GAS_A") + n), i, 1);
    }
    gas->addWidget(grid);
}

ItemNumberBox *TFormValveGeometry::addValue(ItemGroup *group, const QString &name)
{
    // The register is created in the given group as a single-precision value, and the box showing
    // it is bound to the screen.
    auto *box = new ItemNumberBox(addRegister(group, name, ItemRegister::Kind::Single), valueFormat(), group);
    box->setObjectName(name);
    // the widest value the format writes ("-5.00000007E-002") in full, with the frame's room
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-5.00000007E-002")) + 24);
    // The tooltip names the register, for example "coefficient CV_A1"; the breakpoint box replaces
    // it with its own question.
    box->setToolTip(QStringLiteral("What is coefficient %1 of the valve's flow calculation?").arg(name));
    bind(box);
    return box;
}

void TFormValveGeometry::addCurvePage(const QString &title, const QString &prefix)
{
    // columns A ... E, rows 1 and 2, then the breakpoint; the order of the writes is the same
    ItemGroup *g = addPage(title, HelpTopics::kValveGeometry);
    auto *grid = new QWidget(g);
    auto *layout = new QGridLayout(grid);
    // Row 0 carries the heads in grid columns 1 to 5; column 0 is left free for the row numbers.
    for (int c = 0; c < kColumns.size(); ++c)
        layout->addWidget(new QLabel(kColumns.at(c), grid), 0, c + 1, Qt::AlignCenter);
    // The two segment rows sit at grid rows 1 and 2, each with its number in column 0 and boxes A
    // to E in columns 1 to 5.
    for (int row = 1; row <= 2; ++row) {
        layout->addWidget(new QLabel(QString::number(row), grid), row, 0);
        for (int c = 0; c < kColumns.size(); ++c)
            layout->addWidget(addValue(g, prefix + kColumns.at(c) + QString::number(row)), row, c + 1);
    }
    // The breakpoint takes row 3: its label in column 0, the box in column 1 and the "%" unit in
    // column 2.
    layout->addWidget(new QLabel(QStringLiteral("Breakpoint"), grid), 3, 0);
    ItemNumberBox *breakpoint = addValue(g, prefix + QStringLiteral("BREAK"));
    breakpoint->setToolTip(QStringLiteral("At what travel, in percent, does segment 2 of the curve take over from segment 1?"));
    layout->addWidget(breakpoint, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("%"), grid), 3, 2);
    g->addWidget(grid);
}
