#pragma once

#include <QLabel>

// A label that reports the pointer entering and leaving it, with itself as the sender.
// Like any label of the forms it also reports clicks and mouse buttons, which a plain
// QLabel does not.
class TQuendelLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void OnMouseEnter(QObject* sender);
    void OnMouseLeave(QObject* sender);
    // A left button pressed and released on the label; comes before that release's
    // OnMouseUp.
    void OnClick(QObject* sender);
    void OnMouseDown(QObject* sender, Qt::MouseButton button);
    void OnMouseUp(QObject* sender, Qt::MouseButton button);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_clicked = false;
};
