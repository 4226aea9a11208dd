/*
 * Runs a modal one-line text prompt, or answers from a queue without building any dialog. The
 * queue and the record of answered calls are shared by the whole process. In both cases the
 * caller's value changes only when the answer is OK.
 */
#include "editor/InputQuery.h"

#include "editor/InputQueryLayout.h"
#include "platform/DialogOwner.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <deque>

namespace {

// An empty optional stands for a cancelled dialog.
std::deque<std::optional<QString>> g_answers;
QList<InputQueryCall> g_calls;

const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

void centreOnScreen(QDialog& dialog, QWidget* parent) {
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Once the platform window exists its frame is known where the platform can tell, so
    // the whole window, frame included, lands in the middle.
    dialog.winId();
    // The dialog must already have its final size, as the frame is centred from it.
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    dialog.move(frame.topLeft());
}

} // namespace

bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent) {
    if (!g_answers.empty()) {
        const std::optional<QString> answer = g_answers.front();
        g_answers.pop_front();
        // Recorded before the answer overwrites it, so the entry holds the value the caller passed
        // in.
        g_calls.append({caption, prompt, value});
        if (!answer)
            return false;
        value = *answer;
        return true;
    }

    parent = dialogOwner(parent);
    QDialog dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint);
    dialog.setWindowTitle(caption);

    const QFontMetrics metrics(dialog.font());
    // The average width over all 52 letters, rounded down: 370 pixels in total give 7.
    const int x = metrics.horizontalAdvance(letters) / 52;
    const int y = metrics.height();

    auto* promptLabel = new QLabel(prompt, &dialog);
    promptLabel->setWordWrap(true);
    // Keeps a prompt that contains markup characters from being interpreted as rich text.
    promptLabel->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    edit->setMaxLength(255);
    edit->setText(value);
    edit->selectAll();
    promptLabel->setBuddy(edit);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    const int wrapWidth = scaledRounded(164, x, 4);
    // The wrap width must equal the prompt width computeInputQueryLayout uses, or the measured
    // height won't fit the lines actually shown.
    const int promptHeight = promptLabel->heightForWidth(wrapWidth);
    const InputQueryLayout layout =
        computeInputQueryLayout(x, y, promptHeight, edit->sizeHint().height());
    promptLabel->setGeometry(layout.prompt);
    edit->setGeometry(layout.edit);
    ok->setGeometry(layout.okButton);
    cancel->setGeometry(layout.cancelButton);
    // Fixed before centring, which reads the dialog's size.
    dialog.setFixedSize(layout.clientWidth, layout.clientHeight);
    centreOnScreen(dialog, parent);
    edit->setFocus();

    // Esc and the close box end in reject(), which is the refusal.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a refusal leaves the caller's text untouched.
    value = edit->text();
    return true;
}

void setNextInputQueryAnswer(std::optional<QString> text) {
    g_answers.push_back(std::move(text));
}

QList<InputQueryCall>& inputQueryCalls() {
    return g_calls;
}
