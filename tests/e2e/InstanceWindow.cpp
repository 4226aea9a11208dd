/*
 * Polls the windows of the instance and of the client together; which of them shows one decides
 * between returning and asking again.
 */
#include "InstanceWindow.h"

#include "X11Session.h"

#include <QProcess>
#include <QStringList>
#include <iostream>

QString instanceWindow(const X11Session& session, qint64 instancePid,
                       const std::function<QProcess&()>& request) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        QProcess& client = request();
        QStringList windows;
        bool clientsOwn = false;
        Desktop::waitFor([&] {
            clientsOwn = !session.windowsOfPid(client.processId()).isEmpty();
            return !(windows = session.windowsOfPid(instancePid)).isEmpty() || clientsOwn;
        });
        // With no window from either, this returns an empty string at once; only a client's own
        // window leads to another attempt.
        if (!windows.isEmpty() || !clientsOwn)
            return windows.value(0);
        std::cerr << "[   NOTE   ] the instance did not answer in time; requesting again\n";
        session.xdotool({"key", "Escape"});
        if (!client.waitForFinished(20000))
            client.kill();
        // Reaps a killed client: request() may hand back the same QProcess, which cannot start
        // again while running.
        client.waitForFinished(3000);
    }
    return {};
}
