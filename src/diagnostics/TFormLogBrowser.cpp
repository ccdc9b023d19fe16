// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormLogBrowser.h"

#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/DiagnosticsPrompt.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QVBoxLayout>

namespace {
/// A file panel that stays in place: its accept and reject become signals (the dialog's own
/// open action, which would close it, is suppressed).
class EmbeddedFilePanel : public QFileDialog
{
public:
    // The owner sets these. When one is empty, the matching action does nothing.
    std::function<void(const QStringList &)> onAccept;
    std::function<void()> onReject;

    using QFileDialog::QFileDialog;

protected:
    // QFileDialog::done is never called, so the panel is not closed or hidden by Proceed or
    // Cancel.
    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            if (onAccept)
                onAccept(selectedFiles());
        } else if (onReject) {
            onReject();
        }
    }
};
} // namespace

TFormLogBrowser::TFormLogBrowser(QWidget *parent, const QString &startFolder)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormLogBrowser"));
    // An empty start folder falls back to Pellorin's user folder only when Pellorin exists.
    const QString folder = startFolder.isEmpty() && Pellorin ? Pellorin->UserFolder : startFolder;
    auto *panel = new EmbeddedFilePanel(this, QStringLiteral("Logs"), folder);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("LogFiles"));
    // Qt::Widget turns the dialog into a plain child widget, so it sits in this layout instead of
    // opening as its own window.
    panel->setWindowFlags(Qt::Widget);
    // Qt's widget-based dialog is required, since a native platform dialog cannot be placed inside
    // a layout.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters(DiagnosticsPrompt::dialogFilters(
        QStringLiteral("Log files (.lgr)|*.lgr|Event logs (.evt)|*.evt")));
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("&Proceed"));
    panel->onAccept = [this](const QStringList &files) { proceed(files); };
    panel->onReject = [this] { cancel(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

void TFormLogBrowser::proceed(const QStringList &files)
{
    int message = 0;
    // Only a single selected file is loaded and shown. With several files, message stays 0 and
    // only SelectionProceeded is posted.
    if (files.size() == 1) {
        QString error;
        // If loading fails, the error is shown and nothing is posted, so the panel stays open for
        // another choice.
        if (!AnalysisFiles::shared().loadLog(files.constFirst(), &error)) {
            DiagnosticsPrompt::message(this, DiagnosticsPrompt::Kind::Error, error);
            return;
        }
        message = AnalysisFiles::isEventLog(files.constFirst()) ? AnalysisMessage::ShowEventLog
                                                                : AnalysisMessage::ShowDataLog;
    }
    QWidget *target = window();
    // SelectionProceeded is posted before the show message, so the top-level window receives them
    // in that order.
    QCoreApplication::postEvent(target, new SystemMessage(AnalysisMessage::SelectionProceeded));
    if (parentWidget())
        parentWidget()->hide();
    if (message)
        QCoreApplication::postEvent(target, new SystemMessage(message));
}

void TFormLogBrowser::cancel()
{
    // Cancel posts CloseSelection to the top-level window.
    QCoreApplication::postEvent(window(), new SystemMessage(AnalysisMessage::CloseSelection));
}
