// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryCalibration.h"

#include "foundation/ValueText.h"

#include <QHash>
#include <QRegularExpression>

namespace {
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
    return whole.match(text).hasMatch();
}

QString count(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}
} // namespace

QString HistoryCalibration::title(const QString &form)
{
    static const QHash<QString, QString> titles = {
        {QStringLiteral("FormActCal"), QStringLiteral("Actuator calibration")},
        {QStringLiteral("FormSP1ActCal"), QStringLiteral("Actuator calibration")},
        {QStringLiteral("FormNTActCal"), QStringLiteral("Actuator calibration")},
        {QStringLiteral("FormQuickCal"), QStringLiteral("Quick calibration")},
        {QStringLiteral("FormStrokeCal"), QStringLiteral("Stroke calibration")},
        {QStringLiteral("FormCalPosnSens"), QStringLiteral("Position sensor calibration")},
        {QStringLiteral("FormNTCalPosnSens"), QStringLiteral("Position sensor calibration")},
        {QStringLiteral("FormCalMechPosnr"), QStringLiteral("Mechanical positioner calibration")},
        {QStringLiteral("FormCalP1Press"), QStringLiteral("Process pressure P1 calibration")},
        {QStringLiteral("FormCalP2Press"), QStringLiteral("Process pressure P2 calibration")},
        {QStringLiteral("FormCalPPress"), QStringLiteral("Process pressure calibration")},
        {QStringLiteral("FormCalAI"), QStringLiteral("Analog input calibration")},
        {QStringLiteral("FormCalAO"), QStringLiteral("Analog output calibration")},
        {QStringLiteral("FormCalSP1IP"), QStringLiteral("I/P command calibration")},
        {QStringLiteral("FormNTCalSP1IP"), QStringLiteral("I/P command calibration")},
        {QStringLiteral("FormCalThermo"), QStringLiteral("Thermocouple calibration")},
    };
    const QString trimmed = form.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Calibration");
    return titles.value(trimmed, trimmed);
}

HistoryCalibration::Change HistoryCalibration::compare(bool beforeKnown, const QString &before, const QString &after)
{
    if (!beforeKnown)
        return Change::Unknown;
    double a = 0, b = 0;
    if (ValueText::toDouble(before.trimmed(), a) && ValueText::toDouble(after.trimmed(), b))
        return ValueText::sameSingle(before.trimmed(), after.trimmed()) ? Change::Unchanged : Change::Changed;
    return before.trimmed() == after.trimmed() ? Change::Unchanged : Change::Changed;
}

QList<HistoryCalibration::Constant> HistoryCalibration::constants(const QList<HistoryChangeEntry> &changes)
{
    QList<Constant> out;
    out.reserve(changes.size());
    for (const HistoryChangeEntry &c : changes)
        out.append({c.name, c.oldKnown ? c.oldValue : QString(), c.newValue, compare(c.oldKnown, c.oldValue, c.newValue)});
    return out;
}

QString HistoryCalibration::summary(const QString &form, const QList<Constant> &constants)
{
    if (constants.isEmpty())
        return title(form); // nothing recorded of its constants
    int changed = 0, unchanged = 0, unknown = 0;
    for (const Constant &c : constants) {
        changed += c.change == Change::Changed ? 1 : 0;
        unchanged += c.change == Change::Unchanged ? 1 : 0;
        unknown += c.change == Change::Unknown ? 1 : 0;
    }
    QStringList parts;
    parts << (changed == 0 ? QStringLiteral("no constant changed") : count(changed, "constant changed", "constants changed"));
    if (unchanged > 0)
        parts << QStringLiteral("%1 unchanged").arg(unchanged);
    if (unknown > 0)
        parts << count(unknown, "without its value before", "without their values before");
    return title(form) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString HistoryCalibration::display(const QString &value, const QLocale &locale)
{
    const QString text = value.trimmed();
    double v = 0;
    // whole numbers and texts (calibration dates) as stored
    if (isWholeNumber(text) || !ValueText::toDouble(text, v))
        return text;
    return ValueText::forDisplay(ValueText::fromSingle(static_cast<float>(v)), locale);
}
