// SPDX-License-Identifier: GPL-2.0-or-later
// Hover look of a form's controls: the control under the mouse is drawn with its full frame,
// every other one flat. A form creates one controller and routes the mouse-move events of its
// panels, buttons and edit boxes to it (watch() installs the routing).
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TQnFlatController : public QObject
{
    Q_OBJECT
public:
    explicit TQnFlatController(QObject *parent = nullptr);

    /// Routes the mouse-move (and hover) events of `control` to the controller and draws it flat.
    void watch(QWidget *control);
    /// A mouse move over `control`: when its name differs from the remembered control's, the new
    /// control gets its full frame, the remembered one goes flat, and the new one is remembered.
    /// The first control seen only becomes the remembered one.
    void MouseMoved(QWidget *control);

    QWidget *remembered() const { return m_last; }
    /// Draws a control flat (true) or with its full frame (false).
    static void setFlat(QWidget *control, bool flat);
    static bool isFlat(const QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_last;
    bool m_seenAny = false;
};
