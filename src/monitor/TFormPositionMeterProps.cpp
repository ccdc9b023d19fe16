// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormPositionMeterProps.h"

#include "monitor/ColorButton.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

// `current` is copied. Every control writes straight into m_settings.list, so settings() holds the
// edits as they are made, even after Cancel.
TFormPositionMeterProps::TFormPositionMeterProps(const PositionMeterSettings &current, double regionOneEnd,
                                                 double regionThreeStart, QWidget *parent)
    : QDialog(parent), m_settings(current)
{
    setObjectName(QStringLiteral("FormPositionMeterProps"));
    setWindowTitle(QStringLiteral("Position Meter"));
    auto *layout = new QVBoxLayout(this);
    m_use = new QCheckBox(QStringLiteral("Display operating region"), this);
    m_use->setObjectName(QStringLiteral("UseOpRegion"));
    m_use->setChecked(m_settings.useOpRegion());
    layout->addWidget(m_use);
    auto *form = new QFormLayout;
    m_begin = new QDoubleSpinBox(this);
    m_begin->setObjectName(QStringLiteral("MinOp"));
    m_end = new QDoubleSpinBox(this);
    m_end->setObjectName(QStringLiteral("MaxOp"));
    for (QDoubleSpinBox *b : {m_begin, m_end}) {
        b->setDecimals(1);
        // A value counts once it is entered, not at each digit typed (the rules below would
        // otherwise push a half-typed number past its partner).
        b->setKeyboardTracking(false);
        // std::min and std::max allow the two limits in either order: with 80 and 20 the range is
        // 20 to 80, and out-of-range settings are clamped into it.
        b->setRange(std::min(regionOneEnd, regionThreeStart), std::max(regionOneEnd, regionThreeStart));
    }
    // Values are set before the handlers are connected, so loading them applies neither the
    // begin/end rule nor a write to the list.
    m_begin->setValue(m_settings.minOp());
    m_end->setValue(m_settings.maxOp());
    form->addRow(QStringLiteral("Region begins at position"), m_begin);
    form->addRow(QStringLiteral("Region ends at position"), m_end);
    // Each colour button starts from its colour number in the settings and reports new numbers
    // through colorChanged.
    auto *close = new ColorButton(QStringLiteral("SoftLimitMinimumColor"), m_settings.softLimitMinimumColor(), this);
    auto *open = new ColorButton(QStringLiteral("SoftLimitMaximumColor"), m_settings.softLimitMaximumColor(), this);
    auto *op = new ColorButton(QStringLiteral("OperatingRegionColor"), m_settings.operatingRegionColor(), this);
    form->addRow(QStringLiteral("Close soft limit"), close);
    form->addRow(QStringLiteral("Open soft limit"), open);
    form->addRow(QStringLiteral("Operating region"), op);
    layout->addLayout(form);
    auto *peakMin = new QCheckBox(QStringLiteral("Minimum value"), this);
    peakMin->setObjectName(QStringLiteral("PeakMin"));
    peakMin->setChecked(m_settings.peakMin());
    auto *peakMax = new QCheckBox(QStringLiteral("Maximum value"), this);
    peakMax->setObjectName(QStringLiteral("PeakMax"));
    peakMax->setChecked(m_settings.peakMax());
    layout->addWidget(peakMin);
    layout->addWidget(peakMax);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    // The lambdas hold a reference into m_settings, which lives as long as the dialog that owns
    // the connections.
    TqnMeterSettings &list = m_settings.list;
    connect(m_use, &QCheckBox::toggled, this, [&list](bool on) { list.setBool(QStringLiteral("UseOpRegion"), on); });
    connect(peakMin, &QCheckBox::toggled, this, [&list](bool on) { list.setBool(QStringLiteral("PeakMinToggle"), on, true); });
    connect(peakMax, &QCheckBox::toggled, this, [&list](bool on) { list.setBool(QStringLiteral("PeakMaxToggle"), on, true); });
    // Example: with the end at 50, entering 55 as the begin sets it to 49. The blocker stops that
    // correction from running this handler again.
    connect(m_begin, &QDoubleSpinBox::valueChanged, this, [this, &list](double v) {
        // A begin that reaches the end is lowered by 1.
        if (v >= m_end->value()) {
            v = m_end->value() - 1;
            const QSignalBlocker block(m_begin);
            m_begin->setValue(v);
        }
        // Stores the spin box's value after any correction, not the value entered.
        list.setNumber(QStringLiteral("MinOp"), m_begin->value());
    });
    // Example: with the begin at 30, entering 25 as the end sets it to 31.
    connect(m_end, &QDoubleSpinBox::valueChanged, this, [this, &list](double v) {
        if (v <= m_begin->value()) {
            v = m_begin->value() + 1;
            const QSignalBlocker block(m_end);
            m_end->setValue(v);
        }
        list.setNumber(QStringLiteral("MaxOp"), m_end->value());
    });
    // The colour buttons report colour numbers, which are stored as plain integers.
    connect(close, &ColorButton::colorChanged, this, [&list](int c) { list.setInt(QStringLiteral("SoftLimitMinimumColor"), c); });
    connect(open, &ColorButton::colorChanged, this, [&list](int c) { list.setInt(QStringLiteral("SoftLimitMaximumColor"), c); });
    connect(op, &ColorButton::colorChanged, this, [&list](int c) { list.setInt(QStringLiteral("OperatingRegionColor"), c); });
    // OK and Cancel only close the dialog; the caller reads the result with result() and
    // settings().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
