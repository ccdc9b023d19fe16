// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrController.h"

#include "device/TqnRegister.h"
#include "monitor/core/MonitorRegisters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Window colours: kLime behind the highlighted caption with black text, kTeal behind the others
// with white text.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);

// Besides the colours, the "highlighted" property is set, which isHighlighted reads back so the
// state can be checked without comparing palettes.
void paint(QLabel *label, bool active)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, active ? kLime : kTeal);
    p.setColor(QPalette::WindowText, active ? Qt::black : Qt::white);
    label->setPalette(p);
    label->setProperty("highlighted", active);
}
} // namespace

TFormMntrController::TFormMntrController(QWidget *parent)
    : TFormMntrView(QStringLiteral("FormMntrController"), QStringLiteral("PID Controller"), parent)
{
    // Each group has a title, a register name, and value/caption pairs in display order. labels is
    // filled below and object in start(), which gives the braces {} and nullptr here.
    m_groups = {
        {QStringLiteral("Active mode"), QStringLiteral("MODE_BASE"),
         {{2, QStringLiteral("Auto")}, {1, QStringLiteral("Manual")}, {0, QStringLiteral("Calibration")}}, {}, nullptr},
        {QStringLiteral("Mode source"), QStringLiteral("MODE_SOURCE"),
         {{0, QStringLiteral("Digital")}, {1, QStringLiteral("Discrete Input")}, {2, QStringLiteral("Remote")}}, {}, nullptr},
        {QStringLiteral("Signal Source"), QStringLiteral("MODE_CMD_SRC"),
         {{0, QStringLiteral("Analog")}, {1, QStringLiteral("Digital")}, {2, QStringLiteral("Remote")}}, {}, nullptr},
        {QStringLiteral("Action"), QStringLiteral("MODE_ACTION"),
         {{0, QStringLiteral("Reverse")}, {1, QStringLiteral("Direct")}}, {}, nullptr},
        {QStringLiteral("Controlled Process Variable"), QStringLiteral("MODE_PV_SRC"),
         {{1, QStringLiteral("Liquid Flow")}, {2, QStringLiteral("Upstream Pressure")}, {3, QStringLiteral("Downstream Pressure")},
          {4, QStringLiteral("Delta Pressure")}, {5, QStringLiteral("Temperature")}, {6, QStringLiteral("Gas Flow")},
          {7, QStringLiteral("Auxiliary 4-20mA")}}, {}, nullptr},
    };
    auto *grid = new QGridLayout(body);
    int column = 0;
    for (Group &g : m_groups) {
        auto *box = new QGroupBox(g.title, body);
        box->setObjectName(g.title);
        auto *v = new QVBoxLayout(box);
        for (const auto &item : g.items) {
            auto *l = new QLabel(item.second, box);
            // The object name "<title>/<value>" is the key item() looks up, for example "Action/1"
            // for "Direct".
            l->setObjectName(g.title + u'/' + QString::number(item.first));
            l->setAutoFillBackground(true);
            l->setAlignment(Qt::AlignCenter);
            paint(l, false);
            v->addWidget(l);
            g.labels << l;
        }
        // Only the action group gets the extra arrow label beneath its captions. notice and
        // noAnswer test the register name for the same reason.
        if (g.reg == u"MODE_ACTION") {
            m_arrow = new QLabel(box);
            m_arrow->setObjectName(QStringLiteral("ActionArrows"));
            m_arrow->setAlignment(Qt::AlignCenter);
            v->addWidget(m_arrow);
        }
        // Groups fill a three-column grid row by row. The five groups land at (0,0), (0,1), (0,2),
        // (1,0) and (1,1).
        grid->addWidget(box, column / 3, column % 3);
        ++column;
    }
}

QLabel *TFormMntrController::item(const QString &group, int value) const
{
    return body->findChild<QLabel *>(group + u'/' + QString::number(value));
}

bool TFormMntrController::isHighlighted(const QLabel *label) { return label && label->property("highlighted").toBool(); }

void TFormMntrController::start()
{
    // One polled register per group. notice and noAnswer find the group by comparing the reporting
    // register with this pointer.
    for (Group &g : m_groups)
        g.object = addRegister(g.reg, TqnRegister::kPolled);
}

void TFormMntrController::notice(TqnRegister *reg)
{
    for (Group &g : m_groups) {
        if (g.object != reg)
            continue;
        // The register's number is truncated to int. Example: 2.0 in MODE_BASE selects "Auto", and
        // 1.9 would become 1, "Manual".
        const int value = static_cast<int>(MonitorRegisters::number(reg));
        int at = -1;
        // Captions are matched by value, not by position. Example: MODE_PV_SRC 5 is found at i =
        // 4, "Temperature". A value such as 8 matches nothing and leaves at at -1.
        for (int i = 0; i < g.items.size(); ++i) {
            if (g.items[i].first == value)
                at = i;
        }
        if (at < 0)
            return; // no caption for that value: the group stays as it was
        for (int i = 0; i < g.labels.size(); ++i)
            paint(g.labels[i], i == at);
        // Value 1 shows the direct arrows, and every other captioned action value, which here is
        // only 0, shows the reverse ones.
        if (m_arrow && g.reg == u"MODE_ACTION") {
            // Direct: the valve opens as the process rises; reverse: it closes.
            m_arrow->setText(value == 1 ? QStringLiteral("PV \u2191  valve \u2191") : QStringLiteral("PV \u2191  valve \u2193"));
        }
        return;
    }
}

// A register without an answer un-highlights every caption of its group and blanks the arrows.
// Other groups keep their state.
void TFormMntrController::noAnswer(TqnRegister *reg)
{
    for (Group &g : m_groups) {
        if (g.object != reg)
            continue;
        for (QLabel *l : std::as_const(g.labels))
            paint(l, false);
        if (m_arrow && g.reg == u"MODE_ACTION")
            m_arrow->clear();
        return;
    }
}
