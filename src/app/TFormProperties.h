// SPDX-License-Identifier: GPL-2.0-or-later
// The properties window: the online refresh rate, the fluid table location and the mapping of
// the port names "COM1:" ... "COM16:" to device paths. Every change is saved to the settings
// file when it is made.
#pragma once

#include <QWidget>

class QComboBox;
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

    /// A chosen fluid table file becomes ActiveFluidTableName and the settings are saved.
    void setFluidTable(const QString &path);
    /// Maps port n to `path` (empty: the platform's default) and saves the settings.
    void setPortPath(int n, const QString &path);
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
    QList<QComboBox *> m_ports;
};
