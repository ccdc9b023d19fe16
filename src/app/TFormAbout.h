// SPDX-License-Identifier: GPL-2.0-or-later
// The About box: version and legal notice of the build, a "Close" link, and "System
// Information", which starts the platform's system information tool (hidden where none exists).
#pragma once

#include <QWidget>

class QPushButton;

class TFormAbout : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    /// The system information tool of this platform; empty when none is installed.
    static QString systemInformationTool();
    QPushButton *systemInfoButton() const { return m_sysInfo; }

public slots:
    void startSystemInformation();

private:
    QPushButton *m_sysInfo;
};
