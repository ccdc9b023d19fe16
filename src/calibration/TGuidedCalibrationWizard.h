// SPDX-License-Identifier: GPL-2.0-or-later
// The page mechanics of the calibrations the user guides with reference values: a page number
// starting at the introduction (page 1, "Back" disabled there), a page text loaded from the
// documents folder, "Back", "Next" and "Skip" (where a page allows it). "Next" runs the action
// of the page that is left and then moves on; "Back" re-enters the page before; "Skip" moves
// on without taking the live reading. On the last page "Next" reads "Finish": the wizard
// writes its results, and the wizard returns to the introduction with "Calibration completed."
// blinking. A page whose document cannot be loaded ends the button's action where it stands:
// the page number does not move.
//
// A wizard derives from this class, builds its panels into body(), and implements the three
// page actions; loadPage() inside an action answers false when the document is missing, and
// the action then answers false too.
#pragma once

#include "calibration/TCalibrationWizard.h"
#include "history/HistoryEvent.h"

#include <QList>

class QDate;
class QLocale;
class QPushButton;
class TCalDocumentView;

class TGuidedCalibrationWizard : public TCalibrationWizard
{
    Q_OBJECT
public:
    TGuidedCalibrationWizard(const QString &heading, QWidget *parent);
    /// Records constants taken but not yet recorded (a wizard left before "Finish").
    ~TGuidedCalibrationWizard() override;

    int page() const { return m_page; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *skipButton() const { return m_skip; }
    TCalDocumentView *pageText() const { return m_pageText; }

    /// Today's date as the workstation's short date text (the calibration date registers).
    static QString calibrationDate();
    /// A date as the short date text of a locale ("1/15/24" in en_US, "15.01.24" in de_DE).
    static QString calibrationDate(const QDate &date, const QLocale &locale);
    /// The review check: the high point must lie above the low point.
    static bool reviewOk(double low, double high) { return high - low > 0; }

protected:
    /// Loads a page document; on failure the message line shows why and the answer is false.
    bool loadPage(const QString &document);
    /// Makes the current page the last one ("Next" reads "Finish") or not.
    void setLastPage(bool last);
    bool lastPage() const { return m_last; }
    /// Sets the page number without running any action (a wizard's own jumps).
    void setPage(int page) { m_page = page; }

    /// The action of leaving `page` forward ("Next", or "Finish" on the last page). False
    /// keeps the page (a missing document, a failed review).
    virtual bool leavePage(int page) = 0;
    /// Going back from `page` to the one before. False keeps the page.
    virtual bool backFrom(int page) = 0;
    /// "Skip" on `page`; by default the same as "Next".
    virtual bool skipPage(int page) { return leavePage(page); }
    /// "Finish" on the last page: write the results. False keeps the page.
    virtual bool finish() = 0;
    /// Writes the results in the order given (the caller brackets it with the kernel stop and
    /// start). Every register the device did not take is named in the message line ("Calibration
    /// incomplete: ...") and in the operations log with the value it was to hold; the answer is
    /// then false, so "Finish" keeps the page and the user can try again.
    /// Each register's device value is read just before it is written; the constants taken are
    /// gathered (the first old value and the last new one per register) and recorded in the
    /// valve history as one calibration event when the calibration completes. After a refused
    /// write nothing is recorded until a later writeResults() has every register taken: an
    /// incomplete calibration is not recorded.
    bool writeResults(const QList<TqnRegister *> &registers);
    /// Records the gathered constants as one calibration event and forgets them.
    void recordCalibration();
    /// The introduction's document, loaded again after "Finish".
    virtual QString introDocument() const = 0;

private:
    void nextClicked();
    void backClicked();
    void skipClicked();

    int m_page = 1;
    bool m_last = false;
    TCalDocumentView *m_pageText = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_skip = nullptr;
    QList<HistoryEvent::RegisterChange> m_changes;
    bool m_incomplete = false; ///< the last writeResults() had a refused write
};
