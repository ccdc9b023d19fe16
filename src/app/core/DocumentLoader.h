// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the file Files/New or Files/Open chose into the device session: which loader reads it
// (configuration table, configuration template, older configuration file, fluid table or fluid
// table template) and what document it becomes. A failed load leaves the session as the
// loader left it and says whether a table of that kind that was open has been freed.
#pragma once

#include "app/core/OpenDocuments.h"

class DeviceSession;

class DocumentLoader
{
public:
    struct Result
    {
        bool loaded = false;
        bool refused = false;        ///< not a type the command reads
        bool imported = false;       ///< an older file, converted
        bool freedOpenTable = false; ///< a table of that kind was open and is gone
        QString error;               ///< why it was not loaded
        OpenDocuments::Document document;
    };

    /// Files/New: a ".stf" configuration template (kept under its own name, Save As names
    /// it) or a ".ftf" fluid table template, named UserFolder + its base name + ".fdt".
    /// Extensions are taken as typed: only lower-case ones are templates.
    static Result newFromTemplate(DeviceSession &session, const QString &path, const QString &userFolder);
    /// Files/Open: ".kct", ".cct" (imported, saved as ".kct" under a name of its own) or ".fdt",
    /// in any letter case.
    static Result open(DeviceSession &session, const QString &path);
};
