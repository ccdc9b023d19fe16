// SPDX-License-Identifier: GPL-2.0-or-later
// "Select Report ": the choice between the configuration report (preset) and the register
// contents of the configuration in memory. OK makes the chosen report and opens its preview
// (print, printer choice, "Save as PDF"); a missing label file is reported before it.
#pragma once

#include "app/ReportPreview.h"

#include <QDialog>
#include <QPointer>

class QRadioButton;

class TFormSelectReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectReport(QWidget *parent = nullptr);

    QRadioButton *configurationReport() const { return m_config; }
    QRadioButton *registerContents() const { return m_registers; }
    /// The preview the last OK opened (null when none or closed).
    ReportPreview *preview() const { return m_preview; }

public slots:
    void accept() override;

private:
    QRadioButton *m_config;
    QRadioButton *m_registers;
    QPointer<ReportPreview> m_preview;
};
