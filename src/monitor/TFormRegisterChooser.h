// SPDX-License-Identifier: GPL-2.0-or-later
// Chooses one register of a device definition: a list of every register with its name, type
// and description; OK answers the chosen one.
#pragma once

#include <QDialog>

class QListWidget;
class TqnDeviceDef;

class TFormRegisterChooser : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRegisterChooser(TqnDeviceDef *definition, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    /// The chosen register's name, type letter and text (its description, or its name when it
    /// has none); empty when nothing is chosen.
    QString chosenName() const;
    QString chosenType() const;
    QString chosenText() const;

private:
    QListWidget *m_list = nullptr;
};
