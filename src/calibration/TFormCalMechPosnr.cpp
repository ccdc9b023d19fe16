// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalMechPosnr.h"

#include "device/DeviceRestore.h"
#include "calibration/TCalDocumentView.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/core/SweepMath.h"
#include "device/TqnWord.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {
// A sketch of the positioner on its actuator: the feedback arm, the cam and the zero and span
// adjusters the procedure refers to.
QPixmap positionerSketch()
{
    // The sketch is drawn on a 150 by 180 white pixmap. The actuator sits at the bottom, the stem
    // rises to the housing's lower edge at y 60, and the feedback arm runs from the cam centre
    // down to the stem at y 80.
    QPixmap pm(150, 180);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(QColor(210, 215, 225));
    p.drawRect(45, 100, 60, 70);      // actuator
    p.drawLine(75, 100, 75, 60);      // stem
    p.setBrush(QColor(240, 200, 120));
    p.drawRect(20, 15, 110, 45);      // positioner housing
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(50, 37), 12, 12); // cam
    p.drawLine(50, 37, 75, 80);       // feedback arm
    p.drawEllipse(QPoint(100, 30), 5, 5);  // zero adjuster
    p.drawEllipse(QPoint(100, 47), 5, 5);  // span adjuster
    QFont f = p.font();
    f.setPointSize(7);
    p.setFont(f);
    p.setPen(Qt::black);
    // The labels sit just right of the two adjuster circles, Z beside the upper one and S beside
    // the lower one.
    p.drawText(108, 33, QStringLiteral("Z"));
    p.drawText(108, 50, QStringLiteral("S"));
    return pm;
}
} // namespace

TFormCalMechPosnr::TFormCalMechPosnr(QWidget *parent)
    : TCalibrationWizard(QStringLiteral(" Calibrate Mechanical Positioner"), parent)
{
    setObjectName(QStringLiteral("FormCalMechPosnr"));
    auto *row = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(positionerSketch());
    picture->setAlignment(Qt::AlignTop);
    row->addWidget(picture);
    m_page = new TCalDocumentView(this);
    row->addWidget(m_page, 1);
    body()->addLayout(row, 1);
    auto *buttons = new QHBoxLayout;
    m_close = new QPushButton(QStringLiteral("Close valve"), this);
    m_close->setObjectName(QStringLiteral("CloseValveButton"));
    m_open = new QPushButton(QStringLiteral("Open valve"), this);
    m_open->setObjectName(QStringLiteral("OpenValveButton"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("NextButton"));
    // Both drive buttons stay disabled until Next has loaded the procedure page.
    m_close->setEnabled(false);
    m_open->setEnabled(false);
    buttons->addWidget(m_close);
    buttons->addWidget(m_open);
    buttons->addStretch();
    buttons->addWidget(m_next);
    body()->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &TFormCalMechPosnr::next);
    connect(m_close, &QPushButton::clicked, this, [this] { driveTo(m_closeValue, true); });
    connect(m_open, &QPushButton::clicked, this, [this] { driveTo(m_openValue, false); });

    // A failed intro load is reported on the message line, and the wizard is still built.
    QString error;
    if (!m_page->loadDocument(QStringLiteral("SP1CalMechPosnIntro.rtf"), &error))
        messageLine()->showMessage(error, false);

    stopKernel();
    TqnWord modeAir(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_AIR"));
    modeAir.Read();
    // Only a MODE_AIR value of 1 counts as air-to-close. The close and open D/A values are then
    // chosen for the model and that air action.
    m_airToClose = modeAir.Value == 1;
    SweepMath::mechanicalDrives(model(), m_airToClose, m_closeValue, m_openValue);
    m_modeBase = new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_BASE"));
    m_modeBase->setParent(this);
    m_modeBase->Read();
    // The current MODE_BASE is kept so the destructor can restore it, and then 0 is written.
    m_savedMode = m_modeBase->Value;
    m_modeBase->SetValue(0);
    m_modeBase->Write();
    // This register is created without a parent and is deleted explicitly in the destructor.
    m_dac = new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("dac_chan1"));
    startKernel();
}

TFormCalMechPosnr::~TFormCalMechPosnr()
{
    // With the kernel stopped, the D/A register is deleted and the saved mode is written back
    // through DeviceRestore.
    stopKernel();
    delete m_dac;
    m_dac = nullptr;
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    startKernel();
}

void TFormCalMechPosnr::next()
{
    // Next acts only once. After the procedure page loads, the button is disabled and any later
    // call returns here.
    if (m_nextDone)
        return;
    // Close valve is enabled before the load. It stays usable even when the procedure document
    // fails to load, and in that case Next stays enabled so the load can be retried.
    m_close->setEnabled(true);
    QString error;
    // A MODE_AIR value of 1 loads the air-to-close procedure; any other value loads the
    // air-to-open one.
    if (!m_page->loadDocument(m_airToClose ? QStringLiteral("SP1CalMechPosnATCProc.rtf")
                                           : QStringLiteral("SP1CalMechPosnATOProc.rtf"),
                              &error)) {
        messageLine()->showMessage(error, false);
        return;
    }
    m_nextDone = true;
    m_next->setEnabled(false);
}

void TFormCalMechPosnr::driveTo(quint16 value, bool closing)
{
    // The pressed button is disabled and the other one enabled, so the valve is driven to
    // alternate ends. After Close, only Open can be pressed, and the reverse.
    m_close->setEnabled(!closing);
    m_open->setEnabled(closing);
    // The D/A value goes out as a direct write with the kernel stopped.
    stopKernel();
    m_dac->SetValue(value);
    m_dac->Write();
    startKernel();
}
