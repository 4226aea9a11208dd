#pragma once

#include <QIcon>
#include <QString>
#include <exception>
#include <utility>

// The application object under the forms: title, whether the main form is shown, the
// error display for handlers, and the ends of a run.
namespace Application {

void setTitle(const QString& title);
QString title();

void setShowMainForm(bool show);
bool showMainForm();

QIcon icon();

// Dispatches every pending event and returns when none is left.
void processMessages();
// Asks the event loop to end.
void terminate();

// The message as the error display shows it: a final "." is added when the last
// character's code lies above that of ".".
QString errorText(const QString& message);
// Shows an error that left a handler in a box captioned with the title; the run goes on.
void showException(const std::exception& error);

// Qt's own frames are not exception safe, so every handler runs through this.
template <class Handler> void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        showException(error);
    }
}

// A slot for connect() that runs `handler` guarded.
template <class Handler> auto handler(Handler handler) {
    return [handler = std::move(handler)](auto&&...) {
        guarded(handler);
    };
}

} // namespace Application
