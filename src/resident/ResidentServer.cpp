/*
 * Decides whether a request may be served and runs it, with m_serving marking the one in progress.
 */
#include "resident/ResidentServer.h"

ResidentServer::ResidentServer(std::string display, std::string executable, Serve serve,
                               QObject* parent)
    : QObject(parent), m_display(std::move(display)), m_executable(std::move(executable)),
      m_serve(std::move(serve)) {}

bool ResidentServer::acceptable(const Request& request) const {
    return !m_serving && request.display == m_display && request.executable == m_executable;
}

std::optional<int> ResidentServer::serve(const Request& request) {
    m_serving = true;
    // Clears the flag even when m_serve throws; left set, it would make acceptable() refuse every
    // later request.
    struct Done {
        bool& serving;
        ~Done() { serving = false; }
    } done{m_serving};
    return m_serve(request);
}
