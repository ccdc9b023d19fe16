// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormProcessMeterProps.h"

#include "foundation/widgets/TvrLineMeter.h"
#include "monitor/ColorButton.h"
#include "monitor/core/MonitorRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The region controls start from the meter's current rules, not from `current`; `current` is only
// the base that settings() copies and then overwrites.
TFormProcessMeterProps::TFormProcessMeterProps(const ProcessMeterSettings &current, const TvrLineMeter *meter,
                                               int smallStep, int resolution, QWidget *parent)
    : QDialog(parent), m_base(current)
{
    setObjectName(QStringLiteral("FormProcessMeterProps"));
    setWindowTitle(QStringLiteral("Process Meter"));
    // The meter's scale limits bound every region spin box, whichever of the two is larger.
    const double lo = meter->rules().Scale().Min;
    const double hi = meter->rules().Scale().Max;
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 3);
    for (int i = 0; i < 3; ++i) {
        // Regions are indexed 0 to 2 here and numbered 1 to 3 in names and in setRegion().
        const TvrRegion &r = meter->rules().Region(i);
        const QString n = QString::number(i + 1);
        m_toggle[i] = new QCheckBox(QStringLiteral("Region ") + n, this);
        m_toggle[i]->setObjectName(QStringLiteral("Region") + n);
        m_toggle[i]->setChecked(r.Visible);
        m_color[i] = new ColorButton(QStringLiteral("Region") + n + QStringLiteral("Color"), MonitorRules::colorNumber(r.Color), this);
        m_min[i] = new QDoubleSpinBox(this);
        m_max[i] = new QDoubleSpinBox(this);
        for (QDoubleSpinBox *b : {m_min[i], m_max[i]}) {
            b->setDecimals(3);
            b->setKeyboardTracking(false); // a value counts once entered, not digit by digit
            b->setRange(std::min(lo, hi), std::max(lo, hi));
        }
        m_min[i]->setObjectName(QStringLiteral("Region") + n + QStringLiteral("Min"));
        m_max[i]->setObjectName(QStringLiteral("Region") + n + QStringLiteral("Max"));
        // Values are set before the valueChanged handlers are connected, so the min/max rules are
        // not applied to the loaded values.
        m_min[i]->setValue(r.FromValue);
        m_max[i]->setValue(r.ToValue);
        grid->addWidget(m_toggle[i], i + 1, 0);
        grid->addWidget(m_color[i], i + 1, 1);
        grid->addWidget(m_min[i], i + 1, 2);
        grid->addWidget(m_max[i], i + 1, 3);
        connect(m_toggle[i], &QCheckBox::toggled, this, [this, i] { toggled(i); });
        connect(m_min[i], &QDoubleSpinBox::valueChanged, this, [this, i] { minChanged(i); });
        connect(m_max[i], &QDoubleSpinBox::valueChanged, this, [this, i] { maxChanged(i); });
        // Runs once by hand, because setChecked came before the connection, to match the enabled
        // state to the loaded check.
        toggled(i);
    }
    layout->addLayout(grid);
    m_peakMin = new QCheckBox(QStringLiteral("Mark the minimum value reached."), this);
    m_peakMin->setObjectName(QStringLiteral("PeakMin"));
    m_peakMin->setChecked(meter->rules().Indicator(LineMeterRules::mkPeakMin).Visible);
    m_peakMax = new QCheckBox(QStringLiteral("Mark the maximum value reached."), this);
    m_peakMax->setObjectName(QStringLiteral("PeakMax"));
    m_peakMax->setChecked(meter->rules().Indicator(LineMeterRules::mkPeakMax).Visible);
    layout->addWidget(m_peakMin);
    layout->addWidget(m_peakMax);
    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(QStringLiteral("Arrow keys change slider position by "), this));
    m_step = new QDoubleSpinBox(this);
    m_step->setObjectName(QStringLiteral("SmallStepSize"));
    m_step->setDecimals(0);
    // A negative scale maximum leaves the range at 0 to 0.
    m_step->setRange(0, std::max(0.0, hi));
    m_step->setValue(smallStep);
    stepRow->addWidget(m_step);
    layout->addLayout(stepRow);
    auto *resRow = new QHBoxLayout;
    resRow->addWidget(new QLabel(QStringLiteral("Resolution of process slider ="), this));
    m_resolution = new QComboBox(this);
    m_resolution->setObjectName(QStringLiteral("ProcessResolution"));
    m_resolution->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")});
    // A resolution that isResolution() rejects is shown as 1, so settings() then stores 1.
    m_resolution->setCurrentText(QString::number(ProcessMeterSettings::isResolution(resolution) ? resolution : 1));
    resRow->addWidget(m_resolution);
    resRow->addWidget(new QLabel(QStringLiteral("x process max."), this));
    layout->addLayout(resRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Disabling a region only greys its controls; settings() still saves its colour and limits, with
// the region marked not visible.
void TFormProcessMeterProps::toggled(int i)
{
    const bool on = m_toggle[i]->isChecked();
    m_color[i]->setEnabled(on);
    m_min[i]->setEnabled(on);
    m_max[i]->setEnabled(on);
}

// Example: with the maximum at 40, a region 2 minimum of 40 becomes 39 while 45 stays, but a
// region 1 minimum of 45 becomes 39.
void TFormProcessMeterProps::minChanged(int i)
{
    // A minimum that reaches its maximum is lowered by 1 (region 1: also when it passes it).
    const double v = m_min[i]->value(), max = m_max[i]->value();
    if ((i == 0 && v >= max) || (i != 0 && v == max)) {
        // The blocker keeps the correction from calling this handler again.
        const QSignalBlocker block(m_min[i]);
        m_min[i]->setValue(max - 1);
    }
}

void TFormProcessMeterProps::maxChanged(int i)
{
    const double v = m_max[i]->value(), min = m_min[i]->value();
    // Only equality is corrected: with the minimum at 10, a maximum of 10 becomes 11, but a
    // maximum of 5 stays.
    if (v == min) {
        const QSignalBlocker block(m_max[i]);
        m_max[i]->setValue(min + 1);
    }
}

ProcessMeterSettings TFormProcessMeterProps::settings() const
{
    // Starts from the base settings so that entries this dialog does not edit are carried over
    // unchanged.
    ProcessMeterSettings s = m_base;
    for (int i = 0; i < 3; ++i)
        s.setRegion(i + 1, {m_toggle[i]->isChecked(), m_min[i]->value(), m_max[i]->value(), m_color[i]->colorNumber()});
    s.list.setBool(QStringLiteral("PeakMinToggle"), m_peakMin->isChecked());
    s.list.setBool(QStringLiteral("PeakMaxToggle"), m_peakMax->isChecked());
    s.list.setNumber(QStringLiteral("SmallStepSize"), m_step->value());
    // The combo box holds only "1", "10", "100" and "1000", so the conversion always gives one of
    // those numbers.
    s.list.setInt(QStringLiteral("ProcessResolution"), m_resolution->currentText().toInt());
    return s;
}
