// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/RegisterValueCheck.h"

#include "device/TqnDeviceDef.h"
#include "foundation/ValueText.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
/// A whole number in decimal (blanks around it allowed) that fits the register's 16 bits and
/// its range.
template <typename Word>
RegisterValueCheck::Result checkWhole(const QString &typeCode, const QString &range, const QString &text)
{
    RegisterValueCheck::Result r;
    r.tableText = text;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        r.verdict = RegisterValueCheck::Verdict::NotANumber;
        return r;
    }
    Word value = static_cast<Word>(v);
    if (v < std::numeric_limits<Word>::min() || v > std::numeric_limits<Word>::max()
        || !TqnDeviceDef::CheckRange(typeCode, range, value)) {
        r.verdict = RegisterValueCheck::Verdict::OutOfRange;
        return r;
    }
    r.tableText = QString::number(v);
    return r;
}

/// A number as the user's locale writes it (no thousands separators), else as a table stores it.
bool readNumber(const QString &text, double &value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        ok = ValueText::toDouble(text, value);
    return ok && std::isfinite(value);
}
} // namespace

RegisterValueCheck::Result RegisterValueCheck::check(const QString &typeCode, const QString &range, const QString &text)
{
    Result r;
    r.tableText = text;
    if (!TqnDeviceDef::IsWritable(typeCode))
        return r;
    switch (TqnDeviceDef::TypeLetter(typeCode).unicode()) {
    case 'I':
        return checkWhole<qint16>(typeCode, range, text);
    case 'W':
    case 'P':
        return checkWhole<quint16>(typeCode, range, text);
    case 'F': {
        double v = 0;
        if (!readNumber(text, v)) {
            r.verdict = Verdict::NotANumber;
            return r;
        }
        float value = static_cast<float>(v);
        if (std::abs(v) > std::numeric_limits<float>::max() || !TqnDeviceDef::CheckRange(typeCode, range, value)) {
            r.verdict = Verdict::OutOfRange;
            return r;
        }
        r.tableText = ValueText::fromSingle(value);
        return r;
    }
    case 'S': {
        const int size = TqnDeviceDef::ByteSize(typeCode);
        if (size > 0 && text.size() > size)
            r.verdict = Verdict::TooLong;
        return r;
    }
    default:
        return r;
    }
}

QString RegisterValueCheck::notice(Verdict verdict, const QString &typeCode, const QString &range)
{
    switch (verdict) {
    case Verdict::Accepted:
        return {};
    case Verdict::OutOfRange:
        return QStringLiteral(" Value out of range! The valid range is ") + range + QStringLiteral(".");
    case Verdict::NotANumber:
        return (TqnDeviceDef::TypeLetter(typeCode) == u'F' ? QStringLiteral(" Not a number! The valid range is ")
                                                             : QStringLiteral(" Not a whole number! The valid range is "))
            + range + QStringLiteral(".");
    case Verdict::TooLong:
        return QStringLiteral(" Text too long! The register holds at most %1 characters.").arg(TqnDeviceDef::ByteSize(typeCode));
    }
    return {};
}
