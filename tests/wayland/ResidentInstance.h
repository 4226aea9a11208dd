#pragma once

#include <QProcess>
#include <QString>

class Desktop;
class Sandbox;

// The resident instance of a sandbox's program, started in a desktop session as the session
// would start it, with the environment that the sandbox's own starts get. It ends with this
// object.
class ResidentInstance {
public:
    ResidentInstance(const Desktop& desktop, const Sandbox& sandbox);
    ~ResidentInstance();
    ResidentInstance(const ResidentInstance&) = delete;
    ResidentInstance& operator=(const ResidentInstance&) = delete;

    // Starts the instance and waits until it serves requests; empty then, else what failed.
    QString start();
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }

    // Whether the program of process `pid` handed its popup over: it never loaded the Qt
    // part, which a client that shows the menu itself loads before it shows anything.
    static bool handedOver(qint64 pid);

private:
    // Where the instance of this session listens; empty while there is no socket.
    QString socketPath() const;

    const Desktop& m_desktop;
    const Sandbox& m_sandbox;
    QProcess m_process;
};
