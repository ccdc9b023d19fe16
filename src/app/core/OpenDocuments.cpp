// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/OpenDocuments.h"

#include <QFileInfo>

#include <algorithm>

namespace {
struct TypeInfo
{
    const char *extension;
    const char *caption;
    OpenDocuments::Kind kind;
};
// in the order of the Save As dialog's full filter (index 1..5; 6 is any file)
const TypeInfo kTypes[] = {
    {".kct", "Kembri Configuration Table (.kct)", OpenDocuments::Kind::Configuration},
    {".fdt", "Fluid Definition Table (.fdt)", OpenDocuments::Kind::FluidTable},
    {".ana", "Performance Test (.ana)", OpenDocuments::Kind::DataFile},
    {".lgr", "Log File (.lgr)", OpenDocuments::Kind::DataFile},
    {".evt", "Event Log(.evt)", OpenDocuments::Kind::DataFile},
};
} // namespace

OpenDocuments::Kind OpenDocuments::kindOfExtension(const QString &extension)
{
    const QString ext = extension.toLower();
    if (ext == QStringLiteral(".stf"))
        return Kind::Configuration;
    for (const TypeInfo &t : kTypes) {
        if (ext == QLatin1String(t.extension))
            return t.kind;
    }
    return Kind::None;
}

int OpenDocuments::saveAsFilterIndexOf(const QString &extension)
{
    const QString ext = extension.toLower() == QStringLiteral(".stf") ? QStringLiteral(".kct") : extension.toLower();
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        if (ext == QLatin1String(kTypes[i].extension))
            return i + 1;
    }
    return 6;
}

void OpenDocuments::open(const Document &document)
{
    if (document.kind == Kind::None)
        return;
    close(document.kind);
    m_documents.append(document);
}

void OpenDocuments::close(Kind kind)
{
    m_documents.removeIf([kind](const Document &d) { return d.kind == kind; });
}

OpenDocuments::Document *OpenDocuments::document(Kind kind)
{
    return const_cast<Document *>(std::as_const(*this).find(kind));
}

const OpenDocuments::Document *OpenDocuments::find(Kind kind) const
{
    for (const Document &d : m_documents) {
        if (d.kind == kind)
            return &d;
    }
    return nullptr;
}

void OpenDocuments::setShown(Kind kind) { m_shown = kind; }

OpenDocuments::Kind OpenDocuments::current() const
{
    if (m_shown != Kind::None && isOpen(m_shown))
        return m_shown;
    for (auto it = m_documents.crbegin(); it != m_documents.crend(); ++it) {
        if (it->kind != Kind::DataFile)
            return it->kind;
    }
    return Kind::None;
}

QString OpenDocuments::saveAsFilter() const
{
    const QString any = QStringLiteral("Any File (*.*)|*.*");
    const Document *d = currentDocument();
    if (!d)
        return any;
    const int index = saveAsFilterIndexOf(d->extension);
    if (index > int(std::size(kTypes)))
        return any;
    const TypeInfo &t = kTypes[index - 1];
    return QLatin1String(t.caption) + QStringLiteral("|*") + QLatin1String(t.extension) + u'|' + any;
}

void OpenDocuments::savedAs(const QString &fileName)
{
    Document *d = document(current());
    if (!d)
        return;
    d->fileName = fileName;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
    if (kindOfExtension(ext) == d->kind)
        d->extension = ext;
    else if (d->extension == QStringLiteral(".stf"))
        d->extension = QStringLiteral(".kct");
    d->fromTemplate = false;
}

QString OpenDocuments::configurationOrigin(const DeviceIdentity &connected) const
{
    const Document *d = find(Kind::Configuration);
    if (!d)
        return {};
    if (!d->fromDevice)
        return d->fileName;
    if (d->identity.sameDevice(connected))
        return QStringLiteral("Configuration from connected device.");
    if (connected.isEmpty())
        return QStringLiteral("Configuration retrieved from %1.").arg(d->identity.describe());
    return QStringLiteral("Configuration retrieved from %1, not from the connected device.").arg(d->identity.describe());
}
