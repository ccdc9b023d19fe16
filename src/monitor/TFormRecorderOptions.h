// SPDX-License-Identifier: GPL-2.0-or-later
// "Recorder Options": the sampling period, the two axis ranges and the four trace colours of the
// PID tuning screen's recorder. Not modal and on top of the main window; each page's "Apply"
// sets the screen's properties at once. "Close" (also Esc) stores every value shown in
// "TuneSettings.spf", applied or not; closing by the window frame stores nothing. The dialog
// frees itself when it closes.
#pragma once

#include <QDialog>
#include <QPointer>

class ColorButton;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;
class TFormTuning;

class TFormRecorderOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRecorderOptions(TFormTuning *screen);

    QTabWidget *pages() const { return m_pages; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeAndSave();

    QPointer<TFormTuning> m_screen;
    QTabWidget *m_pages = nullptr;
    QSpinBox *m_rate = nullptr;
    QDoubleSpinBox *m_spMin = nullptr, *m_spMax = nullptr, *m_cmdMin = nullptr, *m_cmdMax = nullptr;
    ColorButton *m_colors[4] = {nullptr, nullptr, nullptr, nullptr};
};
