// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnCCTFile.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"
#include "foundation/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Register of the tag in an older image.
constexpr int kTagRegister = 616;
// Registers from which an odd "P" value is made even on import.
constexpr int kEvenPFrom = 200;

double numberOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : SafeStrToFloat(text);
}

} // namespace

TqnCCTFile::TqnCCTFile()
    : Header(kHeaderSize, '\0')
    , Image(kImageSize, '\0')
{
}

bool TqnCCTFile::ReadFile(const QString &path)
{
    m_lastError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Cannot open the configuration file (") + path
                      + QStringLiteral("): ") + file.errorString();
        return false;
    }
    SetBytes(file.read(kHeaderSize + kImageSize));
    return true;
}

void TqnCCTFile::SetBytes(const QByteArray &fileBytes)
{
    Header = QByteArray(kHeaderSize, '\0');
    Image = QByteArray(kImageSize, '\0');
    const qsizetype headerBytes = std::min<qsizetype>(fileBytes.size(), kHeaderSize);
    std::memcpy(Header.data(), fileBytes.constData(), static_cast<size_t>(headerBytes));
    const qsizetype imageBytes =
        std::clamp<qsizetype>(fileBytes.size() - kHeaderSize, 0, kImageSize);
    if (imageBytes > 0)
        std::memcpy(Image.data(), fileBytes.constData() + kHeaderSize, static_cast<size_t>(imageBytes));
}

QString TqnCCTFile::TextAt(int offset, int bytes) const
{
    if (offset < 0 || bytes <= 0 || offset + bytes > Image.size())
        return {};
    return ReplaceNonPrintable(TextFile::decode(Image.mid(offset, bytes))).trimmed();
}

void TqnCCTFile::writeText(int offset, const QString &text)
{
    QByteArray bytes = TextFile::encode(text).left(16);
    bytes.append(QByteArray(16 - bytes.size(), ' '));
    std::memcpy(Image.data() + offset, bytes.constData(), 16);
}

void TqnCCTFile::ReadIdentity()
{
    Model = TextAt(kModelOffset, 16);
    if (Model == u"Nemorak")
        Model = QStringLiteral("Nemorak NTJ");
    Version = TextAt(kVersionOffset, 16);
    if (numberOf(Version) > 5.0)
        Version = QStringLiteral("01.02");
    writeText(kModelOffset, Model);
    writeText(kVersionOffset, Version);
}

int TqnCCTFile::ImportInto(TqnDeviceCfg &cfg)
{
    m_lastError.clear();
    // The model and version name a template file: they must stay plain file name parts.
    QString nameError;
    if (TqnDeviceDef::IdentityFileName(Model, Version, &nameError).isEmpty()) {
        m_lastError = nameError;
        return 0;
    }
    const int rows = cfg.LoadStandardTemplate(Model, Version);
    if (rows <= 0) {
        m_lastError = QStringLiteral("No standard template for ") + Model + u' ' + Version
                      + (cfg.lastError().isEmpty() ? QString() : QStringLiteral(": ") + cfg.lastError());
        return 0;
    }
    const auto *image = reinterpret_cast<const uchar *>(Image.constData());
    for (int i = 0; i < cfg.Lines.size(); ++i) {
        const int n = cfg.GetOffSet(i);
        const QString code = cfg.GetDataType(i);
        const QString range = cfg.GetRange(i);
        const QChar type = TqnDeviceDef::TypeLetter(code);
        const bool writable = TqnDeviceDef::IsWritable(code);
        const qint64 offset = 2LL * n;
        int size = 0;
        if (type == u'I' || type == u'W' || type == u'P')
            size = 2;
        else if (type == u'F')
            size = 4;
        else
            size = code.contains(QStringLiteral("16")) ? 16 : 32;
        if (n < 0 || offset + size > kImageSize)
            continue; // beyond the image: the template's value stays
        QString value;
        if (type == u'I') {
            qint16 v = qFromLittleEndian<qint16>(image + offset);
            TqnDeviceDef::CheckRange(code, range, v);
            value = QString::number(v);
        } else if (type == u'W' || type == u'P') {
            quint16 v = qFromLittleEndian<quint16>(image + offset);
            TqnDeviceDef::CheckRange(code, range, v);
            if (type == u'P' && writable && n >= kEvenPFrom && (v % 2) == 1) {
                quint16 even = v == 65535 ? v : static_cast<quint16>(v + 1);
                // An odd value at the top of the range has no even neighbour above it.
                if (TqnDeviceDef::CheckRange(code, range, even) && even != v)
                    v = even;
            }
            value = QString::number(v);
        } else if (type == u'F') {
            const float v = qFromLittleEndian<float>(image + offset);
            if (!std::isfinite(v))
                continue; // no number to store: the template's value stays
            value = ValueText::fromSingle(v);
        } else {
            value = TextAt(static_cast<int>(offset), size);
        }
        cfg.SetValueAt(i, value);
    }
    Tag = cfg.GetValueOf(kTagRegister);
    if (Tag == u"No Register")
        Tag.clear();
    // A model whose tag register lies beyond the image keeps register 616 as its copy: the
    // imported tag belongs in both.
    const int tagRegister = cfg.FindRegister(QStringLiteral("TAG_NO"));
    if (tagRegister >= 0 && 2LL * tagRegister + 16 > kImageSize && !Tag.isEmpty())
        cfg.SetValueOf(tagRegister, Tag);
    cfg.SetTag(Tag);
    return rows;
}

bool TqnCCTFile::Open(const QString &path, TqnDeviceCfg &cfg, const QString &userFolder)
{
    if (!ReadFile(path))
        return false;
    ReadIdentity();
    if (ImportInto(cfg) <= 0)
        return false;
    QString folder = userFolder;
    if (folder.isEmpty() && Pellorin)
        folder = Pellorin->UserFolder;
    const QChar sep = Pellorin ? Pellorin->separator() : QChar(u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += sep;
    const QString tagFolder = folder + TextFile::safeFileComponent(Tag);
    if (!QFileInfo(tagFolder).isDir() && !QDir().mkpath(tagFolder)) {
        m_lastError = QStringLiteral("Cannot create the folder ") + tagFolder;
        if (NotificationLog)
            NotificationLog->AddEntry(m_lastError + QStringLiteral("\r\nin TqnCCTFile\r\nin Open"));
        return false;
    }
    cfg.TableFile = tagFolder + sep + Model + u' ' + Version + QStringLiteral(".kct");
    if (Pellorin)
        Pellorin->FileExtension = QStringLiteral(".kct");
    return true;
}
