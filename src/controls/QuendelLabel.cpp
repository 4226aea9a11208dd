/*
 * Turns a label's pointer events into signals that carry the label itself. A left press arms
 * m_clicked, and the matching release decides whether a click is reported.
 */
#include "controls/QuendelLabel.h"

#include <QEnterEvent>
#include <QMouseEvent>

// The events stop here: the parent is not told, unlike a plain label's.
void TQuendelLabel::enterEvent(QEnterEvent* event) {
    event->accept();
    emit OnMouseEnter(this);
}

void TQuendelLabel::leaveEvent(QEvent* event) {
    event->accept();
    emit OnMouseLeave(this);
}

void TQuendelLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_clicked = true;
    emit OnMouseDown(this, event->button());
}

void TQuendelLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // The flag is cleared before OnClick is emitted. Slots must leave the label alive, because
        // OnMouseUp still follows.
        const bool click = m_clicked && rect().contains(event->position().toPoint());
        m_clicked = false;
        if (click)
            emit OnClick(this);
    }
    emit OnMouseUp(this, event->button());
}
