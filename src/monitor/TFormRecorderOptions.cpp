// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormRecorderOptions.h"

#include "monitor/ColorButton.h"
#include "monitor/TFormTuning.h"
#include "monitor/TuneDoubleSpinBox.h"
#include "monitor/TuneSpinBox.h"
#include "monitor/core/MonitorRules.h"
#include "monitor/core/TuneSettings.h"
#include "network/widgets/MainWindowLink.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Builds one axis-limit field with two decimals. Keyboard tracking is off, so valueChanged fires
// only on Enter or focus loss rather than on each keystroke; the value itself is read only by an
// Apply handler or by closeAndSave.
QDoubleSpinBox *rangeField(const QString &name, const QString &hint, QWidget *parent)
{
    auto *f = new TuneDoubleSpinBox(parent);
    f->setObjectName(name);
    f->setDecimals(2);
    // The range is wide so that any limit the screen uses can be shown without clamping; a
    // narrower range would silently clip the screen's value when the dialog opens.
    f->setRange(-1e12, 1e12);
    f->setToolTip(hint);
    f->setKeyboardTracking(false);
    return f;
}

// Converts a trace colour to the colour number a ColorButton works with; the colour Apply handler
// converts back with MonitorRules::meterColor.
int numberOf(const QColor &c) { return MonitorRules::colorNumber(c.rgba()); }
} // namespace

// The parent is the main window when MainWindowLink finds one, otherwise the screen's top-level
// window. m_screen is a QPointer, so it becomes null if the tuning screen is destroyed while this
// non-modal dialog is still open; every handler checks it first.
TFormRecorderOptions::TFormRecorderOptions(TFormTuning *screen)
    : QDialog(MainWindowLink::mainWindow(screen) ? MainWindowLink::mainWindow(screen) : screen->window(),
              Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("FormRecorderOptions"));
    setWindowTitle(QStringLiteral("Recorder Options"));
    // With WA_DeleteOnClose the close() at the end of closeAndSave also deletes the dialog, so no
    // caller may keep a raw pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so the tuning screen stays usable; Apply changes show on its graph while the
    // dialog is open.
    setModal(false);
    auto *top = new QVBoxLayout(this);
    auto *message = new QLabel(QStringLiteral("Set the recorder options to best fit your application needs."), this);
    message->setObjectName(QStringLiteral("MessageLine"));
    top->addWidget(message);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    top->addWidget(m_pages);

    // Rate
    auto *rate = new QWidget(m_pages);
    rate->setObjectName(QStringLiteral("RatePage"));
    auto *rg = new QGridLayout(rate);
    rg->addWidget(new QLabel(QStringLiteral("Update graph every"), rate), 0, 0);
    m_rate = new TuneSpinBox(rate);
    m_rate->setObjectName(QStringLiteral("RateField"));
    m_rate->setRange(0, 60);
    m_rate->setToolTip(QStringLiteral("Modify graph update rate"));
    rg->addWidget(m_rate, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("second(s)"), rate), 0, 2);
    auto *note = new QPlainTextEdit(rate);
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("Note: A value of zero causes the graph \nto update at the maximum possible rate \nfor your system."));
    note->setMaximumHeight(70);
    rg->addWidget(note, 1, 0, 1, 3);
    auto *rateApply = new QPushButton(QStringLiteral("Apply"), rate);
    rateApply->setObjectName(QStringLiteral("RateApply"));
    rateApply->setToolTip(QStringLiteral("Apply update rate to graph."));
    // Push buttons inside a QDialog are auto-default, so Enter in a spin box would press one of
    // them. Turning that off leaves Enter to commit the typed value, which the fields need because
    // their keyboard tracking is off.
    rateApply->setAutoDefault(false);
    rg->addWidget(rateApply, 2, 2);
    m_pages->addTab(rate, QStringLiteral("Rate"));

    // Scale
    auto *scale = new QWidget(m_pages);
    scale->setObjectName(QStringLiteral("ScalePage"));
    auto *sl = new QVBoxLayout(scale);
    // The setpoint and process fields show the screen's process units; the command and position
    // fields below are always in percent.
    const QString units = screen->ProcessUnits();
    // a group title takes "&" as a mnemonic: "&&" shows one ampersand
    auto *spGroup = new QGroupBox(QStringLiteral("Setpoint && Process"), scale);
    spGroup->setObjectName(QStringLiteral("SetpointGroup"));
    auto *sg = new QGridLayout(spGroup);
    m_spMin = rangeField(QStringLiteral("SetpointMinField"), QStringLiteral("Enter graph setpoint and process minimum value."), spGroup);
    m_spMax = rangeField(QStringLiteral("SetpointMaxField"), QStringLiteral("Enter graph setpoint and process maximum value."), spGroup);
    sg->addWidget(new QLabel(QStringLiteral("Minimum"), spGroup), 0, 0);
    sg->addWidget(m_spMin, 0, 1);
    sg->addWidget(new QLabel(units, spGroup), 0, 2);
    sg->addWidget(new QLabel(QStringLiteral("Maximum"), spGroup), 1, 0);
    sg->addWidget(m_spMax, 1, 1);
    sg->addWidget(new QLabel(units, spGroup), 1, 2);
    auto *spApply = new QPushButton(QStringLiteral("Apply"), spGroup);
    spApply->setObjectName(QStringLiteral("SetpointApply"));
    spApply->setToolTip(QStringLiteral("Apply maximum and minimum values to graph"));
    spApply->setAutoDefault(false);
    sg->addWidget(spApply, 2, 2);
    sl->addWidget(spGroup);
    auto *cmdGroup = new QGroupBox(QStringLiteral("Command && Position"), scale);
    cmdGroup->setObjectName(QStringLiteral("CommandGroup"));
    auto *cg = new QGridLayout(cmdGroup);
    m_cmdMin = rangeField(QStringLiteral("CommandMinField"), QStringLiteral("Enter graph command and position minimum value."), cmdGroup);
    m_cmdMax = rangeField(QStringLiteral("CommandMaxField"), QStringLiteral("Enter graph command and position maximum value."), cmdGroup);
    cg->addWidget(new QLabel(QStringLiteral("Minimum"), cmdGroup), 0, 0);
    cg->addWidget(m_cmdMin, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("%"), cmdGroup), 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("Maximum"), cmdGroup), 1, 0);
    cg->addWidget(m_cmdMax, 1, 1);
    cg->addWidget(new QLabel(QStringLiteral("%"), cmdGroup), 1, 2);
    auto *cmdApply = new QPushButton(QStringLiteral("Apply"), cmdGroup);
    cmdApply->setObjectName(QStringLiteral("CommandApply"));
    cmdApply->setToolTip(QStringLiteral("Apply maximum and minimum values to graph"));
    cmdApply->setAutoDefault(false);
    cg->addWidget(cmdApply, 2, 2);
    sl->addWidget(cmdGroup);
    m_pages->addTab(scale, QStringLiteral("Scale"));

    // Color
    auto *color = new QWidget(m_pages);
    color->setObjectName(QStringLiteral("ColorPage"));
    auto *kg = new QGridLayout(color);
    // The order matters: index 0 to 3 is setpoint, process, command, position. m_colors, the
    // colour Apply handler and closeAndSave all use these same indices.
    const struct { const char *name, *label, *hint; QColor c; } colors[] = {
        {"SetpointColorBox", "Setpoint", "Select color for setpoint plot.", screen->SetpointColor()},
        {"ProcessColorBox", "Process", "Select color for process plot.", screen->ProcessColor()},
        {"CommandColorBox", "Command", "Select color for command plot.", screen->CommandColor()},
        {"PositionColorBox", "Position", "Select color for position plot.", screen->PositionColor()},
    };
    for (int i = 0; i < 4; ++i) {
        kg->addWidget(new QLabel(QString::fromLatin1(colors[i].label), color), i, 0);
        // Each ColorButton starts from the screen's present colour, converted to its colour
        // number.
        m_colors[i] = new ColorButton(QString::fromLatin1(colors[i].name), numberOf(colors[i].c), color);
        m_colors[i]->setToolTip(QString::fromLatin1(colors[i].hint));
        m_colors[i]->setAutoDefault(false);
        kg->addWidget(m_colors[i], i, 1);
    }
    auto *colorApply = new QPushButton(QStringLiteral("Apply"), color);
    colorApply->setObjectName(QStringLiteral("ColorApply"));
    colorApply->setToolTip(QStringLiteral("Apply color settings to graph."));
    colorApply->setAutoDefault(false);
    kg->addWidget(colorApply, 4, 1);
    m_pages->addTab(color, QStringLiteral("Color"));

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    top->addLayout(bottom);

    // Show: the screen's current values.
    m_rate->setValue(screen->PseudoUpdateRate());
    m_spMin->setValue(screen->SetpointMin());
    m_spMax->setValue(screen->SetpointMax());
    m_cmdMin->setValue(screen->CommandMin());
    m_cmdMax->setValue(screen->CommandMax());

    // Each Apply writes only its own page's fields to the screen, at once. Nothing is stored in
    // the settings file until Close or Esc.
    connect(rateApply, &QPushButton::clicked, this, [this] {
        if (m_screen)
            m_screen->setPseudoUpdateRate(m_rate->value());
    });
    connect(spApply, &QPushButton::clicked, this, [this] {
        if (m_screen) {
            m_screen->setSetpointMin(m_spMin->value());
            m_screen->setSetpointMax(m_spMax->value());
        }
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (m_screen) {
            m_screen->setCommandMin(m_cmdMin->value());
            m_screen->setCommandMax(m_cmdMax->value());
        }
    });
    // Colours go back through MonitorRules::meterColor, so the screen gets the colour that the
    // number stands for, not the colour the button was created from.
    connect(colorApply, &QPushButton::clicked, this, [this] {
        if (!m_screen)
            return;
        auto c = [this](int i) { return QColor::fromRgba(MonitorRules::meterColor(m_colors[i]->colorNumber(), nullptr)); };
        m_screen->setSetpointColor(c(0));
        m_screen->setProcessColor(c(1));
        m_screen->setCommandColor(c(2));
        m_screen->setPositionColor(c(3));
    });
    connect(close, &QPushButton::clicked, this, &TFormRecorderOptions::closeAndSave);

    // The size is fixed first so rect() is final, then the dialog's centre is placed on the
    // parent's centre. For example, a parent centred at global (800, 450) and a 300x200 dialog
    // (rect centre (149, 99)) put the top-left at (651, 351).
    adjustSize();
    if (QWidget *w = parentWidget())
        move(w->mapToGlobal(w->rect().center()) - rect().center());
}

void TFormRecorderOptions::keyPressEvent(QKeyEvent *event)
{
    // A QDialog would reject on Esc; here Esc saves and closes exactly as the Close button does.
    if (event->key() == Qt::Key_Escape) {
        closeAndSave();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Saving needs the screen and a non-empty settings path. Without either, the dialog only closes
// and nothing is stored.
void TFormRecorderOptions::closeAndSave()
{
    if (m_screen) {
        const QString path = m_screen->settingsPath();
        if (!path.isEmpty()) {
            // The values are built in layers: the screen's setpoint range as defaults, then the
            // file when it exists, then every field this dialog shows overwritten from its
            // widgets. So the saved ranges, rate and colours are the widgets' values, even when
            // Apply was never pressed.
            TuneSettings settings;
            TuneSettings::Values v;
            v.setpointMin = m_screen->SetpointMin();
            v.setpointMax = m_screen->SetpointMax();
            settings.setDefaults(v);
            // A missing file is not an error: loading is skipped and the defaults stand. The
            // result of load is not checked here.
            if (QFileInfo::exists(path))
                settings.load(path);
            v = settings.values(v);
            v.setpointColor = m_colors[0]->colorNumber();
            v.processColor = m_colors[1]->colorNumber();
            v.commandColor = m_colors[2]->colorNumber();
            v.positionColor = m_colors[3]->colorNumber();
            v.pseudoRate = m_rate->value();
            v.setpointMin = m_spMin->value();
            v.setpointMax = m_spMax->value();
            v.commandMin = m_cmdMin->value();
            v.commandMax = m_cmdMax->value();
            settings.setRecorder(v);
            QString error;
            // On failure a warning shows the error text, but the dialog still closes below and the
            // entered values are lost.
            if (!settings.save(path, &error))
                QMessageBox::warning(this, windowTitle(), QStringLiteral("The recorder options cannot be saved: %1").arg(error));
        }
    }
    // close() also deletes the dialog because of WA_DeleteOnClose, so nothing may use the members
    // after this line.
    close();
}
