#pragma once

#include <QString>
#include <functional>

class QProcess;
class X11Session;

// Makes popup requests with `request`, which starts a client and returns it, until the
// resident instance `instancePid` shows a window for one (its menu, or a message), and
// returns that window; empty when none came. A client that the instance does not answer at
// once shows the window itself, as it must; on a busy machine that happens now and then to a
// live instance, so that window is closed, the client ended and the request made again.
QString instanceWindow(const X11Session& session, qint64 instancePid,
                       const std::function<QProcess&()>& request);
