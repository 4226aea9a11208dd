#pragma once

#include "Desktop.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private X server with a window manager, for running the built program as a person
// would meet it. Xvfb picks a free display itself, so tests may run in parallel.
class X11Session : public Desktop {
public:
    X11Session();
    ~X11Session() override;
    bool ok() const { return !m_display.isEmpty(); }
    const QString& display() const { return m_display; }
    QProcessEnvironment environment() const override;
    // Sets a variable for every program started in this session from now on.
    void setVariable(const QString& name, const QString& value);

    // Runs xdotool (or another X client) and returns its standard output, trimmed.
    QString run(const QString& program, const QStringList& arguments,
                int* exitCode = nullptr) const;
    QString xdotool(const QStringList& arguments) const { return run("xdotool", arguments); }
    // Presses the keys of `chord` ("shift+F10", "Menu"), by their X names, in turn and lets
    // them go in reverse, each on the key that gives its name without modifiers, as a
    // keyboard does; false when a name has no key.
    bool pressChord(const QString& chord) const;
    // Ids of the mapped windows whose title matches `name`, or of the process `pid`.
    QStringList windowsNamed(const QString& name) const;
    QStringList windowsOfPid(qint64 pid) const;
    // The first mapped window whose title matches `name`; empty when none came in time.
    QString waitForWindowNamed(const QString& name, int timeoutMs = 20000) const;
    // Asks the window to close, as its close box or Alt+F4 does, until it is no longer on the
    // screen; false when it stayed.
    bool closeWindow(const QString& window) const;
    // Whether the window exists and is mapped.
    bool isViewable(const QString& window) const;
    // Clicks at (x, y) in the window's own coordinates.
    void clickAt(const QString& window, int x, int y) const;
    // Where the pointer is, in the screen's coordinates.
    QPoint pointer() const;
    // Moves the pointer to `to` as a mouse does: in a stream of small motions, not in one jump.
    void moveLikeAMouse(QPoint to) const;
    // Moves the pointer like a mouse onto the item at `item` of the menu window `menu`, in the
    // window's own coordinates, and clicks it once the menu shows the item highlighted: its row
    // then differs from the row of another item at height `otherItemY`. False when the menu
    // never highlighted it and nothing was clicked.
    bool clickMenuItem(const QString& menu, QPoint item, int otherItemY) const;
    // What the window shows; a null image when it could not be read.
    QImage windowImage(const QString& window) const;
    // Types `text` into the dialog titled `title` and confirms it; false when the dialog
    // did not come or did not close.
    bool answerDialog(const QString& title, const QString& text) const;
    // Waits for a window titled `title`, then presses `key` in it until it has gone.
    bool answer(const QString& title, const QString& key) const;

private:
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    QTemporaryDir m_runtimeDir;
    QString m_display;
    QProcessEnvironment m_variables;
};
