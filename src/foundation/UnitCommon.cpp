// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/UnitCommon.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "foundation/ValueText.h"

#include <QFileInfo>
#include <QLocale>

int SafeStrToInt(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

double SafeStrToFloat(const QString &text)
{
    // Stored texts first ("." or the older ","), then the form a user of this locale types.
    double v = 0.0;
    if (ValueText::toDouble(text, v))
        return v;
    bool ok = false;
    v = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

float GetActuatorAreaFrom(const QString &actsizesPath, const QString &designation, QString *error)
{
    QStringList lines;
    if (!TextFile::readLines(actsizesPath, lines, error))
        return 0.0f;
    const qsizetype blank = designation.indexOf(u' ');
    const QString key = blank < 0 ? designation : designation.left(blank);
    float area = static_cast<float>(SafeStrToFloat(ValueOfKey(lines, key)));
    if (area == 0.0f)
        area = static_cast<float>(SafeStrToFloat(designation));
    return area;
}

float GetActuatorArea(const QString &designation, QString *error)
{
    const QString folder = Pellorin ? Pellorin->ProgramFolder : QString();
    return GetActuatorAreaFrom(folder + QStringLiteral("Actsizes.txt"), designation, error);
}

QString ExtractField(const QString &line, QChar delimiter, int index)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype d = line.indexOf(delimiter, start);
        if (d < 0)
            return {};
        start = d + 1;
    }
    const qsizetype end = line.indexOf(delimiter, start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

void StringToBuffer(const QString &text, char *buffer, int limit)
{
    const QByteArray bytes = TextFile::encode(text);
    const qsizetype n = std::min<qsizetype>(bytes.size(), limit + 1);
    for (qsizetype i = 0; i < n; ++i)
        buffer[i] = bytes[i];
}

QString BufferToString(const char *buffer, int size)
{
    return TextFile::decode(QByteArray(buffer, size));
}

QString ReplaceNonPrintable(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 32 || c.unicode() > 126)
            c = u' ';
    }
    return out;
}

int FindGridRow(const QStringList &cells, int startRow, const QString &text, bool prefixOnly)
{
    const QString wanted = text.trimmed().toUpper();
    for (int row = std::max(startRow, 0); row < cells.size(); ++row) {
        const QString cell = cells[row].trimmed().toUpper();
        if (prefixOnly ? cell.startsWith(wanted) : cell.contains(wanted))
            return row;
    }
    return -1;
}

QString SwapDayMonth(const QString &dateTime)
{
    const QString time = dateTime.mid(0, 8);
    const QString date = dateTime.mid(9, 8);
    return time + u' ' + date.mid(3, 2) + u'/' + date.mid(0, 2) + u'/' + date.mid(6, 2);
}

QString SwapDateTimeParts(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    const QString first = blank < 0 ? text : text.left(blank);
    const QString second = blank < 0 ? QString() : text.mid(blank + 1);
    return second.left(8) + u' ' + first;
}

bool HasFileExtension(const QString &fileName)
{
    return !QFileInfo(fileName).suffix().isEmpty();
}

int FindKeyLine(const QStringList &lines, const QString &key)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView name = QStringView(line).left(eq);
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ValueOfKey(const QStringList &lines, const QString &key)
{
    const int i = FindKeyLine(lines, key);
    if (i < 0)
        return {};
    const QString &line = lines[i];
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}
