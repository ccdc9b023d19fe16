// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimControl.h"

#include "simulator/SimBus.h"
#include "simulator/SimTransport.h"

#include <QRegularExpression>

namespace {
const QString kProcessPrefix = QStringLiteral("process.");

QString error(const QString &reason)
{
    return QStringLiteral("error: ") + reason;
}
} // namespace

SimControl::SimControl(SimBus &bus)
    : m_bus(bus)
{
}

QString SimControl::helpText()
{
    return QStringLiteral(
        "get NAME | set NAME VALUE | device A | devices | fault drop P | fault corrupt P | "
        "fault delay MS | fault silent on|off | fault lose-write N | fault lose-write NAME K | "
        "fault refuse NAME K | fault mute NAME|off | fault off | fault packet N K | fault | "
        "unplug [mid-answer] | plug | "
        "help | quit");
}

bool SimControl::parseProbability(const QString &text, double &p)
{
    QString t = text.trimmed();
    double scale = 1.0;
    if (t.endsWith(u'%')) {
        t.chop(1);
        scale = 0.01;
    }
    bool ok = false;
    const double v = t.toDouble(&ok) * scale;
    if (!ok || !(v >= 0.0 && v <= 1.0))
        return false;
    p = v;
    return true;
}

QString SimControl::faultsText(const SimFaults &f)
{
    return QStringLiteral("drop=%1 corrupt=%2 delay=%3 silent=%4%5")
        .arg(f.drop).arg(f.corrupt).arg(f.delayMs).arg(f.silent ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(f.loseWriteAnswers > 0 ? QStringLiteral(" lose-write=%1").arg(f.loseWriteAnswers) : QString());
}

bool SimControl::execute(const QString &line, QStringList &reply)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return true;
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString command = words.first().toLower();
    if (command == u"quit" || command == u"exit") {
        reply << QStringLiteral("ok");
        return false;
    }
    if (command == u"help") {
        reply << helpText();
    } else if (command == u"get" && words.size() == 2) {
        reply << get(words[1]);
    } else if (command == u"set" && words.size() >= 3) {
        // The value is the rest of the line after the name (texts may hold blanks).
        const QString rest = trimmed.mid(trimmed.indexOf(words[1], 3) + words[1].size()).trimmed();
        reply << set(words[1], rest);
    } else if (command == u"device" && words.size() == 2) {
        bool ok = false;
        const uint a = words[1].toUInt(&ok);
        if (!ok || a > 247 || !m_bus.device(static_cast<quint8>(a)))
            reply << error(QStringLiteral("no device at address %1").arg(words[1]));
        else {
            m_selected = static_cast<quint8>(a);
            reply << QStringLiteral("ok");
        }
    } else if (command == u"devices") {
        for (SimDevice *d : m_bus.devices())
            reply << QStringLiteral("%1 %2 %3 %4").arg(d->address()).arg(d->model(), d->version(), d->tag());
    } else if (command == u"fault") {
        reply << fault(words);
    } else if (command == u"unplug" || command == u"plug") {
        reply << lineCommand(words);
    } else {
        reply << error(QStringLiteral("unknown command \"%1\" (%2)").arg(trimmed, helpText()));
    }
    return true;
}

QString SimControl::get(const QString &name)
{
    SimDevice *d = selected();
    if (!d)
        return error(QStringLiteral("no device"));
    m_bus.advance();
    if (name.startsWith(kProcessPrefix)) {
        double v = 0;
        if (!d->process().input(name.mid(kProcessPrefix.size()), v))
            return error(QStringLiteral("unknown process input \"%1\" (%2)")
                             .arg(name, ValveModel::inputNames().join(QStringLiteral(", "))));
        return name + u'=' + QString::number(v, 'g', 7);
    }
    if (name == QStringLiteral("aga8.rows"))
        return name + u'=' + QString::number(d->aga8RowsStored());
    if (name.startsWith(QStringLiteral("aga8.row."))) {
        bool ok = false;
        const int row = name.mid(9).toInt(&ok);
        if (!ok || row < 0 || row >= SimDevice::kAga8Rows)
            return error(QStringLiteral("aga8.row.N takes a row 0 to %1").arg(SimDevice::kAga8Rows - 1));
        QStringList cells;
        for (float z : d->aga8Row(row))
            cells << QString::number(z, 'g', 9);
        return name + u'=' + cells.join(u',');
    }
    const SimRegister *r = d->memory().find(name);
    if (!r)
        return error(QStringLiteral("no register \"%1\" on %2 %3").arg(name, d->model(), d->version()));
    return name + u'=' + d->memory().valueText(*r);
}

QString SimControl::set(const QString &name, const QString &value)
{
    SimDevice *d = selected();
    if (!d)
        return error(QStringLiteral("no device"));
    m_bus.advance();
    if (name.startsWith(kProcessPrefix)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !d->process().setInput(name.mid(kProcessPrefix.size()), v))
            return error(QStringLiteral("cannot set %1 to \"%2\"").arg(name, value));
        return QStringLiteral("ok");
    }
    const SimRegister *r = d->memory().find(name);
    if (!r)
        return error(QStringLiteral("no register \"%1\" on %2 %3").arg(name, d->model(), d->version()));
    QString reason;
    if (!d->memory().setValueText(*r, value, &reason))
        return error(reason);
    if (r->number == 616 || r->number == 1266)
        d->setTag(value);
    return QStringLiteral("ok");
}

SimDevice *SimControl::selected() const
{
    return m_selected ? m_bus.device(m_selected) : (m_bus.devices().isEmpty() ? nullptr : m_bus.devices().first());
}

QString SimControl::lineCommand(const QStringList &words)
{
    if (!m_transport)
        return error(QStringLiteral("no line to unplug or plug"));
    const bool unplug = words.first().toLower() == u"unplug";
    const QString how = words.size() > 1 ? words[1].toLower() : QString();
    if (words.size() > 2 || (!how.isEmpty() && (!unplug || how != u"mid-answer")))
        return error(QStringLiteral("usage: unplug | unplug mid-answer | plug"));
    if (how == u"mid-answer") {
        if (!m_transport->plugged())
            return error(QStringLiteral("the line is already unplugged"));
        m_transport->unplugMidAnswer();
        return QStringLiteral("ok");
    }
    QString reason;
    if (!(unplug ? m_transport->unplug(reason) : m_transport->plug(reason)))
        return error(reason);
    return QStringLiteral("ok");
}

QString SimControl::fault(const QStringList &words)
{
    SimFaults &f = m_bus.faults();
    if (words.size() == 1)
        return faultsText(f);
    const QString kind = words[1].toLower();
    if (kind == u"packet") {
        bool okNumber = false, okTimes = false;
        const int number = words.size() == 4 ? words[2].toInt(&okNumber) : 0;
        const int times = words.size() == 4 ? words[3].toInt(&okTimes) : 0;
        if (!okNumber || !okTimes || number < 1 || times < 0)
            return error(QStringLiteral("usage: fault packet N K (packet N from 1, K load requests not served)"));
        SimDevice *d = selected();
        if (!d)
            return error(QStringLiteral("no device"));
        d->failPacketLoads(number, times);
        return QStringLiteral("ok");
    }
    if (kind == u"mute") {
        // "fault mute NAME": requests touching the selected device's register NAME go unanswered
        if (words.size() != 3)
            return error(QStringLiteral("usage: fault mute NAME | fault mute off"));
        if (words[2] == u"off") {
            f.muted.clear();
            return QStringLiteral("ok");
        }
        SimDevice *d = selected();
        const SimRegister *r = d ? d->memory().find(words[2]) : nullptr;
        if (!r)
            return error(QStringLiteral("no register \"%1\"").arg(words[2]));
        f.muted.append({r->number, r->last()});
        return QStringLiteral("ok");
    }
    // "fault lose-write NAME K" / "fault refuse NAME K": the next K writes of one register
    if ((kind == u"lose-write" && words.size() == 4) || kind == u"refuse") {
        bool okTimes = false;
        const int times = words.size() == 4 ? words[3].toInt(&okTimes) : 0;
        if (!okTimes || times < 0)
            return error(QStringLiteral("usage: fault %1 NAME K (the next K writes of register NAME)").arg(kind));
        SimDevice *d = selected();
        if (!d)
            return error(QStringLiteral("no device"));
        if (!d->memory().find(words[2]))
            return error(QStringLiteral("no register \"%1\"").arg(words[2]));
        if (kind == u"refuse")
            d->refuseWrites(words[2], times);
        else
            d->loseWriteAnswers(words[2], times);
        return QStringLiteral("ok");
    }
    if (kind == u"off" && words.size() == 2) {
        f = SimFaults{};
        return QStringLiteral("ok");
    }
    if (words.size() != 3)
        return error(QStringLiteral("usage: fault drop P | corrupt P | delay MS | silent on|off | lose-write N | off"));
    const QString arg = words[2];
    if (kind == u"drop" || kind == u"corrupt") {
        double p = 0;
        if (!parseProbability(arg, p))
            return error(QStringLiteral("\"%1\" is not a probability (0 to 1, or a percentage such as 30%)").arg(arg));
        (kind == u"drop" ? f.drop : f.corrupt) = p;
    } else if (kind == u"delay") {
        bool ok = false;
        const int ms = arg.toInt(&ok);
        if (!ok || ms < 0 || ms > 60000)
            return error(QStringLiteral("\"%1\" is not a delay in ms (0 to 60000)").arg(arg));
        f.delayMs = ms;
    } else if (kind == u"lose-write") {
        bool ok = false;
        const int n = arg.toInt(&ok);
        if (!ok || n < 0)
            return error(QStringLiteral("\"%1\" is not a number of writes (0 or more)").arg(arg));
        f.loseWriteAnswers = n;
    } else if (kind == u"silent") {
        if (arg == u"on")
            f.silent = true;
        else if (arg == u"off")
            f.silent = false;
        else
            return error(QStringLiteral("fault silent takes on or off"));
    } else {
        return error(QStringLiteral("unknown fault \"%1\"").arg(kind));
    }
    return QStringLiteral("ok");
}
