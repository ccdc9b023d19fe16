// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/RotarySwitch.h"

#include "monitor/core/TuningRules.h"

#include <QDial>
#include <QHBoxLayout>
#include <QLabel>

RotarySwitch::RotarySwitch(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    // The dial and the letter label take object names built from this widget's name (objectName +
    // "Dial", objectName + "Letter"), so each can be found by name.
    setObjectName(objectName);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_dial = new QDial(this);
    m_dial->setObjectName(objectName + QStringLiteral("Dial"));
    // The dial has positions 0 to 7 and steps one notch at a time by key or page, and it stops at
    // either end instead of wrapping from 7 to 0.
    m_dial->setRange(0, 7);
    m_dial->setSingleStep(1);
    m_dial->setPageStep(1);
    m_dial->setNotchesVisible(true);
    m_dial->setWrapping(false);
    m_dial->setFixedSize(64, 64);
    m_letter = new QLabel(TuningRules::switchLetter(0), this);
    m_letter->setObjectName(objectName + QStringLiteral("Letter"));
    QFont f = m_letter->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    m_letter->setFont(f);
    l->addWidget(m_dial);
    l->addWidget(m_letter);
    l->addStretch(1);
    // The letter follows every value change, whether the user or setPosition made it. turned is
    // emitted only while m_setting is false, so only user turns emit it.
    connect(m_dial, &QDial::valueChanged, this, [this](int p) {
        m_letter->setText(TuningRules::switchLetter(p));
        if (!m_setting)
            emit turned(p);
    });
}

int RotarySwitch::position() const { return m_dial->value(); }

void RotarySwitch::setPosition(int position)
{
    // m_setting is raised around setValue so the handler updates the letter without emitting
    // turned. Setting the position it already has emits nothing at all.
    m_setting = true;
    m_dial->setValue(position);
    m_setting = false;
}

QString RotarySwitch::letter() const { return m_letter->text(); }
