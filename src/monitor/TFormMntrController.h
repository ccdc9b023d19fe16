// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's controller view ("FormMntrController", "PID Controller"): five groups of
// captions (active mode, mode source, setpoint signal source, action, controlled process
// variable); the caption of the device's current value is lime, the others teal. A value that
// has no caption leaves its group as it was.
#pragma once

#include "monitor/TFormMntrView.h"

class TFormMntrController : public TFormMntrView
{
    Q_OBJECT
public:
    explicit TFormMntrController(QWidget *parent = nullptr);

    /// The caption label of a group ("Active mode") and value.
    QLabel *item(const QString &group, int value) const;
    /// Whether that caption is shown highlighted.
    static bool isHighlighted(const QLabel *label);

protected:
    void start() override;
    void notice(TqnRegister *reg) override;
    /// No caption of the group is highlighted while its register is not answered.
    void noAnswer(TqnRegister *reg) override;

private:
    struct Group
    {
        QString title;
        QString reg;
        QList<QPair<int, QString>> items;
        QList<QLabel *> labels;
        TqnRegister *object = nullptr;
    };
    QList<Group> m_groups;
    QLabel *m_arrow = nullptr;
};
