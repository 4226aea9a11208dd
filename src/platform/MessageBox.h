#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// The program's message boxes. Every box goes through here so that tests can answer it in
// advance instead of blocking on a modal loop.
namespace MessageBox {

struct Request {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QStringList buttons;   // captions, "&" marks the accelerator
    int defaultButton = 0; // Enter
    int escapeButton = 0;  // Esc and the close box
};

// Shows the box modally and returns the index of the chosen button.
int show(QWidget* parent, const Request& request);

// Test seam: the next box is not shown but answered with `button`, and recorded.
void setNextAnswer(int button);
// Boxes answered through the seam, oldest first.
const QList<Request>& answered();
void clearAnswered();

} // namespace MessageBox
