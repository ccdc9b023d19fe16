// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TGuidedCalibrationWizard.h"

#include "calibration/TCalDocumentView.h"
#include "calibration/TCalMessageLine.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnInteger.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
// A direct (unpolled, ownerless) register object of the same kind and name, for one read.
std::unique_ptr<TqnRegister> directTwin(const TqnRegister &r)
{
    // A register of any other kind gets no twin, and its change is then kept with oldKnown false.
    if (dynamic_cast<const TqnSingle *>(&r))
        return std::make_unique<TqnSingle>(nullptr, 0, TqnRegister::kDirect, r.Name);
    if (dynamic_cast<const TqnInteger *>(&r))
        return std::make_unique<TqnInteger>(nullptr, 0, TqnRegister::kDirect, r.Name);
    if (dynamic_cast<const TqnWord *>(&r))
        return std::make_unique<TqnWord>(nullptr, 0, TqnRegister::kDirect, r.Name);
    if (dynamic_cast<const TqnString *>(&r))
        return std::make_unique<TqnString>(nullptr, 0, TqnRegister::kDirect, r.Name);
    return nullptr;
}
} // namespace

TGuidedCalibrationWizard::TGuidedCalibrationWizard(const QString &heading, QWidget *parent)
    : TCalibrationWizard(heading, parent)
{
    m_pageText = new TCalDocumentView(this);
    body()->addWidget(m_pageText, 1);
    auto *buttons = new QHBoxLayout;
    m_skip = new QPushButton(QStringLiteral("Skip"), this);
    m_skip->setObjectName(QStringLiteral("SkipButton"));
    m_skip->setEnabled(false);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("BackButton"));
    m_back->setEnabled(false);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("NextButton"));
    buttons->addStretch();
    buttons->addWidget(m_skip);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    // the wizard's own panels go between the page text and the buttons
    static_cast<QVBoxLayout *>(layout())->insertLayout(layout()->count() - 1, buttons);
    connect(m_next, &QPushButton::clicked, this, &TGuidedCalibrationWizard::nextClicked);
    connect(m_back, &QPushButton::clicked, this, &TGuidedCalibrationWizard::backClicked);
    connect(m_skip, &QPushButton::clicked, this, &TGuidedCalibrationWizard::skipClicked);
}

TGuidedCalibrationWizard::~TGuidedCalibrationWizard()
{
    // Constants from a run whose last writeResults() refused a write are discarded here, not
    // recorded.
    recordCalibration();
}

void TGuidedCalibrationWizard::recordCalibration()
{
    // Recording needs a complete last write, at least one change, and both the Pellorin and
    // DeviceCfg globals. Otherwise the list is dropped anyway below.
    if (!m_incomplete && !m_changes.isEmpty() && Pellorin && DeviceCfg)
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kCalibration), *DeviceCfg, m_changes, *Pellorin,
                                     objectName());
    // Cleared in every case, so the next calibration gathers from an empty list.
    m_changes.clear();
    m_incomplete = false;
}

QString TGuidedCalibrationWizard::calibrationDate()
{
    return calibrationDate(QDate::currentDate(), QLocale::system());
}

QString TGuidedCalibrationWizard::calibrationDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

bool TGuidedCalibrationWizard::loadPage(const QString &document)
{
    QString error;
    // On failure, loadDocument() fills `error`, which is then shown without blinking.
    if (m_pageText->loadDocument(document, &error))
        return true;
    messageLine()->showMessage(error, false);
    return false;
}

bool TGuidedCalibrationWizard::writeResults(const QList<TqnRegister *> &registers)
{
    QStringList names, details;
    QList<HistoryEvent::RegisterChange> taken;
    for (TqnRegister *r : registers) {
        if (!r)
            continue;
        // Starts with empty old and new text and oldKnown false; each is filled only on a
        // successful read or write.
        HistoryEvent::RegisterChange change{r->Register, r->Name, QString(), QString(), false};
        // The twin reads the device value just before the write. A failed read leaves the old
        // value unknown rather than aborting.
        if (std::unique_ptr<TqnRegister> before = directTwin(*r); before && before->Read()) {
            change.oldValue = before->AsText();
            change.oldKnown = true;
        }
        // A refused write does not stop the loop: every register is still attempted, and the
        // refused ones are collected for the message.
        if (r->Write()) {
            change.newValue = r->AsText();
            taken << change;
            continue;
        }
        names << r->Name;
        details << QStringLiteral("%1 = %2").arg(r->Name, r->AsText());
    }
    // what the device took is gathered even from a refused attempt, so that a retry keeps the
    // values from before the calibration as the old ones
    for (const HistoryEvent::RegisterChange &change : taken) {
        // Merges by name, keeping the first old value and taking the latest new one. Example:
        // attempt one writes A from 1 to 2 and is refused on B; the retry reads A as 2 and writes
        // 3; the stored change stays 1 to 3.
        auto same = std::find_if(m_changes.begin(), m_changes.end(),
                                 [&](const HistoryEvent::RegisterChange &c) { return c.name == change.name; });
        if (same == m_changes.end())
            m_changes << change;
        else
            same->newValue = change.newValue;
    }
    // Reflects only this call, so a fully taken retry clears an earlier refusal.
    m_incomplete = !names.isEmpty();
    if (names.isEmpty())
        return true;
    messageLine()->showMessage(
        QStringLiteral("Calibration incomplete: the device did not take %1.").arg(names.join(QStringLiteral(", "))), true);
    if (NotificationLog)
        NotificationLog->AddEntry(QStringLiteral("Calibration incomplete: the device did not take %1\r\nin %2\r\nin Finish")
                                      .arg(details.join(QStringLiteral(", ")), objectName()));
    return false;
}

void TGuidedCalibrationWizard::setLastPage(bool last)
{
    m_last = last;
    m_next->setText(last ? QStringLiteral("Finish") : QStringLiteral("Next"));
}

void TGuidedCalibrationWizard::nextClicked()
{
    if (m_last) {
        // Only a successful finish() records, resets to page 1 and reloads the introduction. A
        // false answer keeps the last page for a retry.
        if (!finish())
            return;
        recordCalibration();
        setLastPage(false);
        m_page = 1;
        m_back->setEnabled(false);
        m_skip->setEnabled(false);
        // The result is ignored: the page number is already 1 even if the introduction fails to
        // load.
        loadPage(introDocument());
        messageLine()->showMessage(QStringLiteral("Calibration completed."), true);
        return;
    }
    // A false answer leaves m_page unchanged. Any forward move enables Back.
    if (!leavePage(m_page))
        return;
    ++m_page;
    m_back->setEnabled(true);
}

void TGuidedCalibrationWizard::backClicked()
{
    // Page 1 has no page before it. A false backFrom() keeps the page.
    if (m_page <= 1 || !backFrom(m_page))
        return;
    --m_page;
    // Moving back from the last page turns "Finish" back into "Next".
    if (m_last)
        setLastPage(false);
    m_back->setEnabled(m_page > 1);
}

void TGuidedCalibrationWizard::skipClicked()
{
    // By default this is leavePage(), so only a wizard that overrides skipPage() makes Skip differ
    // from Next.
    if (!skipPage(m_page))
        return;
    ++m_page;
    m_back->setEnabled(true);
}
