// SPDX-License-Identifier: GPL-2.0-or-later
// "Modem Selection": the manufacturers of the modem library and, for the one clicked, its
// modems. OK (or a double-click on a modem) chooses the modem, "None" chooses no modem, Cancel
// changes nothing. The choice is read back from the dialog after it closes.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class TqnModem;

class TFormModemSelection : public QDialog
{
    Q_OBJECT
public:
    /// Lists the manufacturers of the modem object's library.
    explicit TFormModemSelection(const TqnModem &modem, QWidget *parent = nullptr);

    QListWidget *manufacturers() const { return m_makers; }
    QListWidget *modems() const { return m_modems; }
    QPushButton *noneButton() const { return m_none; }

    /// After accept: whether "None" was chosen.
    bool noneChosen() const { return m_noneChosen; }
    QString manufacturer() const;
    QString modemName() const;
    /// List positions of the chosen manufacturer and modem.
    int manufacturerId() const;
    int modemId() const;

private:
    void fillModems();
    void choose();

    const TqnModem &m_modem;
    QListWidget *m_makers = nullptr;
    QListWidget *m_modems = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_none = nullptr;
    bool m_noneChosen = false;
};
