// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveBaselineWiz.h"

#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/TFormDirServiceBrowser.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/TqnSignature.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Type label of a slot that has no chosen file; setUpLayout() puts it back on slots that go out of
// use.
const QString kUnknown = QStringLiteral("unknown");

/// Slots in use of each layout.
int slotsOf(TFormValveBaselineWiz::Layout layout)
{
    // Values outside the enum fall back to one slot.
    switch (layout) {
    case TFormValveBaselineWiz::LayoutA:
        return 1;
    case TFormValveBaselineWiz::LayoutB:
    case TFormValveBaselineWiz::LayoutC:
        return 2;
    case TFormValveBaselineWiz::LayoutD:
        return 4;
    }
    return 1;
}
} // namespace

TFormValveBaselineWiz::TFormValveBaselineWiz(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormValveBaselineWiz"));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("Valve Signature"), this);
    m_title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = m_title->font();
    // The title is 1.5 times the default point size, in bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_title);

    auto *choices = new QHBoxLayout;
    auto *typeBox = new QGroupBox(QStringLiteral("Graph Type"), this);
    typeBox->setToolTip(QStringLiteral("Standard = Single analysis graph\n"
                                       "Overlay = Two or four files combined on top of each other\n"
                                       "Differential = Graph of the differences between two or four files."));
    auto *typeLayout = new QVBoxLayout(typeBox);
    m_graphType = new QButtonGroup(this);
    const QStringList types = {QStringLiteral("Standard"), QStringLiteral("Overlay"), QStringLiteral("Differential")};
    // Button ids 0..2 equal the GraphType values, so checkedId() compares directly with Standard,
    // Overlay and Differential.
    for (int i = 0; i < types.size(); ++i) {
        auto *b = new QRadioButton(types.at(i), typeBox);
        b->setObjectName(types.at(i));
        m_graphType->addButton(b, i);
        typeLayout->addWidget(b);
    }
    m_graphType->button(Standard)->setChecked(true);
    m_axisBox = new QGroupBox(QStringLiteral("Horizontal Axis"), this);
    m_axisBox->setToolTip(QStringLiteral("Command = X axis based on command\nTime = X axis based on test duration time"));
    auto *axisLayout = new QVBoxLayout(m_axisBox);
    m_axis = new QButtonGroup(this);
    const QStringList axes = {QStringLiteral("Command"), QStringLiteral("Time")};
    // Id 0 is Command and id 1 is Time; proceed() reads id 1 as the time axis.
    for (int i = 0; i < axes.size(); ++i) {
        auto *b = new QRadioButton(axes.at(i), m_axisBox);
        b->setObjectName(axes.at(i));
        m_axis->addButton(b, i);
        axisLayout->addWidget(b);
    }
    m_axis->button(0)->setChecked(true);
    choices->addWidget(typeBox);
    choices->addWidget(m_axisBox);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto *grid = new QGridLayout;
    // Slot numbers are 1-based; the lambda captures the number so each "..." button looks up its
    // own slot.
    for (int i = 0; i < kSlots; ++i) {
        Slot &s = m_slots[static_cast<size_t>(i)];
        const int slot = i + 1;
        s.caption = new QLabel(QStringLiteral("Signature %1 -").arg(slot), this);
        s.name = new QLineEdit(this);
        s.name->setReadOnly(true);
        s.name->setObjectName(QStringLiteral("FileName%1").arg(slot));
        s.name->setMinimumWidth(320);
        s.lookup = new QToolButton(this);
        s.lookup->setText(QStringLiteral("..."));
        s.lookup->setObjectName(QStringLiteral("Lookup%1").arg(slot));
        s.lookup->setToolTip(QStringLiteral("Choose the file of Signature %1").arg(slot));
        s.type = new QLabel(kUnknown, this);
        s.type->setObjectName(QStringLiteral("Type%1").arg(slot));
        s.type->setMinimumWidth(90);
        grid->addWidget(s.caption, i, 0);
        grid->addWidget(s.name, i, 1);
        grid->addWidget(s.lookup, i, 2);
        grid->addWidget(s.type, i, 3);
        connect(s.lookup, &QToolButton::clicked, this, [this, slot] { lookup(slot); });
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_proceed = new QPushButton(QStringLiteral("Proceed"), this);
    m_proceed->setObjectName(QStringLiteral("Proceed"));
    m_proceed->setToolTip(QStringLiteral("Click to display analysis graphs."));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(m_proceed);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // idClicked fires only on clicks, not on setChecked(), so the constructor sets up layout A
    // directly below.
    connect(m_graphType, &QButtonGroup::idClicked, this, &TFormValveBaselineWiz::graphTypeChosen);
    connect(m_proceed, &QPushButton::clicked, this, &TFormValveBaselineWiz::proceed);
    connect(m_cancel, &QPushButton::clicked, this, &TFormValveBaselineWiz::cancel);
    // This also frees the shared signatures and ensures slot 1 exists in AnalysisFiles.
    setUpLayout(LayoutA);
}

QString TFormValveBaselineWiz::fileName(int slot) const { return fileField(slot)->text(); }
// There is no range check; slot must be 1..kSlots.
QString TFormValveBaselineWiz::typeText(int slot) const { return m_slots[static_cast<size_t>(slot - 1)].type->text(); }
QString TFormValveBaselineWiz::title() const { return m_title->text(); }
QAbstractButton *TFormValveBaselineWiz::graphTypeButton(GraphType type) const { return m_graphType->button(type); }
QAbstractButton *TFormValveBaselineWiz::axisButton(int index) const { return m_axis->button(index); }
// checkedId() is -1 when no button is checked; that case is read as Standard.
int TFormValveBaselineWiz::graphType() const { return std::max(0, m_graphType->checkedId()); }
bool TFormValveBaselineWiz::filled(int slot) const { return !fileName(slot).isEmpty(); }

// An empty or unknown code also gives "Step Close".
QString TFormValveBaselineWiz::typeLabel(const QString &code)
{
    if (code == QLatin1String("RO"))
        return QStringLiteral("Ramp Open");
    if (code == QLatin1String("RC"))
        return QStringLiteral("Ramp Close");
    if (code == QLatin1String("SO"))
        return QStringLiteral("Step Open");
    return QStringLiteral("Step Close");
}

// Only "RO" maps to "RC"; every other code, including "RC" and an empty one, maps to "RO".
QString TFormValveBaselineWiz::opposite(const QString &code)
{
    return code == QLatin1String("RO") ? QStringLiteral("RC") : QStringLiteral("RO");
}

// The main window's mode messages arrive as custom event types. Every other event goes to QWidget.
bool TFormValveBaselineWiz::event(QEvent *event)
{
    switch (static_cast<int>(event->type())) {
    case AnalysisMessage::ValveMode:
        setMode(ValveMode);
        return true;
    case AnalysisMessage::FrictionMode:
        setMode(FrictionMode);
        return true;
    case AnalysisMessage::ProcessMode:
        setMode(ProcessMode);
        return true;
    default:
        return QWidget::event(event);
    }
}

// NoMode changes neither the title nor the axis box, but still sets the layout up again. Friction
// disables the axis choice, and proceed() also forces the setpoint axis in that mode.
void TFormValveBaselineWiz::setMode(Mode mode)
{
    m_mode = mode;
    switch (mode) {
    case ValveMode:
        m_title->setText(QStringLiteral("Valve Signature"));
        m_axisBox->setEnabled(true);
        break;
    case FrictionMode:
        m_title->setText(QStringLiteral("Valve Position Response with Friction"));
        m_axisBox->setEnabled(false);
        break;
    case ProcessMode:
        m_title->setText(QStringLiteral("Process Signature"));
        m_axisBox->setEnabled(true);
        break;
    case NoMode:
        break;
    }
    // Leaving friction mode keeps layout C; only layout A is turned into C, and only when entering
    // friction mode.
    Layout layout = m_layout;
    if (mode == FrictionMode && layout == LayoutA)
        layout = LayoutC;
    setUpLayout(layout);
}

// Overlay and Differential share a layout: B outside friction mode, D in it.
void TFormValveBaselineWiz::graphTypeChosen(int type)
{
    const bool standard = type == Standard;
    if (m_mode == FrictionMode)
        setUpLayout(standard ? LayoutC : LayoutD);
    else
        setUpLayout(standard ? LayoutA : LayoutB);
}

// Every call frees all signatures loaded in AnalysisFiles. The file names of slots still in use
// stay; slots out of use lose their name and type.
void TFormValveBaselineWiz::setUpLayout(Layout layout)
{
    m_layout = layout;
    AnalysisFiles &files = AnalysisFiles::shared();
    files.freeSignatures();
    m_proceed->setEnabled(false);
    const int used = slotsOf(layout);
    for (int i = 0; i < kSlots; ++i) {
        Slot &s = m_slots[static_cast<size_t>(i)];
        const bool inUse = i < used;
        s.caption->setEnabled(inUse);
        s.name->setEnabled(inUse);
        s.lookup->setEnabled(inUse);
        s.type->setEnabled(inUse);
        if (!inUse) {
            s.name->clear();
            s.type->setText(kUnknown);
        }
    }
    for (int slot = 1; slot <= used; ++slot)
        files.ensureSignature(slot);
    // Readiness checks only the slots named here. For example, layout B needs slot 2 but not slot
    // 1, and layout D needs slots 3 and 4.
    bool ready = false;
    switch (layout) {
    case LayoutA:
        ready = filled(1);
        break;
    case LayoutB:
        ready = filled(2);
        break;
    case LayoutC:
        ready = filled(1) && filled(2);
        break;
    case LayoutD:
        ready = filled(3) && filled(4);
        break;
    }
    m_proceed->setEnabled(ready);
}

// Slot 1 reuses the filter of the last lookup of any slot. In friction mode, slots 2 to 4 ask for
// the opposite ramp of the last chosen file, so after a "RO" file they ask for "RC". Otherwise
// slot 2 asks for the same code as the last chosen file, and slots 3 and 4 reuse their own last
// filter.
QString TFormValveBaselineWiz::lookupFilter(int slot) const
{
    if (slot == 1)
        return m_lastFilter;
    if (m_mode == FrictionMode)
        return opposite(m_lastChosenCode);
    if (slot == 2)
        return m_lastChosenCode;
    return m_slots[static_cast<size_t>(slot - 1)].filter;
}

// The filter is remembered even when the browser is cancelled. The modal browser lives only for
// this call.
void TFormValveBaselineWiz::lookup(int slot)
{
    const QString filter = lookupFilter(slot);
    m_lastFilter = filter;
    Slot &s = m_slots[static_cast<size_t>(slot - 1)];
    s.filter = filter;
    TFormDirServiceBrowser browser(this);
    browser.setTypeFilter(filter);
    if (browser.exec() == QDialog::Accepted && !browser.chosenPath().isEmpty()) {
        s.name->setText(browser.chosenPath());
        m_lastChosenCode = browser.chosenTypeCode();
        s.type->setText(typeLabel(m_lastChosenCode));
        // A choice enables Proceed for slot 1 in layout A, slot 2 in layout B or C, and slot 4 in
        // any layout. The check below then disables it whenever slot 1 is empty, so choosing slot
        // 2 in layout B with slot 1 empty leaves Proceed disabled.
        if ((slot == 1 && m_layout == LayoutA) || (slot == 2 && (m_layout == LayoutB || m_layout == LayoutC))
            || slot == 4)
            m_proceed->setEnabled(true);
    }
    if (!filled(1))
        m_proceed->setEnabled(false);
}

void TFormValveBaselineWiz::proceed()
{
    // The file count follows mode and graph type: valve and process need 1 or 2 files, and
    // friction needs 2 or 4. Slots 1..count are loaded in order.
    const int type = graphType();
    const bool timeAxis = m_axis->checkedId() == 1;
    int files = 0;
    int message = 0;
    switch (m_mode) {
    case ValveMode:
        files = type == Standard ? 1 : 2;
        message = type == Standard  ? AnalysisMessage::ShowValveStandard
                  : type == Overlay ? AnalysisMessage::ShowValveOverlay
                                    : AnalysisMessage::ShowValveDifference;
        break;
    case ProcessMode:
        files = type == Standard ? 1 : 2;
        message = type == Standard  ? AnalysisMessage::ProcessStandard
                  : type == Overlay ? AnalysisMessage::ProcessOverlay
                                    : AnalysisMessage::ProcessDifference;
        break;
    case FrictionMode:
        files = type == Standard ? 2 : 4;
        message = type == Standard  ? AnalysisMessage::FrictionStandard
                  : type == Overlay ? AnalysisMessage::FrictionOverlay
                                    : AnalysisMessage::FrictionDifference;
        break;
    case NoMode:
        return;
    }
    // Every file is loaded before anything is shown: a file that does not load is named with
    // the reason, and the wizard stays for another choice.
    AnalysisFiles &shared = AnalysisFiles::shared();
    for (int slot = 1; slot <= files; ++slot) {
        QString error;
        if (!shared.loadSignature(slot, fileName(slot), &error)) {
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
            return;
        }
    }
    // The messages go to the top-level window. Events posted to one receiver at the same priority
    // are delivered in posting order, so SelectionProceeded is handled before the graph message.
    // The parent, the browser panel, is hidden in between.
    QWidget *target = window();
    QCoreApplication::postEvent(target, new SystemMessage(AnalysisMessage::SelectionProceeded));
    if (parentWidget())
        parentWidget()->hide();
    // wParam is 1 only for the time axis outside friction mode.
    QCoreApplication::postEvent(target, new SystemMessage(message, m_mode != FrictionMode && timeAxis ? 1 : 0));
}

// Frees the shared signatures before asking the main window to close the selection screen.
void TFormValveBaselineWiz::cancel()
{
    AnalysisFiles::shared().freeSignatures();
    QCoreApplication::postEvent(window(), new SystemMessage(AnalysisMessage::CloseSelection));
}
