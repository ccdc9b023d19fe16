// SPDX-License-Identifier: GPL-2.0-or-later
// The process pressure transducer calibration, for one port (P1 or P2) or both at once. The
// device reads gauge pressure as (count - ZERO) * SPAN psi; the user applies two reference
// pressures (the low one normally the atmosphere), enters them in the process pressure unit,
// and the wizard computes the zero count at 0 psig and the span, shows them for review and
// writes them at "Finish" with the calibration date and the atmospheric pressure entered on
// the way. The device stays in "Manual" while the wizard is open; the two-port calibration
// also holds the valve commanded open.
#pragma once

#include "calibration/TGuidedCalibrationWizard.h"
#include "calibration/core/TqnPressConverter.h"

#include <QList>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;
#include <QGroupBox>
class TqnInteger;
class TqnSingle;
class TqnString;
class TqnWord;

class TPressureCalWizard : public TGuidedCalibrationWizard
{
    Q_OBJECT
public:
    /// `ports` holds 1, 2 or both.
    TPressureCalWizard(const QList<int> &ports, QWidget *parent);
    ~TPressureCalWizard() override;

    QDoubleSpinBox *atmosField() const { return m_atmosField; }
    QDoubleSpinBox *referenceField() const { return m_reference; }
    QWidget *atmosPanel() const { return m_atmosPanel; }
    QWidget *valvePanel() const { return m_valvePanel; }
    QWidget *adPanel() const { return m_adPanel; }
    QWidget *reviewPanel() const { return m_reviewPanel; }
    QWidget *calibratedPanel() const { return m_calibratedPanel; }
    /// Review fields of a port (1 or 2).
    QSpinBox *minimumField(int port) const;
    QSpinBox *highField(int port) const;
    QString factorText(int port) const;
    QString lowText(int port) const;
    QString adText(int port) const;
    QString calibratedText(int port) const;
    QString dateText(int port) const;
    QString pressureUnitLabel() const;

protected:
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;
    bool leavePage(int page) override;
    bool backFrom(int page) override;
    bool skipPage(int page) override;
    bool finish() override;
    QString introDocument() const override;

private:
    struct Port
    {
        int number = 1;
        TqnInteger *adc = nullptr;
        TqnInteger *zero = nullptr;
        TqnInteger *max = nullptr;
        TqnSingle *span = nullptr;
        TqnString *date = nullptr;
        double factor = 0;
        QLabel *ad = nullptr;
        QLabel *factorLabel = nullptr;
        QSpinBox *minimum = nullptr;
        QLabel *low = nullptr;
        QSpinBox *high = nullptr;
        QLabel *calibrated = nullptr;
        QLabel *dateLabel = nullptr;
    };
    const Port *port(int number) const;
    bool twoPort() const { return m_ports.size() > 1; }
    void buildPanels();
    void writeValve(quint16 value, const QString &message);
    bool unitKnown(int code, int last, const QString &registerName);
    /// Converts `value` from one pressure unit to another with the atmosphere being entered.
    float convert(float value, int unitIn, int unitOut);
    double referencePsia();

    // page actions shared by Next, Skip and Back
    bool toAtmosPage();   // 2 -> 3
    bool toValvePage();   // 3 -> 4
    bool toReferencePage(); // 4 -> 5
    bool toHighPage(bool capture);   // 5 -> 6
    bool toReviewPage(bool capture); // 6 -> 7
    void applyReview();

    QList<Port> m_ports;
    TqnWord *m_modeBase = nullptr;
    TqnWord *m_normDigCmd = nullptr;
    TqnSingle *m_atmos = nullptr;
    TqnWord *m_unitPatmos = nullptr;
    TqnWord *m_unitPpro = nullptr;
    quint16 m_savedMode = 0;
    quint16 m_savedCommand = 0;
    double m_atmosPsia = 0; ///< the atmospheric pressure entered (written at Finish)
    double m_lowPsia = 0;
    double m_highPsia = 0;
    double m_highEntered = 0;
    TqnPressConverter m_converter;

    QWidget *m_atmosPanel = nullptr;
    QDoubleSpinBox *m_atmosField = nullptr;
    QLabel *m_atmosUnit = nullptr;
    QWidget *m_valvePanel = nullptr;
    QGroupBox *m_adPanel = nullptr;
    QDoubleSpinBox *m_reference = nullptr;
    QLabel *m_pproUnit = nullptr;
    QWidget *m_reviewPanel = nullptr;
    QGroupBox *m_calibratedPanel = nullptr;
    QLabel *m_calibratedUnit = nullptr;
};
