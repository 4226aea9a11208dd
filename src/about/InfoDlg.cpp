#include "about/InfoDlg.h"

#include "about/BusyWait.h"
#include "about/FormDecoration.h"
#include "about/FormatByteSize.h"
#include "about/Maker.h"
#include "about/Marquee.h"
#include "about/MarqueeBackground.h"
#include "about/RandomColor.h"
#include "about/VideoBackdrop.h"
#include "controls/FlatButton.h"
#include "controls/Gauge.h"
#include "controls/QuendelLabel.h"
#include "controls/TransparentPicture.h"
#include "platform/AccessibleForm.h"
#include "platform/Application.h"
#include "platform/CycleCounter.h"
#include "platform/DialogOwner.h"
#include "platform/MemoryInfo.h"
#include "platform/ShellOpen.h"
#include "platform/WindowMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

// The constructor enters the dialog here and the destructor takes it out again. ShowInfo does
// nothing while this is null.
TInfo* Info = nullptr;

// ShowInfo writes the text before the dialog appears; the marquee reads it once, when its handler
// begins.
QString MarqueeText;
// Ends the loop in aniTimerTimer. It stays set after a showing until the next marquee clears it.
bool StopMarquee = false;
// True from the marquee's setup until FormClose. Outside that span AniPaint draws nothing.
bool MarqueeReady = false;
// 0 means not measured yet. The value outlives a showing, so later ones start without the
// measurement.
qint32 DelayLoops = 0;
// Drawn afresh in each FormShow and shared by the gauge, the background's fade and the slanted
// names.
QColor AccentColor;

namespace {

const QColor LinkColor = Qt::yellow;
const QColor PressedLinkColor = Qt::red;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The faces the layout names, each followed by its metric twin on systems without it.
QFont typeface(const char* face, int pixelSize, bool bold = false) {
    static const QHash<QString, QString> twins{
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}};
    const QString family = QLatin1String(face);
    QFont result;
    result.setFamilies({family, twins.value(family)});
    // Sizes are in pixels, not points, because the layout has fixed pixel positions and must not
    // shift with the screen's resolution.
    result.setPixelSize(pixelSize);
    result.setBold(bold);
    return result;
}

// Changes a copy of the widget's palette, which keeps its other colours as they are. WindowText is
// the role a label draws its text in.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A transparent label whose text is taken as it is: no markup, no accelerator marks.
template <class Label = QLabel>
Label* label(QWidget* parent, const char* name, QPoint place, const QFont& face) {
    auto* result = named(new Label(parent), name);
    result->setTextFormat(Qt::PlainText);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result->setFont(face);
    result->move(place);
    return result;
}

// A label that sizes itself to its text takes the new size with every caption.
void setAutoSizeCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
}

QLabel* image(QWidget* parent, const char* name, QRect geometry) {
    auto* result = named(new QLabel(parent), name);
    result->setGeometry(geometry);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return result;
}

// A raised frame; it only draws and lets every click through to the dialog.
QFrame* bevel(QWidget* parent, const char* name, QRect geometry) {
    auto* result = named(new QFrame(parent), name);
    result->setGeometry(geometry);
    result->setFrameStyle(QFrame::Panel | QFrame::Raised);
    result->setLineWidth(1);
    // Without a palette of its own the frame would inherit the dialog's black one, and the light
    // and dark edges that make it look raised come from the palette.
    result->setPalette(QGuiApplication::palette());
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    return result;
}

} // namespace

TInfo::TInfo(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Info"));
    Info = this;
    createComponents();
    Application::guarded([this] { FormCreate(); });
}

TInfo::~TInfo() {
    if (m_loop)
        m_loop->quit();
    // Leaves the pointer alone if a dialog created later has already taken its place.
    if (Info == this)
        Info = nullptr;
}

void TInfo::createComponents() {
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(554, 457);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(typeface("Arial", 24));

    Bevel2 = bevel(this, "Bevel2", QRect(1, 1, 552, 455));
    Bevel1 = bevel(this, "Bevel1", QRect(0, 0, 554, 457));
    Video = image(this, "Video", QRect(2, 29, 559, 145));
    Sym = image(this, "Sym", QRect(58, 194, 247, 72));
    Sym->setPixmap(
        QPixmap::fromImage(TransparentPicture(QImage(QStringLiteral(":/pictures/logo.png")))));

    Label1 = label(this, "Label1", QPoint(162, 282), font());
    Label1->setText(QStringLiteral("wird entwickelt von"));
    Label1->resize(202, 27);
    ApIcon = image(this, "ApIcon", QRect(18, 322, 33, 33));
    ApName = label(this, "ApName", QPoint(66, 326), typeface("Times New Roman", 19));
    ApAge = label(this, "ApAge", QPoint(66, 360), typeface("Times New Roman", 19));

    QFont linkFont = typeface("Arial", 24);
    linkFont.setUnderline(true);
    EMail = label<TQuendelLabel>(this, "EMail", QPoint(370, 282), linkFont);
    setTextColor(EMail, LinkColor);
    EMail->setCursor(Qt::PointingHandCursor);

    RAMTotal = label(this, "RAMTotal", QPoint(344, 220), typeface("Arial", 13, true));
    RAMFree = label(this, "RAMFree", QPoint(344, 236), typeface("Arial", 13, true));
    RAM = named(new TGauge(this), "RAM");
    RAM->setGeometry(344, 197, 121, 24);
    Label2 = label(this, "Label2", QPoint(344, 178), typeface("Arial", 16, true));
    Label2->setText(QStringLiteral("RAM-Info"));
    Label2->resize(70, 19);

    Ani = named(new QWidget(this), "Ani");
    Ani->setGeometry(34, 2, 529, 27);
    Ani->installEventFilter(this);
    CaptionIcon = image(this, "CaptionIcon", QRect(2, 2, 32, 32));
    CaptionIcon->installEventFilter(this);

    linkFont.setPixelSize(13);
    Web = label<TQuendelLabel>(this, "Web", QPoint(380, 434), linkFont);
    setTextColor(Web, LinkColor);
    Web->setCursor(Qt::PointingHandCursor);
    Web->setToolTip(QLatin1String(Maker::WebHost));
    setAutoSizeCaption(Web, QLatin1String(Maker::WebHost));
    // The host name grows to the left: its right edge stays where the layout puts it.
    Web->move(545 - Web->width(), 434);

    OK = named(new TFlatButton(this), "OK");
    OK->setGeometry(213, 392, 129, 49);
    OK->setText(QStringLiteral("OK"));
    OK->setGlyph(QImage(QStringLiteral(":/glyphs/ok.png")));

    invChange = named(new QTimer(this), "invChange");
    invChange->setInterval(1000);
    aniTimer = named(new QTimer(this), "aniTimer");
    aniTimer->setInterval(10);

    CaptionMenu = named(new QMenu(this), "CaptionMenu");
    CaptionClose = CaptionMenu->addAction(QStringLiteral("&Schließen"));
    CaptionClose->setObjectName(QStringLiteral("CaptionClose"));
    CaptionMenu->setDefaultAction(CaptionClose);
    CaptionMenu->installEventFilter(this);

    using Application::handler;
    connect(invChange, &QTimer::timeout, this, handler([this] { invChangeTimer(); }));
    connect(aniTimer, &QTimer::timeout, this, handler([this] { aniTimerTimer(); }));
    connect(OK, &QAbstractButton::clicked, this, handler([this] { OKClick(); }));
    connect(CaptionClose, &QAction::triggered, this, handler([this] { OKClick(); }));
    connect(EMail, &TQuendelLabel::OnClick, this, handler([this] { EMailClick(); }));
    connect(Web, &TQuendelLabel::OnClick, this, handler([this] { WebClick(); }));
    connect(EMail, &TQuendelLabel::OnMouseEnter, this,
            [this](QObject* sender) { Application::guarded([&] { EMailMouseEnter(sender); }); });
    connect(EMail, &TQuendelLabel::OnMouseLeave, this,
            [this](QObject* sender) { Application::guarded([&] { EMailMouseLeave(sender); }); });
    for (TQuendelLabel* link : {EMail, Web}) {
        connect(link, &TQuendelLabel::OnMouseDown, this,
                [this](QObject* sender, Qt::MouseButton button) {
                    Application::guarded([&] { EMailMouseDown(sender, button); });
                });
        connect(link, &TQuendelLabel::OnMouseUp, this,
                [this](QObject* sender, Qt::MouseButton button) {
                    Application::guarded([&] { EMailMouseUp(sender, button); });
                });
    }
    // Read as the dialog opens: nothing in it takes the focus but the button, and a screen
    // reader would say only "OK". The figures are those of the moment it asks.
    setAccessibleForm(this, QAccessible::Dialog, [this] {
        QStringList texts{ApName->text() + u' ' + ApAge->text(),
                          Label1->text() + u' ' + EMail->text(),
                          Label2->text(),
                          RAMTotal->text(),
                          RAMFree->text(),
                          Web->text()};
        texts.removeAll(QStringLiteral(" "));
        texts.removeAll(QString());
        return texts.join(QStringLiteral(". "));
    });
}

void TInfo::FormCreate() {
    Application::processMessages();
    // The window manager's close (its menu, Alt+F4) is greyed where the system menu allows
    // and refused in closeEvent: the dialog closes only through its own ways, each of which
    // stops the marquee first.
    Video->setPixmap(QPixmap::fromImage(
        PaintVideoBackdrop(QImage(QStringLiteral(":/pictures/logo.png")),
                           RandomBackdropLayout(*QRandomGenerator::global()), Video->size())));
    // The link's caption is the name, so the address itself can be seen only in the tooltip.
    EMail->setToolTip(QLatin1String(Maker::EMail));
    setAutoSizeCaption(EMail, QLatin1String(Maker::Name));
}

// Blocks until the dialog is closed. A call made while the loop is already running returns at
// once, so showings never nest.
void TInfo::ShowModal() {
    if (m_loop)
        return;
    // Must be cleared before FormShow, because a deactivation during the appearance may already
    // set it, and that request has to survive until the test below.
    m_closeRequested = false;
    setWindowModality(Qt::ApplicationModal);
    Application::guarded([this] { FormShow(); });
    // A close asked for while the dialog was appearing is carried out without waiting, and
    // a dialog that failed to appear must not leave the program in an invisible modal loop.
    if (!m_closeRequested && isVisible()) {
        QEventLoop loop;
        // Points to a local object, so it is set only while exec runs. requestClose takes null to
        // mean that there is no loop to end.
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    // The dialog can be closed within the 200 ms of its growth, and the animation must not go on
    // working on a hidden window.
    if (m_growth)
        m_growth->stop();
    // Also reached when the loop was skipped: FormShow may have started the timers and connected
    // the deactivation by then.
    Application::guarded([this] { FormClose(); });
    // closeEvent accepts a close only while this is set, so one that arrives during hide() passes
    // and one from the window manager is refused.
    m_closingNow = true;
    hide();
    m_closingNow = false;
    m_closeRequested = false;
}

void TInfo::FormShow() {
    WindowMenu::disableClose(this);
    // Calibrated once per run: the measurement blocks for half a second.
    if (DelayLoops == 0)
        DelayLoops = DelayLoopsFor(MeasureCpuMHz());
    invChange->start();
    aniTimer->start();
    const MemoryInfo memory = GetMemoryInfo();
    RAMTotal->setText(QStringLiteral("Gesamt: ") + FormatByteSize(memory.total, 1, false));
    RAMTotal->adjustSize();
    // The gauge becomes as wide as the text of the total, so this has to follow adjustSize.
    RAM->resize(RAMTotal->width(), RAM->height());
    // The scale is set before showFreeMemory enters a progress that is measured against it.
    RAM->setMaxValue(qint64(memory.total));
    showFreeMemory(memory);
    AccentColor = RandomLightColor(*QRandomGenerator::global());
    RAM->setForeColor(AccentColor);

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        move(CentredPosition(screen->geometry(), frameGeometry().size()));

    // Drops a connection left from an earlier showing, so that a deactivation is never reported
    // twice. FormClose cuts it as well, and a hidden dialog does not react to the program losing
    // focus.
    QObject::disconnect(m_deactivation);
    m_deactivation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                             &TInfo::applicationStateChanged);
    raise();
    OK->setFocus();
    m_growth = AnimateWindow(this, 200, Reveal::Center);
    // The window handle is watched besides the widgets because its input tells eventFilter that a
    // system move has ended. Removing the filter first keeps it single when the handle is the same
    // as in the last showing.
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    // Once grown, the whole dialog is painted afresh, the button's see-through face last.
    connect(m_growth, &QVariantAnimation::finished, this, [this] {
        repaint();
        OK->repaint();
    });
    // A window that is not mapped yet cannot be raised on every platform: once more now.
    raise();
    activateWindow();
}

void TInfo::FormClose() {
    StopMarquee = true;
    // Cleared before the marquee is released, so that a later paint of the strip does not draw
    // from it.
    MarqueeReady = false;
    aniTimer->stop();
    m_marquee.release();
    invChange->stop();
    QObject::disconnect(m_deactivation);
    m_deactivation = {};
    // A drag or system move cut short by the close must not carry over into the next showing.
    m_dragging = false;
    m_systemMove = false;
}

// Losing the active state closes the dialog, except during a move by the window manager, which can
// take the focus away for its duration. Becoming active again ends that exception.
void TInfo::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        m_systemMove = false;
        return;
    }
    if (!m_systemMove)
        Application::guarded([this] { FormDeactivate(); });
}

// Only asks for the end; ShowModal hides the dialog and clears up once its loop has returned.
// Repeated calls do no harm. If the loop has not started yet, the flag alone makes ShowModal skip
// it.
void TInfo::requestClose() {
    StopMarquee = true;
    // A first tick still due would clear the stop again and run the marquee on inside the
    // ended dialog, which then never closes: on a busy machine it often comes in the same
    // pass as the close.
    aniTimer->stop();
    m_closeRequested = true;
    // The loop returns once the handler running now (the marquee's, at most) has returned.
    if (m_loop)
        m_loop->quit();
}

void TInfo::OKClick() {
    requestClose();
}

void TInfo::FormDeactivate() {
    requestClose();
}

// The program opened here may take the focus and so trigger FormDeactivate too. Both ways end in
// requestClose, which can be called twice.
void TInfo::EMailClick() {
    ShellOpen(QStringLiteral("mailto:") + QLatin1String(Maker::EMail), {}, QString(), QString());
    OKClick();
}

void TInfo::WebClick() {
    ShellOpen(QStringLiteral("http://") + QLatin1String(Maker::WebHost), {}, QString(), QString());
    OKClick();
}

void TInfo::showFreeMemory(const MemoryInfo& memory) {
    RAMFree->setText(QStringLiteral("Frei: ") + FormatByteSize(memory.available, 1, false));
    RAMFree->adjustSize();
    // The text names the free memory but the gauge shows the used part: with 16 GB in total and 10
    // GB available it stands at 6 of 16.
    RAM->setProgress(qint64(memory.total - memory.available));
}

void TInfo::invChangeTimer() {
    showFreeMemory(GetMemoryInfo());
}

// The marquee runs inside this handler until the dialog closes, serving the event queue
// between frames; the calibrated busy wait sets its speed.
void TInfo::aniTimerTimer() {
    // This handler does not return while the marquee runs, and processEvents below would enter it
    // again on the next tick if the timer went on.
    aniTimer->stop();
    // Still set from the last FormClose; without this the loop would end before its first frame.
    StopMarquee = false;
    m_marquee.setup(MarqueeFont(), MarqueeText, Ani->size(), MarqueePicture());
    // Set only after setup, and before the update whose paint event asks for it.
    MarqueeReady = true;
    Ani->update();
    while (!StopMarquee) {
        BusyWait(DelayLoops);
        // Clicks, the memory timer and repaints are served here during the marquee. A close
        // arrives here too: requestClose sets StopMarquee and returns into this loop.
        QCoreApplication::processEvents();
        // A close handled just now has ended the dialog's loop: no frame after it.
        if (StopMarquee)
            break;
        // Each step yields the frame's new left edge, and only the strip under that frame is
        // repainted.
        const int x = m_marquee.step();
        // repaint draws at once; update would leave the frame to the next pass of the event queue.
        Ani->repaint(QRect(x, 0, m_marquee.frame().width(), Ani->height()));
    }
}

namespace {
// The link's face is plain but for the underline.
void setUnderlined(QWidget* link, bool underlined) {
    QFont face = link->font();
    face.setBold(false);
    face.setItalic(false);
    face.setStrikeOut(false);
    face.setUnderline(underlined);
    link->setFont(face);
}
} // namespace

void TInfo::EMailMouseEnter(QObject*) {
    setUnderlined(EMail, true);
}

void TInfo::EMailMouseLeave(QObject*) {
    setUnderlined(EMail, false);
}

void TInfo::EMailMouseDown(QObject* sender, Qt::MouseButton) {
    if (auto* link = qobject_cast<QWidget*>(sender))
        setTextColor(link, PressedLinkColor);
}

void TInfo::EMailMouseUp(QObject* sender, Qt::MouseButton) {
    if (auto* link = qobject_cast<QWidget*>(sender))
        setTextColor(link, LinkColor);
}

void TInfo::AniPaint(QPainter& canvas) {
    if (MarqueeReady)
        m_marquee.paint(canvas);
}

void TInfo::FormPaint(QPainter& canvas) {
    // The picture is kept between paints to save the allocation, but its content is painted anew
    // each time because the accent changes with every showing.
    if (m_formBackground.size() != size())
        m_formBackground = QImage(size(), QImage::Format_RGB32);
    // The fade starts right below the video picture: 29 + 145 = 174, which leaves 457 - 174 = 283
    // steps down to the bottom edge.
    PaintFormBackground(m_formBackground, AccentColor, Qt::black, Video->y() + Video->height());
    canvas.drawImage(0, 0, m_formBackground);
    // PaintAngledNames takes face and height from the canvas, so the font must be set before it.
    canvas.setFont(font());
    PaintAngledNames(canvas, ApName->text(), AccentColor, OK->geometry());
}

void TInfo::AniMouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWindow* handle = windowHandle();
    // Leaves the move to the window system where it can do it; on Wayland a program cannot place
    // its own window. Otherwise the dialog follows the mouse itself through m_dragging.
    if (handle && handle->startSystemMove()) {
        m_systemMove = true;
        return;
    }
    m_dragging = true;
    // The distance from the dialog's corner to the mouse, kept during the drag. With the corner at
    // (300, 200) and a press at (350, 210) it is (50, 10); moving the mouse to (400, 260) then
    // puts the corner at (350, 250).
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TInfo::CaptionIconClick() {
    const QPoint at = QCursor::pos();
    // The menu's Show event reads this while exec is running, so it is set before and reset after.
    // The context menu of the strip calls popupCaptionMenu directly and therefore opens without
    // animation.
    MenuAnimation = Reveal::RightToLeft | Reveal::TopToBottom;
    popupCaptionMenu(at);
    MenuAnimation = {};
}

void TInfo::popupCaptionMenu(QPoint globalPos) {
    CaptionMenu->exec(globalPos);
}

// True means the event is used up and the widget does not see it; what is not handled here goes on
// to the base class.
bool TInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        // Input reaching the dialog again means the window manager's move is over.
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
            type == QEvent::KeyPress)
            m_systemMove = false;
        // The window's events are only observed and must go on, or the dialog would get no input.
        return false;
    }
    if (watched == Ani) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter canvas(Ani);
            Application::guarded([&] { AniPaint(canvas); });
            // Keeps the widget's own paint handling from running after the marquee's.
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            Application::guarded([&] { AniMouseDown(mouse); });
            return true;
        }
        case QEvent::MouseMove:
            // Set only when the system move was not available; other mouse moves over the strip
            // fall through.
            if (m_dragging) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Releasing another button during the drag does not end it.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_dragging = false;
            break;
        case QEvent::ContextMenu: {
            const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
            Application::guarded([&] { popupCaptionMenu(at); });
            return true;
        }
        default:
            break;
        }
    } else if (watched == CaptionIcon) {
        // An image reports a click: a left button pressed and released on it.
        if (event->type() == QEvent::MouseButtonPress) {
            // Pressing another button clears the mark, so the left release that follows is no
            // click.
            m_iconPressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Letting go outside the icon cancels the click, as with a button.
            const bool click = m_iconPressed && mouse->button() == Qt::LeftButton &&
                               CaptionIcon->rect().contains(mouse->position().toPoint());
            m_iconPressed = false;
            if (click)
                Application::guarded([this] { CaptionIconClick(); });
            return true;
        }
    } else if (watched == CaptionMenu && event->type() == QEvent::Show) {
        // Zero is the resting value outside CaptionIconClick and leaves the menu to appear in the
        // ordinary way.
        if (MenuAnimation.toInt() != 0)
            AnimateWindow(CaptionMenu, 150, MenuAnimation);
    }
    return QWidget::eventFilter(watched, event);
}

void TInfo::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Application::guarded([&] { FormPaint(canvas); });
}

void TInfo::closeEvent(QCloseEvent* event) {
    if (m_closingNow)
        event->accept();
    else
        event->ignore();
}

void ShowInfo(const QString& name, const QString& year, const QIcon& icon, QWidget* owner) {
    if (!Info)
        return;
    if (Info->isVisible()) {
        Info->raise();
        Info->activateWindow();
        return;
    }
    // Where the compositor places windows, the dialog opens over the window it came from
    // rather than wherever the compositor puts a window of its own; elsewhere FormShow
    // centres it on the screen.
    if (compositorPlacesWindows(QGuiApplication::platformName()))
        if (QWidget* over = dialogOwner(owner); over && over->window() != Info) {
            Info->winId();
            Info->windowHandle()->setTransientParent(over->window()->windowHandle());
        }
    Info->setWindowIcon(icon);
    setAutoSizeCaption(Info->ApName, name);
    setAutoSizeCaption(Info->ApAge, QStringLiteral("© ") + year);
    Info->ApIcon->setPixmap(icon.pixmap(32, 32));
    MarqueeText = MarqueeTextFor(name, year);
    Info->CaptionIcon->setPixmap(Info->windowIcon().pixmap(32, 32));
    Info->ShowModal();
}

QString MarqueeTextFor(const QString& name, const QString& year) {
    const QString blanks(13, u' ');
    return name + blanks + QChar(0x2013) + blanks + QStringLiteral("© ") + year + u' ' +
           QLatin1String(Maker::Name);
}

QPoint CentredPosition(const QRect& screen, QSize window) {
    // Each half is truncated on its own. On a 1920 x 1080 screen at (0, 0) a 554 x 457 window goes
    // to x = 960 - 277 = 683 and y = 540 - 228 = 312. A screen that begins at x = 1920 shifts this
    // to 2603.
    return QPoint(screen.left() + screen.width() / 2 - window.width() / 2,
                  screen.top() + screen.height() / 2 - window.height() / 2);
}
