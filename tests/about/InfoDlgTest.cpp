/*
 * Drives the information dialog through its real modal loop: a step is queued, ShowInfo blocks
 * while that step runs inside the loop, and the state left behind is checked once it returns.
 * Values that exist only while the dialog is open are therefore copied into locals and mostly
 * compared afterwards. Requests to open links go to a hook that records them. The stop flag, the
 * marquee text and the accent colour live outside the dialog, so the tests reset or read them
 * around a showing.
 */
#include "about/InfoDlg.h"

#include "controls/FlatButton.h"
#include "controls/QuendelLabel.h"
#include "platform/ShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Filled by recordOpen, a free function with no state of its own. It has to be emptied before a
// showing whose calls are to be counted.
QList<ShellOpenCall> g_opened;

// Reports success, so the dialog carries on as if the link had been opened.
bool recordOpen(const ShellOpenCall& call) {
    g_opened.append(call);
    return true;
}

// Pretends another application took over: what the window system reports then.
void deactivateApplication() {
    // Only the signal is sent. The real application state stays as it is, so this reaches code
    // that listens to the signal, not code that asks for the state.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
}

// Owns one dialog per test. The hook is in place before the dialog is built and is removed only
// after the dialog is gone, so a call to the shell at any point of its life is recorded.
class InfoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        setShellOpenHook(recordOpen);
        // Closing the dialog sets this flag, and a test that does not end with expectClosedForGood
        // leaves it set for the next one.
        StopMarquee = false;
        // ShowInfo is not told which dialog to show; the tests rely on it using the one built
        // here.
        info = std::make_unique<TInfo>();
    }
    void TearDown() override {
        info.reset();
        setShellOpenHook(nullptr);
    }

    // Shows the dialog the way the editor does and runs `whileOpen` inside its modal loop.
    // Should `whileOpen` fail to close it, a last-resort timer does, and the test fails.
    enum class Marquee { Off, Armed };
    // The rescue timer and the step must both be armed before ShowInfo, which returns only when
    // the dialog has closed. The lambdas can use locals of this function and of the calling test
    // because those stay alive while the loop runs.
    void showAndRun(std::function<void()> whileOpen, const QString& name = "Tarnello",
                    Marquee marquee = Marquee::Off) {
        bool leftOpen = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        // Closing from here ends the modal loop, so a step that leaves the dialog open costs five
        // seconds and a failed expectation instead of hanging the whole run.
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            leftOpen = true;
            info->OKClick();
        });
        rescue.start(5000);
        // A zero timer fires as soon as events are processed, which here is inside the modal loop.
        // The dialog as context object drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, info.get(), [&] {
            // A failure leaves only this lambda: whileOpen is then skipped and the rescue timer
            // ends the loop.
            ASSERT_TRUE(info->isVisible());
            // The marquee's loop would start inside any nested loop of the test's own (a
            // menu, a wait) and hold it until the dialog closes; most tests are about the
            // window, so the marquee stays off.
            if (marquee == Marquee::Off)
                info->aniTimer->stop();
            whileOpen();
        });
        ShowInfo(name, "2001", QIcon(":/icons/tarnello.png"));
        EXPECT_FALSE(leftOpen) << "the dialog did not close";
    }

    // Expectations every closed dialog meets, whichever way it was closed.
    void expectClosedForGood() {
        EXPECT_FALSE(info->isVisible());
        // Has to be read before the flag is cleared below, where the same flag serves to detect a
        // late reaction.
        EXPECT_TRUE(StopMarquee);
        EXPECT_FALSE(MarqueeReady);
        EXPECT_FALSE(info->aniTimer->isActive());
        EXPECT_FALSE(info->invChange->isActive());
        // Deactivation no longer reaches the dialog.
        StopMarquee = false;
        // An open dialog answers this signal by setting StopMarquee and closing, so a flag that
        // stays false shows that the connection is gone.
        deactivateApplication();
        EXPECT_FALSE(StopMarquee);
        EXPECT_FALSE(info->closing());
    }

    std::unique_ptr<TInfo> info;
};

TEST_F(InfoDialog, ShowInfoFillsTheDialogAndShowsItModallyCentredOnTheScreen) {
    QString marquee;
    bool modal = false, centred = false, timersOn = false;
    QColor accent;
    showAndRun([&] {
        modal = info->isModal() && info->windowModality() == Qt::ApplicationModal;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The centre refers to the whole screen geometry, including the space a taskbar may
        // occupy.
        centred = info->pos() == CentredPosition(screen, QSize(554, 457));
        // Only invChange is looked at, since showAndRun has already stopped aniTimer for this
        // test.
        timersOn = info->invChange->isActive();
        accent = AccentColor;
        marquee = MarqueeText;
        info->OKClick();
    });
    EXPECT_TRUE(modal);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(timersOn);
    EXPECT_EQ(marquee, MarqueeTextFor("Tarnello", "2001"));
    // The accent has no fixed value to compare with, so only its range is checked: every channel
    // has to lie in the upper half, 128 to 255.
    for (int channel : {accent.red(), accent.green(), accent.blue()}) {
        EXPECT_GE(channel, 128);
        EXPECT_LE(channel, 255);
    }
    EXPECT_EQ(info->ApName->text(), "Tarnello");
    EXPECT_EQ(info->ApAge->text(), "© 2001");
    EXPECT_FALSE(info->ApIcon->pixmap().isNull());
    EXPECT_FALSE(info->CaptionIcon->pixmap().isNull());
    EXPECT_EQ(info->EMail->text(), "Anselm Quast");
    EXPECT_EQ(info->EMail->toolTip(), "info@tarnello.example");
    EXPECT_EQ(info->Web->text(), "www.tarnello.example");
    EXPECT_EQ(info->Web->toolTip(), "www.tarnello.example");
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the edge just past
    // the link. It is pinned at 545 of the dialog's 554 columns, which makes the link
    // right-aligned.
    EXPECT_EQ(info->Web->geometry().right() + 1, 545);
    expectClosedForGood();
}

// The dialog is never shown here, so the pictures have to be complete once it is constructed. For
// both, the bottom left pixel must be transparent; the logo must also be opaque in the middle.
TEST_F(InfoDialog, ThePicturesComeWithTheirBackgroundsLeftOut) {
    const QImage logo = info->Sym->pixmap().toImage();
    EXPECT_EQ(logo.size(), QSize(247, 72));
    EXPECT_EQ(qAlpha(logo.pixel(0, 71)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(123, 36)), 255);
    const QImage& glyph = info->OK->glyph();
    EXPECT_EQ(glyph.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(glyph.pixel(0, 31)), 0);
    EXPECT_EQ(qGreen(glyph.pixel(12, 24)), 255);
}

TEST_F(InfoDialog, ShowInfoWhileOpenOnlyBringsItToTheFront) {
    QString nameDuring, ageDuring, marqueeDuring;
    qint64 iconDuring = 0, iconBefore = 0;
    bool stillOpen = false;
    showAndRun([&] {
        // The cache key identifies the pixmap's contents, so an equal key later on proves that the
        // label's icon was not replaced, without comparing pixels.
        iconBefore = info->ApIcon->pixmap().cacheKey();
        const QString marqueeBefore = MarqueeText;
        // Returns at once: no second modal loop inside the first.
        ShowInfo("Anders", "1999", QIcon(":/glyphs/ok.png"));
        nameDuring = info->ApName->text();
        ageDuring = info->ApAge->text();
        marqueeDuring = MarqueeText;
        iconDuring = info->ApIcon->pixmap().cacheKey();
        stillOpen = info->isVisible() && !info->closing() && marqueeBefore == MarqueeText;
        info->OKClick();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(nameDuring, "Tarnello");
    EXPECT_EQ(ageDuring, "© 2001");
    EXPECT_EQ(marqueeDuring, MarqueeTextFor("Tarnello", "2001"));
    EXPECT_EQ(iconDuring, iconBefore);
}

TEST_F(InfoDialog, EveryWayOfClosingStopsTheMarqueeClosesAndUnhooksDeactivation) {
    // One row per way of closing. The function runs inside the modal loop, and a null `opened`
    // means the shell must not be called at all.
    const struct {
        const char* way;
        std::function<void(TInfo&)> close;
        const char* opened; // what the shell is asked to open, if anything
    } ways[] = {
        {"OK clicked", [](TInfo& d) { QTest::mouseClick(d.OK, Qt::LeftButton); }, nullptr},
        // The button has the focus from the start: the key goes to whatever has it.
        {"space bar",
         [](TInfo& d) {
             // The focus widget exists only in an active window, so without this wait the key
             // press could miss the button.
             ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
             QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
         },
         nullptr},
        {"Schließen in the caption menu", [](TInfo& d) { d.CaptionClose->trigger(); }, nullptr},
        {"another application activated", [](TInfo&) { deactivateApplication(); }, nullptr},
        {"e-mail link clicked", [](TInfo& d) { QTest::mouseClick(d.EMail, Qt::LeftButton); },
         "mailto:info@tarnello.example"},
        {"web link clicked", [](TInfo& d) { QTest::mouseClick(d.Web, Qt::LeftButton); },
         "http://www.tarnello.example"},
    };
    // One dialog for all of them, as in a run: each showing follows a closed one.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // SetUp ran once for the whole table, so what it resets has to be reset again for each
        // row.
        g_opened.clear();
        StopMarquee = false;
        bool stopped = false;
        showAndRun([&] {
            way.close(*info);
            // Read before the loop has ended: the close itself must request the stop, not the
            // unwinding that follows it.
            stopped = StopMarquee && info->closing();
        });
        EXPECT_TRUE(stopped);
        expectClosedForGood();
        if (way.opened) {
            // A fatal check, because the lines below index the first entry.
            ASSERT_EQ(g_opened.size(), 1);
            EXPECT_EQ(g_opened[0].file, way.opened);
            EXPECT_TRUE(g_opened[0].arguments.isEmpty());
            EXPECT_TRUE(g_opened[0].workingDirectory.isEmpty());
        } else {
            EXPECT_TRUE(g_opened.isEmpty());
        }
    }
}

// A close that comes before the marquee's first tick: the tick must not start the marquee
// inside the closing dialog, where nothing would stop it again.
TEST_F(InfoDialog, AClosePendingBeforeTheMarqueesFirstTickEndsTheDialog) {
    showAndRun(
        [&] {
            // This only requests the close. The modal loop cannot return before the step does, so
            // the marquee's timer still gets its chance during the wait.
            info->OKClick();
            // Well past the tick's due time, which would come in here.
            QTest::qWait(50);
        },
        "Tarnello", Marquee::Armed);
    expectClosedForGood();
}

TEST_F(InfoDialog, TheWindowSystemsCloseIsRefused) {
    // Starts as a failure, so a step that never ran cannot pass for a refusal.
    bool closedByIt = true;
    showAndRun([&] {
        closedByIt = info->close();
        // A false return from close() is not enough: the dialog must also still be visible and not
        // be on its way to closing.
        closedByIt = closedByIt || !info->isVisible() || info->closing();
        info->OKClick();
    });
    EXPECT_FALSE(closedByIt);
    expectClosedForGood();
}

// The colour answers to the right button too, whereas opening the target and closing the dialog
// need a left press and a release on the link.
TEST_F(InfoDialog, LinksTurnRedWhilePressedAndOnlyALeftClickFollowsThem) {
    QColor pressed, released;
    bool closedByRightClick = true;
    showAndRun([&] {
        QTest::mousePress(info->Web, Qt::RightButton);
        pressed = info->Web->palette().color(QPalette::WindowText);
        QTest::mouseRelease(info->Web, Qt::RightButton);
        released = info->Web->palette().color(QPalette::WindowText);
        closedByRightClick = info->closing() || !g_opened.isEmpty();
        QTest::mousePress(info->EMail, Qt::LeftButton);
        EXPECT_EQ(info->EMail->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Released away from the link: no click.
        QTest::mouseRelease(info->EMail, Qt::LeftButton, {}, QPoint(-5, -5));
        EXPECT_FALSE(info->closing());
        info->OKClick();
    });
    EXPECT_EQ(pressed, QColor(Qt::red));
    EXPECT_EQ(released, QColor(Qt::yellow));
    EXPECT_EQ(info->EMail->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_FALSE(closedByRightClick);
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(InfoDialog, TheMailLinksUnderlineFollowsThePointer) {
    bool atStart = false, over = true, away = true;
    bool grown = false;
    showAndRun([&] {
        // The link is underlined before the pointer has been anywhere near it; leaving it is what
        // takes the underline off.
        atStart = info->EMail->font().underline();
        // While it grows the dialog takes the pointer only where it is already shown.
        grown = QTest::qWaitFor([&] { return info->mask().isEmpty(); }, 5000);
        // The moves go to the window rather than to the label, so that Qt itself works out the
        // enter and leave events.
        QWindow* window = info->windowHandle();
        const QPoint onLink = info->EMail->geometry().center(), offLink(100, 440);
        QTest::mouseMove(window, offLink);
        // Without first entering the link, the next move would not count as leaving it, and the
        // initial underline would have no reason to go.
        QTest::mouseMove(window, onLink);
        QTest::mouseMove(window, offLink);
        away = info->EMail->font().underline();
        QTest::mouseMove(window, onLink);
        over = info->EMail->font().underline();
        QTest::mouseMove(window, offLink);
        // Collects both departures, so an underline that survives either of them fails the test.
        away = away || info->EMail->font().underline();
        info->OKClick();
    });
    EXPECT_TRUE(grown);
    EXPECT_TRUE(atStart);
    EXPECT_TRUE(over);
    EXPECT_FALSE(away);
}

TEST_F(InfoDialog, AnAmpersandInTheNameIsShownAsItIs) {
    showAndRun([&] { info->OKClick(); }, "Kopf & Zahl");
    EXPECT_EQ(info->ApName->text(), "Kopf & Zahl");
    // text() returns the string with its ampersand however it is drawn, so the label's width is
    // checked as well: it must have room for every character.
    EXPECT_GE(info->ApName->width(), info->ApName->fontMetrics().horizontalAdvance("Kopf & Zahl"));
}

// Answers the caption menu once it is up: notes what it saw and chooses "Schließen".
void chooseCloseInMenu(TInfo& dialog, RevealFlags* animation, bool* shown) {
    // Must be called before the menu is opened, because opening it blocks and the timer then fires
    // in the menu's own loop. The results are written from there, so both pointers have to stay
    // valid until the showing is over.
    QTimer::singleShot(0, &dialog, [&dialog, animation, shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        *shown = menu == dialog.CaptionMenu;
        *animation = dialog.MenuAnimation;
        // With no menu up nothing closes the dialog, and the rescue timer of showAndRun ends the
        // test.
        if (!menu)
            return;
        menu->setActiveAction(dialog.CaptionClose);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// The order of the showings matters, because the menu's animation depends on what happened before
// in the same dialog. The bar's menu starts with right to left, the icon's menu adds top to
// bottom, and a bar menu after that has no animation left.
TEST_F(InfoDialog, TheCaptionIconAndTheBarsRightClickOpenTheCaptionMenu) {
    RevealFlags byBarBefore, byIcon, byBarAfter;
    bool shownByBarBefore = false, shownByIcon = false, shownByBarAfter = false;
    auto rightClickBar = [this] {
        // Simulated mouse clicks do not bring a context menu event with them, so one is built by
        // hand with both its local and its global position. sendEvent does not take ownership,
        // which is why it can live on the stack.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                info->Ani->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(info->Ani, &event);
    };
    showAndRun([&] {
        chooseCloseInMenu(*info, &byBarBefore, &shownByBarBefore);
        rightClickBar();
    });
    expectClosedForGood();
    showAndRun([&] {
        chooseCloseInMenu(*info, &byIcon, &shownByIcon);
        QTest::mouseClick(info->CaptionIcon, Qt::LeftButton);
    });
    expectClosedForGood();
    showAndRun([&] {
        chooseCloseInMenu(*info, &byBarAfter, &shownByBarAfter);
        rightClickBar();
    });
    expectClosedForGood();

    EXPECT_TRUE(shownByBarBefore && shownByIcon && shownByBarAfter);
    EXPECT_EQ(byBarBefore, RevealFlags(Reveal::RightToLeft));
    EXPECT_EQ(byIcon, Reveal::RightToLeft | Reveal::TopToBottom);
    EXPECT_EQ(byBarAfter, RevealFlags());
}

TEST_F(InfoDialog, TheLeftButtonDragsTheDialogByTheBarWhereNoWindowManagerMovesIt) {
    QPoint start, dragged, afterRelease, afterRightDrag;
    showAndRun([&] {
        start = info->pos();
        QTest::mousePress(info->Ani, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(info->Ani, QPoint(40, 30));
        dragged = info->pos();
        // The dialog has followed the pointer by (30, 20), so the screen point that was (40, 30)
        // on the bar is (10, 10) again.
        QTest::mouseRelease(info->Ani, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(info->Ani, QPoint(60, 20));
        afterRelease = info->pos();
        // The other button tried is the middle one; it must leave the dialog where it is.
        QTest::mousePress(info->Ani, Qt::MiddleButton, {}, QPoint(10, 10));
        QTest::mouseMove(info->Ani, QPoint(50, 15));
        QTest::mouseRelease(info->Ani, Qt::MiddleButton, {}, QPoint(50, 15));
        afterRightDrag = info->pos();
        info->OKClick();
    });
    EXPECT_EQ(dragged - start, QPoint(30, 20));
    EXPECT_EQ(afterRelease, dragged);
    EXPECT_EQ(afterRightDrag, dragged);
}

TEST(InfoDialogText, TheMarqueeNamesTheProgramYearAndMaker) {
    const QString blanks(13, u' ');
    EXPECT_EQ(MarqueeTextFor("Tarnello", "2001"),
              "Tarnello" + blanks + QChar(0x2013) + blanks + "© 2001 Anselm Quast");
    // 27 is 13 blanks, the dash and 13 more blanks. With an empty year the spaces on either side
    // of it remain, so two stand next to each other.
    EXPECT_EQ(MarqueeTextFor("", "").size(), 27 + QString("©  Anselm Quast").size());
}

TEST(InfoDialogPlace, CentresByHalvingRoundedTowardZero) {
    // The expected values come from halving screen and window separately: 1024 / 2 - 457 / 2 is
    // 512 - 228 = 284, while half of the difference, 567 / 2, would give 283. The screen's own
    // origin is added on top, as in 1280 + 960 - 277 = 1963.
    const struct {
        QRect screen;
        QSize window;
        QPoint expected;
    } cases[] = {
        {{0, 0, 1280, 1024}, {554, 457}, {363, 284}},
        {{0, 0, 1279, 1023}, {554, 457}, {362, 283}},
        // A screen smaller than the dialog puts its top-left corner off the screen.
        {{0, 0, 500, 401}, {554, 457}, {-27, -28}},
        {{1280, 0, 1920, 1080}, {554, 457}, {1963, 312}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredPosition(c.screen, c.window), c.expected) << c.screen.width();
}

} // namespace
