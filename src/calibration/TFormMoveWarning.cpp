// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormMoveWarning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The "\n\n" puts a blank line between the warning and the confirmation request.
const QString TFormMoveWarning::kText = QStringLiteral(
    "Valve will open and close!  This might adversely affect the process or cause injury to personnel.\n"
    "\nConfirm that appropriate safety precautions have been taken.");

// The dialog is owned by the top-level window of the given widget, not the widget itself. A null
// parent gives a free-standing dialog.
TFormMoveWarning::TFormMoveWarning(QWidget *parent)
    : QDialog(parent ? parent->window() : nullptr)
{
    setObjectName(QStringLiteral("FormMoveWarning"));
    setWindowTitle(QStringLiteral("WARNING!"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(QStringLiteral("VALVE MOVEMENT"), this);
    m_heading->setObjectName(QStringLiteral("WarningHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    m_heading->setFont(f);
    m_heading->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(m_heading);
    auto *text = new QLabel(kText, this);
    text->setObjectName(QStringLiteral("WarningText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    auto *confirmButton = new QPushButton(QStringLiteral("Confirm"), this);
    confirmButton->setObjectName(QStringLiteral("ConfirmButton"));
    // Being the default button, Confirm answers the Enter key.
    confirmButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(confirmButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog already answers Esc and the window button with reject().

    m_blink.setInterval(500);
    // Every 500 ms the heading toggles between red and transparent. Transparent text keeps the
    // label's size, so the layout does not jump while it blinks.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        const bool shown = m_heading->styleSheet().contains(QStringLiteral("red"));
        m_heading->setStyleSheet(shown ? QStringLiteral("color: transparent;") : QStringLiteral("color: red;"));
    });
    m_blink.start();
}

// The dialog lives on the stack and exec() blocks in a local event loop until Confirm, Cancel, Esc
// or the window button.
bool TFormMoveWarning::confirm(QWidget *parent)
{
    TFormMoveWarning dialog(parent);
    if (QWidget *w = parent ? parent->window() : nullptr) {
        // adjustSize comes first so rect() has its final size. For example, a window centred at
        // (400,300) and a 200x100 dialog, whose rect centre is (99,49), give a top-left of
        // (301,251).
        dialog.adjustSize();
        dialog.move(w->geometry().center() - dialog.rect().center());
    }
    return dialog.exec() == QDialog::Accepted;
}
