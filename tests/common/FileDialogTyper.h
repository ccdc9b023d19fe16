// SPDX-License-Identifier: GPL-2.0-or-later
// Answers the next file dialog a screen opens as a user does: a path entered into its name field,
// then its accept button pressed. Typed letters open the dialog's completer, which takes the
// Return key for itself on a busy machine; the button is therefore clicked, again while the
// dialog stays open, and a dialog that does not close within `giveUpMs` is cancelled so a test
// fails instead of waiting for ever.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class FileDialogTyper
{
public:
    explicit FileDialogTyper(const QString &path, int giveUpMs = 15000)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, path, giveUpMs] {
            if (m_typed && (!m_dialog || !m_dialog->isVisible())) { // answered and closed: done
                m_timer.stop();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || (m_dialog && dialog != m_dialog))
                return;
            m_dialog = dialog;
            if (!m_clock.isValid())
                m_clock.start();
            if (m_clock.elapsed() > giveUpMs) {
                m_timer.stop();
                m_typed = false;
                dialog->reject();
                return;
            }
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                m_timer.stop();
                dialog->reject();
                return;
            }
            if (name->text() != path) {
                // the path as a whole: typed letter by letter, the dialog selects every folder on
                // the way in its list and keeps Save disabled on a busy machine
                name->setFocus();
                name->setText(path);
            }
            if (QCompleter *completer = name->completer(); completer && completer->popup()->isVisible())
                completer->popup()->hide();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *accept = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
            if (!accept && buttons)
                accept = buttons->button(QDialogButtonBox::Open);
            m_typed = true;
            if (accept && accept->isEnabled())
                QTest::mouseClick(accept, Qt::LeftButton);
            else
                QTest::keyClick(name, Qt::Key_Return);
            if (!m_dialog || !m_dialog->isVisible())
                m_timer.stop(); // a later dialog is not this one's to answer
        });
        m_timer.start();
    }

    /// Whether a dialog came and the path was typed into it.
    bool typed() const { return m_typed; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QFileDialog> m_dialog;
    bool m_typed = false;
};
