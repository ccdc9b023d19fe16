// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/core/CharacterizationCurve.h"

#include "foundation/TextFile.h"
#include "foundation/ValueText.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace CharacterizationCurve {

QList<QPointF> linear()
{
    QList<QPointF> points;
    // The x step of 5 over 21 points covers 0, 5, … 100.
    for (int i = 0; i < kPoints; ++i)
        points << QPointF(5.0 * i, 5.0 * i);
    return points;
}

QList<QPointF> withRangeability(double r)
{
    QList<QPointF> points;
    for (int i = 0; i < kPoints; ++i) {
        const double x = 5.0 * i;
        // Worked through for R = 100: x = 0 gives 100·(1/100 − 1/100) = 0, x = 50 gives 100·(0.1 −
        // 0.01) = 9, and x = 100 gives 100·(1 − 0.01) = 99.
        points << QPointF(x, 100.0 * (std::pow(r, x / 100.0 - 1.0) - 1.0 / r));
    }
    return points;
}

// NaN and infinities fail isfinite, so a parsed "nan" or "inf" counts as out of range.
bool inRange(double v) { return std::isfinite(v) && v >= kMinimum && v <= kMaximum; }

double clamp(double v) { return std::clamp(v, kMinimum, kMaximum); }

QString toCsv(const QList<QPointF> &points)
{
    // Lines end in CRLF, which fromCsv reads back because it trims each line.
    QString text = QStringLiteral("x,y\r\n");
    for (const QPointF &p : points)
        // the curve as the screen holds it, every digit kept ("." and 15 significant digits)
        text += ValueText::fromDouble(p.x()) + u',' + ValueText::fromDouble(p.y()) + QStringLiteral("\r\n");
    return text;
}

bool fromCsv(const QString &text, QList<QPointF> &points, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QString body = text;
    if (body.startsWith(QChar(0xFEFF))) // a byte order mark some spreadsheets write
        body.remove(0, 1);
    // Splitting on LF alone and then trimming strips any CR, so CRLF and LF files both read; blank
    // lines anywhere are dropped before the count.
    QStringList lines = body.split(u'\n');
    for (QString &l : lines)
        l = l.trimmed();
    lines.removeAll(QString());
    // Spaces are removed and case is ignored, so "X, Y" passes as the header.
    if (lines.isEmpty() || lines.first().remove(u' ').compare(QStringLiteral("x,y"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The file does not begin with the header line \"x,y\"."));
    lines.removeFirst();
    // The header is not counted: a file of 20 data lines reports "holds 20 points; a curve has
    // 21".
    if (lines.size() != kPoints)
        return fail(QStringLiteral("The file holds %1 points; a curve has %2.").arg(lines.size()).arg(kPoints));
    QList<QPointF> read;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(u',');
        bool okX = false, okY = false;
        // A line must split into exactly two cells, and the C locale takes only "." as the decimal
        // point, so "5,5,10" or a comma-decimal "2,5,3,0" fails as not two numbers.
        const double x = cells.size() == 2 ? QLocale::c().toDouble(cells.at(0).trimmed(), &okX) : 0;
        const double y = cells.size() == 2 ? QLocale::c().toDouble(cells.at(1).trimmed(), &okY) : 0;
        if (!okX || !okY)
            return fail(QStringLiteral("Point %1 is not two numbers \"x,y\": %2").arg(i + 1).arg(lines.at(i)));
        if (!inRange(x) || !inRange(y))
            return fail(QStringLiteral("Point %1 (%2) lies outside -10 to 110.").arg(i + 1).arg(lines.at(i)));
        read << QPointF(x, y);
    }
    // `points` is assigned only after every line has passed, so any failure leaves the caller's
    // list as it was.
    points = read;
    return true;
}

bool exportFile(const QString &path, const QList<QPointF> &points, QString *error)
{
    // The text is written as UTF-8 with no byte order mark.
    return TextFile::writeBytes(path, toCsv(points).toUtf8(), error);
}

bool importFile(const QString &path, QList<QPointF> &points, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // a curve file is a few hundred bytes; anything far larger is not one
    const QByteArray bytes = file.read(64 * 1024);
    return fromCsv(QString::fromUtf8(bytes), points, error);
}

} // namespace CharacterizationCurve
