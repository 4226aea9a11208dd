/*
 * Builds a modal box from a request, or takes the answer from a queue filled beforehand. Each
 * queued answer serves one call, in order; once none is left, real boxes appear again.
 */
#include "platform/MessageBox.h"

#include "platform/DialogOwner.h"

#include <QPushButton>
#include <deque>

namespace {
std::deque<int> g_answers;
QList<MessageBox::Request> g_answered;
} // namespace

namespace MessageBox {

int show(QWidget* parent, const Request& request) {
    if (!g_answers.empty()) {
        const int answer = g_answers.front();
        g_answers.pop_front();
        g_answered.append(request);
        return answer;
    }
    QMessageBox box(request.icon, request.caption, request.text, QMessageBox::NoButton,
                    dialogOwner(parent));
    QList<QPushButton*> buttons;
    for (const QString& caption : request.buttons)
        buttons.append(box.addButton(caption, QMessageBox::AcceptRole));
    if (buttons.isEmpty())
        return 0;
    // value() yields null for an index outside the list instead of asserting.
    box.setDefaultButton(buttons.value(request.defaultButton));
    box.setEscapeButton(buttons.value(request.escapeButton));
    box.exec();
    const int chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // indexOf gives -1 when no listed button was clicked, which counts as escape.
    return chosen < 0 ? request.escapeButton : chosen;
}

void setNextAnswer(int button) {
    g_answers.push_back(button);
}

const QList<Request>& answered() {
    return g_answered;
}

// Unused answers go too, or they would answer later boxes.
void clearAnswered() {
    g_answers.clear();
    g_answered.clear();
}

} // namespace MessageBox
