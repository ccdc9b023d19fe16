// SPDX-License-Identifier: GPL-2.0-or-later
// The page mechanics of the guided calibrations with a small wizard built on them: Next runs
// the action of the page left, Back re-enters the page before, Skip, the review check that
// keeps the page, a missing document that stops the button, Finish back to the introduction.
#include "CalibrationFixture.h"

#include "calibration/TCalDocumentView.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/TGuidedCalibrationWizard.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {
// A four-page wizard built on the guided base. Next on page n calls leavePage(n), and each case
// loads the document for page n+1. When an override returns false, the page number stays where it
// was, as the tests check.
class PagesWizard : public TGuidedCalibrationWizard
{
public:
    explicit PagesWizard(QWidget *parent = nullptr)
        : TGuidedCalibrationWizard(QStringLiteral(" Test Wizard "), parent)
    {
        loadPage(introDocument());
    }
    // Each call to leavePage, skipPage and backFrom appends "next n", "skip n" or "back n". This
    // lets the test check the order of calls, including the leavePage call that a skip makes.
    QStringList actions;
    // These are the bounds handed to reviewOk on page 3. The test sets low to 10 so the strict
    // check fails, since 10 is not greater than 10.
    double low = 0, high = 10;
    // Only finish() sets this, so the test can tell whether Finish ran the write step.
    bool wrote = false;

protected:
    void registerNotice(const QString &, bool, int, TqnRegister *) override {}
    QString introDocument() const override { return QStringLiteral("PPCalIntro.rtf"); }
    // On page 3, Skip is disabled before the review check, so it is off whether the check passes
    // or fails. setLastPage(true) comes only after Step6 has loaded, and the test then expects
    // Next to read Finish. Any page other than 1 to 3 returns false.
    bool leavePage(int page) override
    {
        actions << QStringLiteral("next %1").arg(page);
        switch (page) {
        case 1:
            return loadPage(QStringLiteral("PPCalPrep.rtf"));
        case 2:
            if (!loadPage(QStringLiteral("PPCalStep1.rtf")))
                return false;
            skipButton()->setEnabled(true);
            return true;
        case 3:
            skipButton()->setEnabled(false);
            if (!reviewOk(low, high)) {
                messageLine()->showMessage(QStringLiteral("High value must be > Low value."), true);
                return false;
            }
            if (!loadPage(QStringLiteral("PPCalStep6.rtf")))
                return false;
            setLastPage(true);
            return true;
        default:
            return false;
        }
    }
    // Skip logs its own entry and then runs the same action as Next, so a failed review also stops
    // a skip. The test expects "skip 3" followed directly by "next 3".
    bool skipPage(int page) override
    {
        actions << QStringLiteral("skip %1").arg(page);
        return leavePage(page);
    }
    // Back from page n reloads the document of page n-1: page 2 goes to the introduction, page 3
    // to the preparation page, and any other page to Step1.
    bool backFrom(int page) override
    {
        actions << QStringLiteral("back %1").arg(page);
        return loadPage(page == 2 ? introDocument() : page == 3 ? QStringLiteral("PPCalPrep.rtf") : QStringLiteral("PPCalStep1.rtf"));
    }
    // The test expects that after this returns true the wizard is back on page 1, with
    // "Calibration completed." blinking.
    bool finish() override
    {
        wrote = true;
        return true;
    }
};

class GuidedWizardTest : public CalibrationFixture
{
};
} // namespace

TEST_F(GuidedWizardTest, PagesMoveByNextBackAndSkipAndFinishReturnsToTheIntroduction)
{
    PagesWizard w;
    w.show();
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_EQ(w.pageText()->documentName(), QStringLiteral("PPCalIntro.rtf"));
    EXPECT_TRUE(w.pageText()->toPlainText().contains(QStringLiteral("Process Pressure Transducer Calibration")));

    // Two Next clicks run leavePage(1) and then leavePage(2), so page 3 shows Step1 with Skip
    // enabled.
    click(w.nextButton());
    click(w.nextButton());
    EXPECT_EQ(w.page(), 3);
    EXPECT_TRUE(w.skipButton()->isEnabled());
    // backFrom(3) reloads the preparation document, and the page drops to 2.
    click(w.backButton());
    EXPECT_EQ(w.page(), 2);
    EXPECT_EQ(w.pageText()->documentName(), QStringLiteral("PPCalPrep.rtf"));
    click(w.nextButton());
    w.low = 10; // a review that fails keeps the page
    // Skip calls skipPage(3), which calls leavePage(3). reviewOk(10, 10) fails, the message is
    // shown, and the page stays 3.
    click(w.skipButton());
    EXPECT_EQ(w.page(), 3);
    EXPECT_EQ(w.messageLine()->text(), QStringLiteral("High value must be > Low value."));
    w.low = 0;
    // With low back at 0, reviewOk(0, 10) passes, Step6 loads, and page 4 becomes the last page.
    click(w.nextButton());
    EXPECT_EQ(w.page(), 4);
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("Finish"));
    EXPECT_FALSE(w.wrote);

    // On the last page Next calls finish() instead of leavePage. That is why the action list ends
    // with the second "next 3" and has no entry for this click.
    click(w.nextButton());
    EXPECT_TRUE(w.wrote);
    EXPECT_EQ(w.page(), 1);
    EXPECT_EQ(w.nextButton()->text(), QStringLiteral("Next"));
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_EQ(w.pageText()->documentName(), QStringLiteral("PPCalIntro.rtf"));
    EXPECT_EQ(w.messageLine()->text(), QStringLiteral("Calibration completed."));
    EXPECT_TRUE(w.messageLine()->blinking());
    EXPECT_EQ(w.actions, (QStringList{QStringLiteral("next 1"), QStringLiteral("next 2"), QStringLiteral("back 3"),
                                      QStringLiteral("next 2"), QStringLiteral("skip 3"), QStringLiteral("next 3"),
                                      QStringLiteral("next 3")})) << "the failed skip ran the page action too";
}

TEST_F(GuidedWizardTest, AMissingOrBrokenDocumentStopsTheButtonWithAMessage)
{
    // The preparation document is deleted and Step1 is overwritten with plain text. The first two
    // Next clicks therefore hit two different failures.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("Bin/Documents/PPCalPrep.rtf"))));
    tree.writeFile(QStringLiteral("Bin/Documents/PPCalStep1.rtf"), QStringLiteral("not rich text"));
    PagesWizard w;
    // leavePage(1) cannot open the missing file. The page number, the shown document and the
    // message line all show that the button was stopped.
    click(w.nextButton());
    EXPECT_EQ(w.page(), 1) << "the page number does not move";
    EXPECT_EQ(w.messageLine()->text(), QStringLiteral("Cannot open the document \"PPCalPrep.rtf\"."));
    EXPECT_EQ(w.pageText()->documentName(), QStringLiteral("PPCalIntro.rtf"));

    // Once a minimal valid RTF file exists, the same click succeeds.
    tree.writeFile(QStringLiteral("Bin/Documents/PPCalPrep.rtf"), QStringLiteral("{\\rtf1 Preparation page text.\\par}"));
    click(w.nextButton());
    EXPECT_EQ(w.page(), 2);
    // Step1 exists but is not rich text, so the message reads "Cannot read" instead of "Cannot
    // open", and the page stays 2.
    click(w.nextButton());
    EXPECT_EQ(w.page(), 2);
    EXPECT_TRUE(w.messageLine()->text().startsWith(QStringLiteral("Cannot read the document \"PPCalStep1.rtf\"")));
}

TEST_F(GuidedWizardTest, CalibrationDateIsTheWorkstationsShortDate)
{
    struct Case
    {
        QLocale locale;
        QDate date;
        const char *text;
    };
    // In the expected short dates, the US and German locales use two-digit years and the UK locale
    // four. The US form drops leading zeros, while the German and UK forms keep them.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2024, 1, 15), "1/15/24"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2009, 12, 3), "12/3/09"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(2024, 1, 15), "15.01.24"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(2009, 12, 3), "03.12.09"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QDate(2024, 1, 15), "15/01/2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TGuidedCalibrationWizard::calibrationDate(c.date, c.locale), QString::fromLatin1(c.text))
            << qPrintable(c.locale.name()) << " " << qPrintable(c.date.toString(Qt::ISODate));
    // reviewOk is a strict comparison, so equal low and high values are rejected.
    EXPECT_TRUE(TGuidedCalibrationWizard::reviewOk(1, 2));
    EXPECT_FALSE(TGuidedCalibrationWizard::reviewOk(2, 2));
}
