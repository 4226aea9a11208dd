#pragma once

#include "WineSession.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace wine {

// A window's size, empty when it is gone.
QSize sizeOf(const QString& window);
// Whether a mapped window of the program is big enough to be a menu, not one of the tiny
// helper windows the program may map beside its own.
bool hasRoomForItems(const QString& window);
// A pattern for xdotool's search by name that matches a window of the program with the
// whole title `title`. The search reads WM_NAME, into which Wine 10 writes the title's
// ASCII form ("ä" becomes "a"; _NET_WM_NAME keeps the title) and earlier Wine the title,
// so each letter with a mark is taken either way.
QString titled(const QString& title);

} // namespace wine

// The Windows program copied into a fresh directory with its own entry file, started by
// Wine, and beside it in "bin dir" the recorder: the entry it starts writes down the
// command line and working directory it got.
class WineTest : public ::testing::Test {
protected:
    void SetUp() override;
    // What the entry file holds when the test begins; no file when empty.
    virtual QByteArray startingEntries() const { return {}; }

    // The recorder's Windows path, as entries name it.
    const QString& recorder() const { return m_recorder; }
    // An entry's command line as the editor stores it: in one pair of quotes that every
    // read takes off again.
    static QByteArray stored(const QString& commandLine);
    // The line of an entry `key` that starts the recorder, quoted, with `parameters`.
    QByteArray entry(const QString& key, const QString& parameters) const;
    // What the recorder gets when `parameters` are passed to it.
    QString started(const QString& parameters) const;

    // Starts the launcher with the pointer at `at` and returns its menu's window, empty
    // when no menu came.
    QString startMenu(const QStringList& arguments, QPoint at = {300, 200});
    // Waits for the launcher to end and for what it started; returns the launcher's exit
    // code and puts the recorder's lines ("" when nothing started) into `record`.
    int finishLaunch(QString& record);
    // The window that has the keyboard, as a hint for a failed launch.
    std::string focusReport(const QString& menu) const;

    X11Session& session() const { return wine::session(); }
    Sandbox& sandbox() const { return *m_sandbox; }

private:
    QString recordFile() const;
    // Made once the session is known to be up.
    std::unique_ptr<Sandbox> m_sandbox;
    QString m_recorder;
    QString m_recorderDir;
};
