#include "ProcessMaps.h"
#include "ResidentInstance.h"
#include "Sandbox.h"
#include "WaylandSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QVersionNumber>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The popup on each desktop a user may have: sway, GNOME Shell and KWin, with Qt speaking
// Wayland itself and asked for X through XWayland (on sway also on X for want of Qt's
// Wayland plugin), on one screen and on two (on sway and GNOME Shell also two of different
// sizes), and on one screen without any pointer device; shown by the program itself, and by
// a resident instance that runs in the session and to which the program hands its popup.

namespace {

using Kind = WaylandSession::Kind;

struct Setup {
    Kind kind;
    int screens;
    bool pointer;
    const char* platform;
    bool resident = false;
    // The second screen smaller than the first.
    bool mixedSizes = false;
};

std::string nameOf(const Setup& setup);

void PrintTo(const Setup& setup, std::ostream* out) {
    *out << nameOf(setup);
}

std::string nameOf(const Setup& setup) {
    const char* desktop = setup.kind == Kind::Sway         ? "sway"
                          : setup.kind == Kind::GnomeShell ? "gnome"
                          : setup.kind == Kind::Kwin       ? "kwin"
                                                           : "labwc";
    const std::string screens = !setup.pointer       ? "nopointer"
                                : setup.mixedSizes   ? "mixedscreens"
                                : setup.screens == 1 ? "1screen"
                                                     : std::to_string(setup.screens) + "screens";
    return std::string(desktop) + "_" + screens + "_" + setup.platform +
           (setup.resident ? "_resident" : "");
}

// One desktop serves every case of its kind and screens that runs in this process (ctest
// runs each kind and screens as one process): GNOME Shell takes seconds to start. Each case
// leaves the desktop as it found it. A desktop that is to have no pointer but got one (KWin
// makes one with the keyboard) serves no further case.
std::unique_ptr<WaylandSession>& current() {
    static std::unique_ptr<WaylandSession> session;
    return session;
}

WaylandSession& desktopFor(const Setup& setup) {
    std::unique_ptr<WaylandSession>& session = current();
    // A desktop that did not start fails every case of its kind at once.
    const bool fits = session && session->options().kind == setup.kind &&
                      session->options().screens == setup.screens &&
                      session->options().mixedSizes == setup.mixedSizes &&
                      session->options().pointer == setup.pointer &&
                      (setup.pointer || !session->hasPointer());
    if (!fits) {
        session.reset();
        session = std::make_unique<WaylandSession>(
            WaylandSession::Options{.pointer = setup.pointer,
                                    .screens = setup.screens,
                                    .kind = setup.kind,
                                    .mixedSizes = setup.mixedSizes});
    }
    return *session;
}

// Ends the last desktop while the application object still exists.
class Desktops : public ::testing::Environment {
public:
    void TearDown() override { current().reset(); }
};
[[maybe_unused]] const auto* const desktops = ::testing::AddGlobalTestEnvironment(new Desktops);

// Near enough: XWayland rounds the pointer over a window of its own to the pixel.
bool near(QPoint a, QPoint b) {
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

// The height of GNOME Shell's top bar, which windows do not cover.
constexpr int gnomeTopBar = 32;

// Larger than any menu of two entries and "Abbrechen": a change this large is more than the
// menu (a blacked-out screen, a moved panel).
constexpr int widestMenu = 400;
constexpr int tallestMenu = 300;

// Where the program does not yet do what these cases ask, and why. Each such case is skipped
// with its reason, so that it shows in every run; the entry goes once the program does. An
// entry holds for the menus of a resident instance too, which places them the same way; one
// marked residentOnly holds for those only.
enum Cases { Placing = 1, Clicking = 2, All = Placing | Clicking };
struct Gap {
    Kind kind;
    int screens;          // 0: without a pointer device, -1: any number with one
    const char* platform; // nullptr: every platform
    int cases;
    const char* why;
    const char* since = nullptr; // the compositor's first version it holds for; nullptr: all
    bool residentOnly = false;
};
const Gap gaps[] = {
    // Asked for X, the program speaks Wayland on GNOME Shell.
    {Kind::GnomeShell, 2, nullptr, Clicking,
     "GNOME Shell opens the one cover on the pointer's screen and leaves it the keyboard when "
     "a click on another screen meets no window there, so the menu stays open"},
    {Kind::Labwc, -1, "xwayland", Placing,
     "on labwc 0.20 the resident instance, an X program that has run for a while, learns no "
     "still pointer through XWayland: its menu opens where the X server's pointer has been "
     "since its start, in the middle of the screen; a program started anew learns it",
     "0.20", true},
};

// The installed compositor's version.
QVersionNumber versionOf(Kind kind) {
    return packageVersion(kind == Kind::Sway         ? "sway"
                          : kind == Kind::GnomeShell ? "gnome-shell"
                          : kind == Kind::Kwin       ? "kwin-wayland"
                                                     : "labwc");
}

const char* gapOf(const Setup& setup, Cases cases) {
    const int screens = setup.pointer ? setup.screens : 0;
    for (const Gap& gap : gaps)
        if (gap.kind == setup.kind &&
            (gap.screens == screens || (gap.screens < 0 && screens > 0)) &&
            (!gap.platform || gap.platform == std::string(setup.platform)) && (gap.cases & cases) &&
            (!gap.residentOnly || setup.resident) &&
            (!gap.since || versionOf(setup.kind) >= QVersionNumber::fromString(gap.since)))
            return gap.why;
    return nullptr;
}

class DesktopPopup : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        session = &desktopFor(GetParam());
        ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
        session->setPlatform(GetParam().platform);
        sandbox = std::make_unique<Sandbox>(*session);
        ASSERT_TRUE(sandbox->installRecorder());
        const QByteArray rec = sandbox->recorder().toUtf8();
        sandbox->writeEntryFile("[Werkzeuge]\r\nbeta=\"\"" + rec + "\" eins \"zwei drei\"\"\r\n" +
                                "Alpha=\"\"" + rec + "\" alpha\"\r\n");
    }
    void TearDown() override {
        // A program still running (a case that failed early) ends here, so that the next
        // case finds the desktop as this one did.
        instance.reset();
        sandbox.reset();
    }

    // Keeps what the screens showed for a failed expectation, for a person to look at.
    void keepScreens(const char* what) {
        const QString dir = QDir::temp().filePath("tarnello-desktops");
        QDir().mkpath(dir);
        const QString name =
            QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const QString prefix = dir + "/" + QString(name).replace('/', '-') + "-" + what;
        before.save(prefix + "-before.png");
        shown.save(prefix + "-menu.png");
        session->screenshot().save(prefix + "-now.png");
        std::cout << "screens kept in " << prefix.toStdString() << "-*.png" << std::endl;
    }

    // Starts the launcher with the pointer still at `at` (none when empty) since before the
    // start, and returns where its menu is once it has been drawn (drawnMenu). With an
    // instance, the menu must be the instance's.
    QRect startMenu(std::optional<QPoint> at) {
        // The instance runs from before the pointer came to rest, as it runs from the
        // session's start.
        if (GetParam().resident && !instance) {
            instance = std::make_unique<ResidentInstance>(*session, *sandbox);
            if (const QString failure = instance->start(); !failure.isEmpty()) {
                ADD_FAILURE() << failure.toStdString();
                return QRect();
            }
        }
        if (at) {
            EXPECT_TRUE(session->movePointer(*at));
        }
        before = session->screenshot();
        EXPECT_FALSE(before.isNull());
        // A client that the instance does not answer at once shows the menu itself, as it
        // must; on a busy machine that happens now and then to a live instance, so that client
        // is ended and the request made again. A client that never hands over fails.
        for (int attempt = 1;; ++attempt) {
            QProcess& process = sandbox->start({"Werkzeuge"});
            const qint64 client = process.processId();
            const QRect menu = drawnMenu();
            if (menu.isEmpty()) {
                // What a person needs to tell a program that hung from one that ended or
                // drew where nothing shows.
                process.waitForFinished(0);
                std::cout << "no menu: the program "
                          << (process.state() == QProcess::NotRunning
                                  ? "ended with " + std::to_string(process.exitCode())
                                  : std::string("still runs"))
                          << (instance && !instance->running() ? ", the instance has ended" : "")
                          << std::endl;
                keepScreens("nomenu");
            }
            if (!menu.isEmpty() && !instance && GetParam().platform != std::string("xwayland"))
                expectFramelessOnly(client);
            if (menu.isEmpty() || !instance)
                return menu;
            const bool handedOver = ResidentInstance::handedOver(client);
            if (handedOver || attempt == 5 || !instance->running()) {
                EXPECT_TRUE(instance->running()) << "the instance has ended";
                EXPECT_TRUE(handedOver)
                    << "the program showed the menu itself, " << attempt << " times in a row";
                return menu;
            }
            std::cout << "[   NOTE   ] the instance did not answer in time; requesting again"
                      << std::endl;
            // Killed rather than closed by a key: KWin would make a pointer for the key.
            process.kill();
            process.waitForFinished(3000);
            expectTheDesktopAsBefore();
        }
    }

    // A program that speaks Wayland and shows only frameless windows spares the EGL stack,
    // which Qt sets up to decide on decorations: Qt links the EGL library itself, but only
    // setting it up loads a vendor's driver (libEGL_mesa here).
    static void expectFramelessOnly(qint64 client) {
        const QByteArray maps = mappedFiles(client);
        EXPECT_FALSE(maps.isEmpty()) << "the program ended with its menu open";
        EXPECT_FALSE(maps.contains("libEGL_")) << "the program set up EGL for its menu";
    }

    // Where the menu is once it has been drawn: the part of the screens that changed since
    // `before`, empty when nothing did. Drawn means two screenshots agree, so that a menu
    // still being painted is not taken.
    QRect drawnMenu() {
        QRect menu;
        QRect previous;
        const bool drawn = Desktop::waitFor([&] {
            shown = session->screenshot();
            previous = std::exchange(menu, session->changedArea(before, shown));
            return !menu.isEmpty() && menu == previous;
        });
        return drawn ? menu : QRect();
    }

    // Where a case puts the pointer. The cases with an instance follow the same cases without
    // one, whose menus showed XWayland where the pointer was: theirs lie a little apart, so
    // that XWayland, too, must learn anew where a still pointer is.
    QPoint spot(QPoint at) const { return GetParam().resident ? at - QPoint(30, 20) : at; }

    // The menu is the only thing that changed on any screen, and it lies wholly on `screen`.
    static void expectOnlyTheMenuOn(const QRect& menu, const QRect& screen) {
        EXPECT_TRUE(menu.width() <= widestMenu && menu.height() <= tallestMenu)
            << "more than a menu changed: " << menu.width() << "x" << menu.height() << " at "
            << menu.x() << "," << menu.y();
        EXPECT_TRUE(screen.contains(menu))
            << "the menu at " << menu.x() << "," << menu.y() << " is not wholly on the screen at "
            << screen.x() << "," << screen.y();
    }

    // Once the program has ended, nothing of it is left on any screen.
    void expectTheDesktopAsBefore() {
        QRect left;
        Desktop::waitFor([&] { return (left = session->changedArea(before)).isEmpty(); }, 5000);
        EXPECT_TRUE(left.isEmpty()) << "left on the screen: " << left.width() << "x"
                                    << left.height() << " at " << left.x() << "," << left.y();
        if (!left.isEmpty())
            keepScreens("closed");
    }

    // The accelerator of the entry "beta" typed at once starts it with its arguments, and then
    // nothing of the program is left on the screens.
    void expectTheAcceleratorToStartBeta() {
        ASSERT_TRUE(session->press({"b"}));
        EXPECT_EQ(sandbox->finish(5000), 0);
        EXPECT_EQ(sandbox->recorded(), started("[eins]\n[zwei drei]\n"));
        expectTheDesktopAsBefore();
    }

    QString started(const QString& arguments) const {
        return sandbox->dir() + "/bin dir\n" + arguments;
    }

    WaylandSession* session = nullptr;
    std::unique_ptr<Sandbox> sandbox;
    // The resident instance that shows the menus, where the setup has one.
    std::unique_ptr<ResidentInstance> instance;
    // The screens before the program started, and with its menu.
    QImage before;
    QImage shown;
};

// On each screen in turn: the menu's top-left corner is at the pointer, which has not moved
// since before the program started; nothing but the menu shows; the accelerator typed at
// once starts its entry. An instance, which outlives its menus, then shows one more on the
// first screen, at a pointer that has moved since its last menu.
TEST_P(DesktopPopup, OpensAtTheStillPointerAndItsAcceleratorStartsTheEntry) {
    if (const char* why = gapOf(GetParam(), Placing))
        GTEST_SKIP() << "known gap: " << why;
    std::vector<std::pair<QRect, QPoint>> places;
    for (const QRect& screen : session->screens())
        places.emplace_back(screen, screen.topLeft() + spot(QPoint(300, 200)));
    if (GetParam().resident)
        places.emplace_back(session->screens().first(), QPoint(700, 450));
    for (const auto& [screen, at] : places) {
        SCOPED_TRACE(testing::Message() << "pointer at " << at.x() << "," << at.y());
        const QRect menu = startMenu(at);
        ASSERT_FALSE(menu.isEmpty()) << "no menu came";
        EXPECT_TRUE(near(menu.topLeft(), at)) << "menu at " << menu.x() << "," << menu.y();
        EXPECT_GT(menu.width(), 60);
        EXPECT_GT(menu.height(), 40);
        expectOnlyTheMenuOn(menu, screen);
        if (HasFailure())
            keepScreens("open");
        expectTheAcceleratorToStartBeta();
        QFile::remove(sandbox->recordFile());
    }
}

// Near a screen's bottom-right corner the menu opens left of and above the pointer and stays
// on that screen, also where another screen lies right of it.
TEST_P(DesktopPopup, NearAScreensCornerOpensLeftAndUpAndEscapeStartsNothing) {
    if (const char* why = gapOf(GetParam(), Placing))
        GTEST_SKIP() << "known gap: " << why;
    for (const QRect& screen : session->screens()) {
        const QPoint at =
            screen.topLeft() + spot(QPoint(screen.width() - 30, screen.height() - 24));
        SCOPED_TRACE(testing::Message() << "pointer at " << at.x() << "," << at.y());
        const QRect menu = startMenu(at);
        ASSERT_FALSE(menu.isEmpty()) << "no menu came";
        EXPECT_TRUE(near(menu.bottomRight(), at - QPoint(1, 1)))
            << "menu up to " << menu.right() << "," << menu.bottom();
        expectOnlyTheMenuOn(menu, screen);
        if (HasFailure())
            keepScreens("open");
        ASSERT_TRUE(session->press({"Escape"}));
        EXPECT_EQ(sandbox->finish(5000), 0);
        EXPECT_FALSE(QFileInfo::exists(sandbox->recordFile()));
        expectTheDesktopAsBefore();
    }
}

// A click beside the menu, on the last screen, closes it and starts nothing.
TEST_P(DesktopPopup, AClickBesideTheMenuClosesItAndStartsNothing) {
    if (const char* why = gapOf(GetParam(), Clicking))
        GTEST_SKIP() << "known gap: " << why;
    const QPoint at = spot(QPoint(200, 200));
    const QRect menu = startMenu(at);
    ASSERT_FALSE(menu.isEmpty()) << "no menu came";
    expectOnlyTheMenuOn(menu, session->screens().first());
    if (HasFailure())
        keepScreens("open");
    ASSERT_TRUE(session->movePointer(session->screens().last().topLeft() + QPoint(900, 700)));
    ASSERT_TRUE(session->click());
    EXPECT_EQ(sandbox->finish(5000), 0);
    EXPECT_FALSE(QFileInfo::exists(sandbox->recordFile()));
    // Where the screenshot before the start had it, for desktops that show the pointer.
    ASSERT_TRUE(session->movePointer(at));
    expectTheDesktopAsBefore();
}

// The screens once they have come to rest: a window that GNOME Shell grows as it opens it, a
// background that a new screen gets late. Empty when they do not rest.
QImage restingScreens(const WaylandSession& session) {
    QImage last = session.screenshot();
    const bool resting = Desktop::waitFor(
        [&] {
            QThread::msleep(300);
            const QImage now = session.screenshot();
            return std::exchange(last, now) == now;
        },
        10000);
    return resting ? last : QImage();
}

// GNOME Shell's Activities overview, open as the hot key comes, covers every new window and
// keeps the keyboard for its search: the menu closes it, as a program started from it does,
// and opens at the pointer, which has not moved, with the keyboard.
using GnomeOverview = DesktopPopup;

TEST_P(GnomeOverview, TheMenuClosesItAndOpensAtTheStillPointer) {
    if (const char* why = gapOf(GetParam(), Placing))
        GTEST_SKIP() << "known gap: " << why;
    if (GetParam().resident) {
        instance = std::make_unique<ResidentInstance>(*session, *sandbox);
        const QString failure = instance->start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    const QPoint at = spot(QPoint(300, 200));
    ASSERT_TRUE(session->movePointer(at));
    // The desktop as the menu must leave it, and as it must be once the overview has gone. A
    // fresh GNOME Shell draws the background of a second screen only once its overview has
    // been open.
    ASSERT_TRUE(session->command("overview on"));
    ASSERT_TRUE(session->command("overview off"));
    before = restingScreens(*session);
    ASSERT_FALSE(before.isNull()) << "the screens did not come to rest";
    ASSERT_TRUE(session->command("overview on"));
    const QImage overview = session->screenshot();
    ASSERT_GT(session->changedArea(before, overview).width(), widestMenu)
        << "the overview did not show";
    sandbox->start({"Werkzeuge"});
    // The overview itself rests too, and is larger than any menu.
    QRect menu;
    QRect previous;
    const bool drawn = Desktop::waitFor([&] {
        shown = session->screenshot();
        previous = std::exchange(menu, session->changedArea(before, shown));
        return !menu.isEmpty() && menu == previous && menu.width() <= widestMenu &&
               menu.height() <= tallestMenu;
    });
    if (!drawn) {
        ADD_FAILURE() << "no menu over the desktop without the overview; changed: " << menu.width()
                      << "x" << menu.height() << " at " << menu.x() << "," << menu.y();
        keepScreens("overview");
        session->command("overview off");
        return;
    }
    EXPECT_TRUE(near(menu.topLeft(), at)) << "menu at " << menu.x() << "," << menu.y();
    expectOnlyTheMenuOn(menu, session->screens().first());
    if (HasFailure())
        keepScreens("open");
    expectTheAcceleratorToStartBeta();
}

// The longest run of true values, as [first, last]; empty (first > last) when none is true.
std::pair<int, int> longestRun(const std::vector<bool>& values) {
    std::pair<int, int> longest{0, -1};
    for (int at = 0, from = 0; at <= int(values.size()); ++at) {
        if (at < int(values.size()) && values[at])
            continue;
        if (at - from > longest.second - longest.first + 1)
            longest = {from, at - 1};
        from = at + 1;
    }
    return longest;
}

// Where a window of about `size` appeared between `before` and `now`, below the first `top`
// rows: the columns in which most of its height changed, and within those the rows in which
// most of their width did. What else changed (the title bar of the window that lost the
// keyboard, a clock, a window that the desktop dims under its modal dialog) is too small for
// either. Empty when nothing that tall came.
QRect newWindow(const QImage& before, const QImage& now, int top, QSize size) {
    const QImage was = before.convertToFormat(QImage::Format_RGB32);
    const QImage is = now.convertToFormat(QImage::Format_RGB32);
    if (was.size() != is.size() || is.isNull())
        return {};
    const auto changed = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(was.constScanLine(y))[x] !=
               reinterpret_cast<const QRgb*>(is.constScanLine(y))[x];
    };
    std::vector<bool> columns(is.width());
    for (int x = 0; x < is.width(); ++x) {
        int count = 0;
        for (int y = top; y < is.height(); ++y)
            count += changed(x, y);
        columns[x] = count >= size.height() * 9 / 10;
    }
    const auto [left, right] = longestRun(columns);
    if (left > right)
        return {};
    std::vector<bool> rows(is.height());
    for (int y = top; y < is.height(); ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x)
            count += changed(x, y);
        rows[y] = count >= (right - left + 1) * 9 / 10;
    }
    const auto [upper, lower] = longestRun(rows);
    return upper > lower ? QRect() : QRect(QPoint(left, upper), QPoint(right, lower));
}

using AboutDialog = DesktopPopup;

// Where a program cannot place its windows, the about dialog belongs to the editor's window,
// over which the compositor puts it; where it can, the dialog centres itself on the screen.
// Either way it lies wholly on the screen, and the keyboard is its.
TEST_P(AboutDialog, OpensOverTheEditorOrInTheMiddleOfTheScreen) {
    const QRect screen = session->screens().first();
    ASSERT_TRUE(session->movePointer(screen.bottomRight() - QPoint(20, 20)));
    before = session->screenshot();
    sandbox->start({});
    // The editor is drawn once two screenshots agree.
    QRect editor;
    QRect previous;
    Desktop::waitFor([&] {
        shown = session->screenshot();
        previous = std::exchange(editor, session->changedArea(before, shown));
        return !editor.isEmpty() && editor == previous;
    });
    // Measured and clicked once it has come to rest: GNOME Shell grows a new window as it
    // opens it.
    const QImage rested = restingScreens(*session);
    ASSERT_FALSE(rested.isNull()) << "the screens did not come to rest";
    editor = session->changedArea(before, rested);
    ASSERT_TRUE(editor.width() >= 600 && editor.height() >= 250)
        << "no editor came: " << editor.width() << "x" << editor.height();

    // Its window menu, from its face, and the menu's "Info".
    const QPoint face = editor.bottomRight() - QPoint(60, 40);
    ASSERT_TRUE(session->movePointer(face));
    QThread::msleep(200);
    const QImage withEditor = session->screenshot();
    ASSERT_TRUE(session->click(Qt::RightButton));
    // The menu opens at the pointer; the editor may change elsewhere as it takes the keyboard.
    QRect menu;
    const bool menuCame = Desktop::waitFor([&] {
        shown = session->screenshot();
        previous = std::exchange(menu, session->changedArea(withEditor, shown));
        return menu == previous && menu.contains(face + QPoint(10, 10));
    });
    if (!menuCame)
        keepScreens("windowmenu");
    ASSERT_TRUE(menuCame) << "no window menu came";
    // Its "Info", its last item, clicked once the menu shows the pointer over it. KWin gives
    // the keyboard to a menu of a Wayland program now and then not at all; a click does not
    // reach a menu of XWayland's on sway, whose key does. The menu's corner is at the pointer;
    // the editor's title bar may have changed above it.
    // The pointer goes there in two steps, as a hand moves it in many: on KWin 6.7 the first
    // motion over the menu lit no item.
    const QImage withMenu = shown;
    ASSERT_TRUE(session->movePointer(QPoint(face.x() + 18, menu.bottom() - 12)));
    ASSERT_TRUE(session->movePointer(QPoint(face.x() + 20, menu.bottom() - 10)));
    EXPECT_TRUE(Desktop::waitFor([&] { return !session->changedArea(withMenu).isEmpty(); }))
        << "the menu shows no item under the pointer";
    if (GetParam().platform == std::string("xwayland"))
        ASSERT_TRUE(session->press({"i"}));
    else
        ASSERT_TRUE(session->click());

    // GNOME Shell's top bar changes with the window that has the keyboard.
    const int top = GetParam().kind == Kind::GnomeShell ? gnomeTopBar : 0;
    const QSize size(554, 457);
    QRect dialog;
    const bool came = Desktop::waitFor([&] {
        shown = session->screenshot();
        previous = std::exchange(dialog, newWindow(withEditor, shown, top, size));
        return dialog == previous && std::abs(dialog.width() - size.width()) <= 4 &&
               std::abs(dialog.height() - size.height()) <= 4;
    });
    if (!came)
        keepScreens("about");
    ASSERT_TRUE(came) << "no about dialog came: " << dialog.width() << "x" << dialog.height()
                      << " at " << dialog.x() << "," << dialog.y();
    const QRect workArea = screen.adjusted(0, top, 0, 0);
    const auto centredOn = [&](const QRect& area) {
        return (dialog.center() - area.center()).manhattanLength() <= 4;
    };
    // GNOME Shell centres a dialog on its window only when told that it is modal, which Qt
    // tells from 6.8 on (xdg-dialog); before, it places a dialog as any new window.
    const bool placedAsAnyWindow =
        GetParam().kind == Kind::GnomeShell && QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
    EXPECT_TRUE(placedAsAnyWindow || centredOn(screen) || centredOn(workArea) ||
                dialog.contains(editor.center()))
        << "the about dialog around " << dialog.center().x() << "," << dialog.center().y()
        << " is neither in the middle of the screen nor over the editor at " << editor.x() << ","
        << editor.y() << " " << editor.width() << "x" << editor.height();
    EXPECT_TRUE(workArea.contains(dialog)) << "the about dialog at " << dialog.x() << ","
                                           << dialog.y() << " is not wholly on the screen";
    if (HasFailure())
        keepScreens("about");

    // Its OK button has the keyboard.
    ASSERT_TRUE(session->press({"space"}));
    EXPECT_TRUE(Desktop::waitFor([&] {
        return newWindow(withEditor, session->screenshot(), top, size).isEmpty();
    })) << "the about dialog did not close";

    // The next case finds the desktop as this one did.
    sandbox->finish(0);
    ASSERT_TRUE(session->movePointer(screen.bottomRight() - QPoint(20, 20)));
    expectTheDesktopAsBefore();
    if (placedAsAnyWindow)
        GTEST_SKIP() << "known gap: with Qt before 6.8 GNOME Shell places the about dialog as "
                        "any new window, at "
                     << dialog.x() << "," << dialog.y();
}

using DesktopWithoutPointer = DesktopPopup;

// Without a pointer no program learns a pointer position: a Wayland program opens the menu
// in the middle of the screen, on GNOME Shell in the middle of what its top bar leaves of
// it, where GNOME centres windows too. XWayland's X server keeps a pointer of its own in the
// middle of its screen, where it reports it, and the menu's corner is there. The keyboard
// works.
TEST_P(DesktopWithoutPointer, TheMenuOpensInTheMiddleOfTheScreenAndTakesTheKeyboard) {
    if (const char* why = gapOf(GetParam(), Placing))
        GTEST_SKIP() << "known gap: " << why;
    const QRect menu = startMenu(std::nullopt);
    ASSERT_FALSE(menu.isEmpty()) << "no menu came";
    // Asked for X, the program speaks Wayland on all three desktops.
    if (GetParam().platform == std::string("xwayland"))
        EXPECT_TRUE(near(menu.topLeft(), QPoint(640, 512)))
            << "menu at " << menu.x() << "," << menu.y();
    else if (GetParam().kind == Kind::GnomeShell)
        EXPECT_TRUE(near(menu.center(), QRect(0, gnomeTopBar, 1280, 1024 - gnomeTopBar).center()))
            << "menu around " << menu.center().x() << "," << menu.center().y();
    else
        EXPECT_TRUE(near(menu.center(), QPoint(639, 511)))
            << "menu around " << menu.center().x() << "," << menu.center().y();
    expectOnlyTheMenuOn(menu, session->screens().first());
    if (HasFailure())
        keepScreens("open");
    ASSERT_TRUE(session->press({"Down", "Return"}));
    EXPECT_EQ(sandbox->finish(5000), 0);
    EXPECT_EQ(sandbox->recorded(), started("[alpha]\n"));
    expectTheDesktopAsBefore();
}

// Qt on Wayland, asked for X, and on X where Qt cannot speak Wayland. That last is known to
// place the menu right only on sway: on the other desktops XWayland does not learn a still
// pointer soon, if at all.
std::vector<const char*> platformsOn(Kind kind) {
    if (kind == Kind::Sway || kind == Kind::Labwc)
        return {"wayland", "xcb", "xwayland"};
    return {"wayland", "xcb"};
}

std::vector<Setup> setups(bool pointer) {
    std::vector<Setup> setups;
    std::vector<Kind> kinds{Kind::Sway, Kind::GnomeShell, Kind::Kwin};
#ifdef TARNELLO_TEST_LABWC
    kinds.push_back(Kind::Labwc);
#endif
    for (Kind kind : kinds)
        for (int screens : pointer ? std::vector{1, 2} : std::vector{1})
            for (const char* platform : platformsOn(kind))
                for (bool resident : {false, true})
                    setups.push_back({kind, screens, pointer, platform, resident});
    // The one cover of sway and GNOME Shell over several screens takes the size of the screen
    // it opens on. KWin's virtual screens all have one size.
    if (pointer)
        for (Kind kind : {Kind::Sway, Kind::GnomeShell})
            for (const char* platform : platformsOn(kind))
                for (bool resident : {false, true})
                    setups.push_back({kind, 2, true, platform, resident, true});
    return setups;
}

const auto setupName = [](const auto& info) {
    return nameOf(info.param);
};
INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPopup, ::testing::ValuesIn(setups(true)), setupName);
INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWithoutPointer, ::testing::ValuesIn(setups(false)),
                         setupName);

std::vector<Setup> gnomeSetups() {
    std::vector<Setup> gnome;
    for (const Setup& setup : setups(true))
        if (setup.kind == Kind::GnomeShell)
            gnome.push_back(setup);
    return gnome;
}
INSTANTIATE_TEST_SUITE_P(Desktops, GnomeOverview, ::testing::ValuesIn(gnomeSetups()), setupName);

// The editor is the program's own, on one screen.
std::vector<Setup> editorSetups() {
    std::vector<Setup> editor;
    for (const Setup& setup : setups(true))
        if (setup.screens == 1 && !setup.resident)
            editor.push_back(setup);
    return editor;
}
INSTANTIATE_TEST_SUITE_P(Desktops, AboutDialog, ::testing::ValuesIn(editorSetups()), setupName);

} // namespace
