// SPDX-License-Identifier: GPL-2.0-or-later
// The mechanical positioner adjustment ("FormCalMechPosnr"): in the "Test" mode the user drives
// the valve to its closed and open ends with "Close valve" and "Open valve" while adjusting the
// positioner by hand, following the procedure for the valve's air action.
#pragma once

#include "calibration/TCalibrationWizard.h"

class QPushButton;
class TCalDocumentView;
class TqnWord;

class TFormCalMechPosnr : public TCalibrationWizard
{
    Q_OBJECT
public:
    explicit TFormCalMechPosnr(QWidget *parent = nullptr);
    ~TFormCalMechPosnr() override;

    QPushButton *closeButton() const { return m_close; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *nextButton() const { return m_next; }
    TCalDocumentView *pageText() const { return m_page; }
    quint16 closeValue() const { return m_closeValue; }
    quint16 openValue() const { return m_openValue; }

protected:
    void registerNotice(const QString &, bool, int, TqnRegister *) override {}

private:
    void next();
    void driveTo(quint16 value, bool closing);

    bool m_airToClose = false;
    bool m_nextDone = false;
    quint16 m_closeValue = 0;
    quint16 m_openValue = 0;
    quint16 m_savedMode = 0;
    TqnWord *m_modeBase = nullptr;
    TqnWord *m_dac = nullptr;
    TCalDocumentView *m_page = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_next = nullptr;
};
