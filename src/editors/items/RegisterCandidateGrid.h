// SPDX-License-Identifier: GPL-2.0-or-later
// The list of registers a virtual register map may point at ("Register", "Description"), the
// source of the drags that assign them: a drag carries the map kind and the display address
// of the row dragged, as "application/x-pellorin-register" ("I:40012", "F:70201").
#pragma once

#include "device/VirtualRegisterMap.h"

#include <QTableWidget>

class QMimeData;

class RegisterCandidateGrid : public QTableWidget
{
    Q_OBJECT
public:
    static const QString kMimeType;

    RegisterCandidateGrid(VirtualRegisterMap::Kind kind, QWidget *parent = nullptr);

    VirtualRegisterMap::Kind kind() const { return m_kind; }
    /// Appends a row.
    void addCandidate(int address, const QString &description);
    /// The address of the current row; 0 when none.
    int currentAddress() const;
    /// Reads a drag's register: false when it carries none.
    static bool decode(const QMimeData *data, VirtualRegisterMap::Kind &kind, int &address);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTableWidgetItem *> &items) const override;

private:
    VirtualRegisterMap::Kind m_kind;
};
