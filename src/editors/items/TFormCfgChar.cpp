// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgChar.h"

#include "editors/core/CharacterizationCurve.h"
#include "editors/items/CurveChart.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "foundation/Globals.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Builds the characterization screen: an options menu, then tabs for status and for a curve of
// kPoints single-precision point pairs, each shown both as number boxes and on a chart. Every
// whole-curve change (chart drag, rangeability graph, Undo, Default, Import) goes through
// setCurve(), which writes all registers, reports them as one edit and refreshes the display,
// while curve() reads them back. m_applied, the Undo target, is refreshed on program-driven shows
// and after the curve group is written. Export and Import ask for a path through the replaceable
// fileChooser().
QString xName(int i) { return u"CURVEx"_s + QString::number(i); }
QString yName(int i) { return u"CURVEy"_s + QString::number(i); }
} // namespace

std::function<QString(QWidget *, bool, const QString &)> &TFormCfgChar::fileChooser()
{
    // Static, so a replacement set by tests stays in force for every screen until changed again.
    static std::function<QString(QWidget *, bool, const QString &)> chooser = [](QWidget *parent, bool save,
                                                                                 const QString &file) {
        const QString filter = u"Curve files (*.csv)"_s;
        return save ? QFileDialog::getSaveFileName(parent, u"Export curve"_s, file, filter)
                    : QFileDialog::getOpenFileName(parent, u"Import curve"_s, file, filter);
    };
    return chooser;
}

TFormCfgChar::TFormCfgChar(QWidget *parent) : ItemScreen(u"FormCfgChar"_s, u" Characterization "_s, parent)
{
    auto *options = new QToolButton(frame());
    options->setObjectName(u"Options"_s);
    options->setText(u"Options"_s);
    options->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(options);
    m_default = menu->addAction(u"&Default"_s);
    m_export = menu->addAction(u"&Export..."_s);
    m_import = menu->addAction(u"&Import..."_s);
    options->setMenu(menu);
    frame()->layout()->addWidget(options);

    m_pages = new QTabWidget(frame());
    m_pages->setObjectName(u"Pages"_s);
    frame()->layout()->addWidget(m_pages);
    auto *statusPage = new QWidget;
    new QVBoxLayout(statusPage);
    m_pages->addTab(statusPage, u"Status"_s);
    auto *curvePage = new QWidget;
    new QVBoxLayout(curvePage);
    m_pages->addTab(curvePage, u"Customize"_s);

    ItemGroup *status = addGroup(u"Status"_s, HelpTopics::kCharacterizationStatus, statusPage);
    addRadio(status, u"SOFTCAM_ENB"_s, u"Characterization"_s, {u"Enabled"_s, u"Disabled"_s},
             {u"Should the positioner follow the characterization curve?"_s,
              u"Should the positioner follow the position command as it is (linear)?"_s},
             {1, 0});

    m_curveGroup = addGroup(u"Curve"_s, HelpTopics::kCharacterizationCurve, curvePage);
    m_chart = new CurveChart(m_curveGroup);
    m_curveGroup->addWidget(m_chart);
    auto *pointsBox = new QWidget(m_curveGroup);
    auto *grid = new QGridLayout(pointsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    const NumberFormat percent = NumberFormat::fixed(CharacterizationCurve::kMinimum, CharacterizationCurve::kMaximum, 2);
    for (int i = 0; i < CharacterizationCurve::kPoints; ++i) {
        // Points fill columns of 11 rows, each column three cells wide (index, x, y): point 13
        // lands in row 2, cells 3 to 5.
        const int row = i % 11;
        const int column = (i / 11) * 3;
        grid->addWidget(new QLabel(QString::number(i), pointsBox), row, column);
        for (int k = 0; k < 2; ++k) {
            const QString name = k == 0 ? xName(i) : yName(i);
            // Each box is bound to its own register; committing a value redraws the whole chart
            // from curve().
            auto *box = new ItemNumberBox(addRegister(m_curveGroup, name, ItemRegister::Kind::Single), percent, pointsBox);
            box->setObjectName(name);
            box->setToolTip(k == 0 ? u"Which position command (%) is point %1's input?"_s.arg(i)
                                   : u"Which position (%) should point %1's input give?"_s.arg(i));
            grid->addWidget(box, row, column + 1 + k);
            bind(box);
            connect(box, &ItemNumberBox::valueCommitted, this, [this] { m_chart->setPoints(curve()); });
        }
    }
    // All x registers come before all y registers in the group's order.
    m_curveGroup->setOrder([] {
        QStringList names;
        for (int i = 0; i < CharacterizationCurve::kPoints; ++i)
            names << xName(i);
        for (int i = 0; i < CharacterizationCurve::kPoints; ++i)
            names << yName(i);
        return names;
    }());
    m_curveGroup->addWidget(pointsBox);

    auto *tools = new QWidget(m_curveGroup);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 0, 0);
    auto *graph = new QPushButton(u"Graph with rangeability"_s, tools);
    graph->setObjectName(u"GraphRangeability"_s);
    graph->setToolTip(u"Draw the equal-percentage curve of the rangeability R."_s);
    m_rangeability = new QSpinBox(tools);
    m_rangeability->setObjectName(u"Rangeability"_s);
    m_rangeability->setRange(static_cast<int>(CharacterizationCurve::kMinimumRangeability),
                             static_cast<int>(CharacterizationCurve::kMaximumRangeability));
    m_rangeability->setValue(50);
    m_rangeability->setPrefix(u"R = "_s);
    m_rangeability->setToolTip(u"What is the rangeability of the equal-percentage curve?"_s);
    auto *undo = new QPushButton(u"Undo"_s, tools);
    undo->setObjectName(u"Undo"_s);
    undo->setToolTip(u"Bring back the points last applied."_s);
    row->addWidget(graph);
    row->addWidget(m_rangeability);
    row->addStretch();
    row->addWidget(undo);
    m_curveGroup->addWidget(tools);

    connect(m_chart, &CurveChart::pointMoved, this, [this](int index, QPointF p) {
        QList<QPointF> points = curve();
        // Indices outside the curve are ignored; otherwise only that point changes and the rest
        // are rewritten as they were.
        if (index >= 0 && index < points.size()) {
            points[index] = p;
            setCurve(points);
        }
    });
    connect(graph, &QPushButton::clicked, this,
            [this] { setCurve(CharacterizationCurve::withRangeability(m_rangeability->value())); });
    connect(undo, &QPushButton::clicked, this, [this] { setCurve(m_applied); });
    connect(m_default, &QAction::triggered, this, [this] { setCurve(CharacterizationCurve::linear()); });
    connect(m_export, &QAction::triggered, this, &TFormCfgChar::exportCurve);
    connect(m_import, &QAction::triggered, this, &TFormCfgChar::importCurve);
}

QList<QPointF> TFormCfgChar::curve() const
{
    QList<QPointF> points;
    for (int i = 0; i < CharacterizationCurve::kPoints; ++i)
        points << QPointF(reg(xName(i))->number(), reg(yName(i))->number());
    return points;
}

void TFormCfgChar::setCurve(const QList<QPointF> &points)
{
    // A list of any other length is ignored, so nothing is written or redrawn.
    if (points.size() != CharacterizationCurve::kPoints)
        return;
    QList<ItemRegister *> changed;
    for (int i = 0; i < points.size(); ++i) {
        ItemRegister *x = reg(xName(i));
        ItemRegister *y = reg(yName(i));
        // stored as the device holds them, in single precision
        x->setNumber(static_cast<float>(points.at(i).x()));
        y->setNumber(static_cast<float>(points.at(i).y()));
        changed << x << y;
    }
    // Reported once for all points, then ShowValues refreshes what the screen shows.
    registersEdited(changed);
    ShowValues();
}

void TFormCfgChar::showEvent(QShowEvent *event)
{
    ItemScreen::showEvent(event);
    // Only program-caused shows, such as switching screens, capture the Undo point; spontaneous
    // ones from the window system, like restoring a minimized window, keep it.
    if (!event->spontaneous())
        m_applied = curve();
}

void TFormCfgChar::showExtras() { m_chart->setPoints(curve()); }

void TFormCfgChar::writeGroup(ItemGroup *group, QStringList &failed)
{
    ItemScreen::writeGroup(group, failed);
    // Only writing the curve group moves Undo to the just-written points; writing the status group
    // leaves it.
    if (group == m_curveGroup)
        m_applied = curve();
}

void TFormCfgChar::exportCurve()
{
    // The first export starts at "Curve.csv" in the user folder; later ones start at the last file
    // chosen, by either command.
    const QString start = m_lastFile.isEmpty() && Pellorin ? Pellorin->UserFolder + u"Curve.csv"_s : m_lastFile;
    const QString file = fileChooser()(this, true, start);
    if (file.isEmpty())
        return;
    m_lastFile = file;
    QString error;
    if (!CharacterizationCurve::exportFile(file, curve(), &error))
        notify(u"The curve could not be exported: "_s + error);
}

void TFormCfgChar::importCurve()
{
    // Import starts in the folder, with no file name suggested.
    const QString start = m_lastFile.isEmpty() && Pellorin ? Pellorin->UserFolder : m_lastFile;
    const QString file = fileChooser()(this, false, start);
    if (file.isEmpty())
        return;
    // The path is kept even when reading fails, so a retry starts there.
    m_lastFile = file;
    QList<QPointF> points;
    QString error;
    if (!CharacterizationCurve::importFile(file, points, &error)) {
        notify(u"The curve was not imported: "_s + error);
        return;
    }
    // A file that reads without error but has the wrong number of points leaves the curve
    // unchanged through setCurve's length check.
    setCurve(points);
}
