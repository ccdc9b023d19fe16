// SPDX-License-Identifier: GPL-2.0-or-later
// A connected simulated valve (in-process link, process time 20 times faster, device-run
// calibrations of 1.5 s) and a stand-in main window: the CalibrationForm property that sends
// the show-wizard message to the screen it shows, a feature bar and a menu bar for the
// lock-out, and a record of the messages the screen posts to it. The valve-movement
// confirmation is answered by clicking its buttons.
#pragma once

#include "NetworkFixture.h"

#include <QMainWindow>
#include <QPointer>

class FeatureBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class HostWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString CalibrationForm READ CalibrationForm WRITE setCalibrationForm)
public:
    HostWindow();
    QString CalibrationForm() const { return m_form; }
    void setCalibrationForm(const QString &name);
    Q_INVOKABLE void showHelp(int topic) { helpTopics << topic; }

    QWidget *workArea = nullptr;
    FeatureBar *featureBar = nullptr;
    QPointer<QWidget> screen;
    QList<int> posted;
    QList<int> helpTopics;

protected:
    bool event(QEvent *e) override;

private:
    QString m_form;
};

class QAbstractSpinBox;
class QPushButton;
class SimDevice;
class TFormCalibration;
class TFormCalThermo;
class TGuidedCalibrationWizard;

class CalibrationFixture : public NetworkFixture
{
protected:
    void TearDown() override;

    /// Builds the bus with one device of the model, connects to it and shows the calibration
    /// screen in the host window.
    void connectAndShow(const QString &model);
    SimDevice *sim() const;
    double simNumber(const QString &name) const;
    void setSimNumber(const QString &name, double value);
    QString simText(const QString &name) const;

    /// Clicks a widget with the left button.
    static void click(QWidget *w);
    /// Clicks the list entry; `answer` is the confirmation's answer when it appears.
    void choose(int tag, bool confirm = true);
    /// Answers the next valve-movement confirmation with a click on Confirm or Cancel.
    static void answerConfirmation(bool confirm);
    template <typename T>
    T *wizard() const;
    QString message() const;

    // Guided wizards
    /// Replaces a field's text by typing and confirms it with Return.
    static void type(QAbstractSpinBox *field, const QString &text);
    /// Clicks "Next" (or "Finish").
    static void next(TGuidedCalibrationWizard *w);
    /// From the temperature wizard's first page to its review: the low reference 50 (applied
    /// before) and the high reference 400 are typed once the sensor's counts show.
    void temperatureToReview(TFormCalThermo *w, double lowCount, double highCount);
    /// Waits until a live value the wizard shows is near `expected`.
    static bool countNear(const std::function<QString()> &shown, double expected, double tolerance = 2);

    std::unique_ptr<HostWindow> host;
    TFormCalibration *screen = nullptr;
};

#include "calibration/TFormCalibration.h"

template <typename T>
T *CalibrationFixture::wizard() const
{
    return screen ? qobject_cast<T *>(screen->wizard()) : nullptr;
}
