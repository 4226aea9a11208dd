/*
 * Keeps the title and the main-form flag in file-level variables and leaves event dispatch and
 * quitting to QCoreApplication. An error reaches the user through showException, which picks the
 * message, has errorText finish its punctuation and shows it under the stored title.
 */
#include "platform/Application.h"

#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <QApplication>

namespace {
QString g_title;
bool g_showMainForm = true;
} // namespace

namespace Application {

void setTitle(const QString& title) {
    g_title = title;
}

QString title() {
    return g_title;
}

void setShowMainForm(bool show) {
    g_showMainForm = show;
}

bool showMainForm() {
    return g_showMainForm;
}

QIcon icon() {
    return QIcon(QStringLiteral(":/icons/tarnello.png"));
}

void processMessages() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void terminate() {
    QCoreApplication::quit();
}

QString errorText(const QString& message) {
    // The test compares character codes with "." (46): a final "e" (101) or "?" (63) gets a full
    // stop, "!" (33) does not.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showException(const std::exception& error) {
    // An Exception already holds its text as a QString; its what() is UTF-8, which the local 8-bit
    // decoding below could garble.
    const auto* known = dynamic_cast<const Exception*>(&error);
    const QString message = known ? known->message() : QString::fromLocal8Bit(error.what());
    MessageBox::show(nullptr, {QMessageBox::Critical, g_title, errorText(message), {"OK"}, 0, 0});
}

} // namespace Application
