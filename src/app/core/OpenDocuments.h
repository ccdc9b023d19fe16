// SPDX-License-Identifier: GPL-2.0-or-later
// The documents the user has open in the main window - the configuration in memory, the fluid
// table and the acquired data file - each with its type, file name, the device it came from
// and whether it was made from a template and not saved yet. It is the one place Save,
// Save As, Print, Close and the discard questions ask what they act on: the document whose
// screen is shown, else the one the user opened last. The Save As dialog's file type never
// changes what a document is.
#pragma once

#include "app/core/DeviceIdentity.h"

#include <QList>
#include <QString>

class OpenDocuments
{
public:
    enum class Kind { None, Configuration, FluidTable, DataFile };

    struct Document
    {
        Kind kind = Kind::None;
        QString extension;      ///< ".kct", ".stf", ".fdt", ".ana", ".lgr" or ".evt"
        QString fileName;       ///< where it is saved; empty while it has no file of its own
        DeviceIdentity identity; ///< the device a configuration was retrieved from
        bool fromDevice = false; ///< retrieved from a connected device (not read from a file)
        bool fromTemplate = false; ///< made by Files/New and not yet saved under its own name
    };

    /// The kind of document a file extension stands for (".KCT" too); None for any other.
    static Kind kindOfExtension(const QString &extension);
    /// The Save As dialog's filter index (1..6) of an extension; 6 ("Any File") for others.
    static int saveAsFilterIndexOf(const QString &extension);

    /// Opens (or replaces) the document of its kind; it becomes the current one.
    void open(const Document &document);
    /// Forgets the document of `kind`; the current one becomes the one opened before it.
    void close(Kind kind);
    bool isOpen(Kind kind) const { return find(kind) != nullptr; }
    const Document *document(Kind kind) const { return find(kind); }
    Document *document(Kind kind);

    /// The screen in the work area shows the document of `kind` (None: no document screen).
    void setShown(Kind kind);
    Kind shown() const { return m_shown; }
    /// The document the Files commands act on: the shown one, else the configuration or fluid
    /// table opened last (a data file lives only on its screen).
    Kind current() const;
    const Document *currentDocument() const { return find(current()); }

    /// The Save As filter that offers the current document's own type first, then any file.
    QString saveAsFilter() const;
    /// The current document was saved as `fileName`: its name and, for a file of its own type,
    /// its extension follow; it is no longer a template's copy.
    void savedAs(const QString &fileName);

    /// The line the configuration files screen shows about where the configuration in memory
    /// came from, given the device connected now (empty identity when none).
    QString configurationOrigin(const DeviceIdentity &connected) const;

private:
    const Document *find(Kind kind) const;

    QList<Document> m_documents; // in the order they were opened, the last one newest
    Kind m_shown = Kind::None;
};
