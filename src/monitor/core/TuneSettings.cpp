// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/TuneSettings.h"

#include "foundation/UnitCommon.h"
#include "monitor/core/ColorText.h"

const QString TuneSettings::kFileName = QStringLiteral("TuneSettings.spf");

namespace {
const QString kStep = QStringLiteral("StepSize");
const QString kGainBand = QStringLiteral("GainBand");
const QString kSpColor = QStringLiteral("SetpointColor");
const QString kPvColor = QStringLiteral("ProcessColor");
const QString kCmdColor = QStringLiteral("CommandColor");
const QString kPosColor = QStringLiteral("PositionColor");
const QString kRate = QStringLiteral("PseudoRate");
const QString kSpMin = QStringLiteral("SetpointMin");
const QString kSpMax = QStringLiteral("SetpointMax");
const QString kCmdMin = QStringLiteral("CommandMin");
const QString kCmdMax = QStringLiteral("CommandMax");
} // namespace

void TuneSettings::setDefaults(const Values &d)
{
    // After clearing, setIndexes appends StepSize and GainBand and setRecorder appends the other
    // nine keys, which gives the file its fixed order.
    m_list.clear();
    setIndexes(d.stepSize, d.gainBand);
    setRecorder(d);
}

// The list is replaced by the file's lines, so keys absent from the file fall back to defaults in
// values().
bool TuneSettings::load(const QString &path, QString *error) { return m_list.load(path, error); }

bool TuneSettings::save(const QString &path, QString *error) const { return m_list.save(path, error); }

TuneSettings::Values TuneSettings::values(const Values &d) const
{
    // Every key starts from its default and is overwritten only when the list holds it.
    Values v = d;
    auto integer = [this](const QString &key, int &out) {
        if (m_list.contains(key))
            out = SafeStrToInt(m_list.value(key));
    };
    auto number = [this](const QString &key, double &out) {
        if (m_list.contains(key))
            out = SafeStrToFloat(m_list.value(key));
    };
    auto color = [this](const QString &key, int &out) {
        if (m_list.contains(key))
            ColorText::fromText(m_list.value(key), out); // unreadable: the default stays
    };
    integer(kStep, v.stepSize);
    integer(kGainBand, v.gainBand);
    color(kSpColor, v.setpointColor);
    color(kPvColor, v.processColor);
    color(kCmdColor, v.commandColor);
    color(kPosColor, v.positionColor);
    integer(kRate, v.pseudoRate);
    number(kSpMin, v.setpointMin);
    number(kSpMax, v.setpointMax);
    number(kCmdMin, v.commandMin);
    number(kCmdMax, v.commandMax);
    return v;
}

// The struct defaults apply here, including the setpoint range of 0 to 1000000000.
TuneSettings::Values TuneSettings::values() const { return values(Values()); }

void TuneSettings::setIndexes(int stepSize, int gainBand)
{
    // On a list that already holds these keys, the values are replaced in place and the line order
    // is kept.
    m_list.setInt(kStep, stepSize);
    m_list.setInt(kGainBand, gainBand);
}

void TuneSettings::setRecorder(const Values &v)
{
    // Colours are stored as ColorText text rather than through setInt, so values() can read them
    // back with ColorText::fromText.
    m_list.setValue(kSpColor, ColorText::toText(v.setpointColor));
    m_list.setValue(kPvColor, ColorText::toText(v.processColor));
    m_list.setValue(kCmdColor, ColorText::toText(v.commandColor));
    m_list.setValue(kPosColor, ColorText::toText(v.positionColor));
    m_list.setInt(kRate, v.pseudoRate);
    // setNumber writes up to 15 significant digits with "." as the decimal point.
    m_list.setNumber(kSpMin, v.setpointMin);
    m_list.setNumber(kSpMax, v.setpointMax);
    m_list.setNumber(kCmdMin, v.commandMin);
    m_list.setNumber(kCmdMax, v.commandMax);
}
