// SPDX-License-Identifier: GPL-2.0-or-later
// The properties window: the online refresh rate, the fluid table location and the mapping of
// the port names "COM1:" ... "COM16:" to device paths or link addresses (tcp://HOST:PORT for a
// serial device server, modbus-tcp://HOST:PORT for a Modbus TCP gateway). Every change is saved
// to the settings file when it is made; a malformed address is refused with the reason. Each
// port has a check button that opens its link, closes it again and says how that went.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

class TFormProperties : public QWidget
{
    Q_OBJECT
public:
    explicit TFormProperties(QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    QSpinBox *refreshRateBox() const { return m_refresh; }
    QLineEdit *fluidTableBox() const { return m_fluidTable; }
    QToolButton *fluidTableButton() const { return m_browse; }
    /// The device path box of port n (1..16).
    QComboBox *portBox(int n) const;
    /// The check button of port n (1..16).
    QToolButton *checkButton(int n) const;
    /// Where the result of a check or the reason a mapping was refused is shown.
    QLabel *portResult() const { return m_portResult; }

    /// A chosen fluid table file becomes ActiveFluidTableName and the settings are saved.
    void setFluidTable(const QString &path);
    /// Maps port n to `path` (empty: the platform's default) and saves the settings. A
    /// malformed address is refused (nothing saved, the reason shown); answers whether it was
    /// taken.
    bool setPortPath(int n, const QString &path);
    /// Opens the link of port n as its box names it (baud, parity and stop bits of a new port,
    /// for a serial line), closes it again and shows the result; answers whether it opened.
    bool checkPort(int n);
    /// Saves the settings; a failure is reported to the user. True on success.
    bool saveSettings();

public slots:
    void browseFluidTable();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTabWidget *m_pages;
    QSpinBox *m_refresh;
    QLineEdit *m_fluidTable;
    QToolButton *m_browse;
    void showPortResult(const QString &text, bool good);

    QList<QComboBox *> m_ports;
    QList<QToolButton *> m_checks;
    QLabel *m_portResult = nullptr;
};
