#pragma once

#include "about/Marquee.h"
#include "platform/AnimateWindow.h"

#include <QColor>
#include <QIcon>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QTimer;
class QVariantAnimation;
class TFlatButton;
class TGauge;
struct MemoryInfo;
class TQuendelLabel;

// The about dialog: a borderless black window, created hidden at every normal start and
// shown modally by ShowInfo.
class TInfo : public QWidget {
    Q_OBJECT

public:
    explicit TInfo(QWidget* parent = nullptr);
    ~TInfo() override;

    // Components, named as in the layout (also their objectName), in painting order.
    QFrame* Bevel2;
    QFrame* Bevel1;
    QLabel* Video;
    QLabel* Sym;
    QLabel* Label1;
    QLabel* ApIcon;
    QLabel* ApName;
    QLabel* ApAge;
    TQuendelLabel* EMail;
    QLabel* RAMTotal;
    QLabel* RAMFree;
    TGauge* RAM;
    QLabel* Label2;
    QWidget* Ani; // the marquee bar
    QLabel* CaptionIcon;
    TQuendelLabel* Web;
    TFlatButton* OK;
    QTimer* invChange;
    QTimer* aniTimer;
    QMenu* CaptionMenu;
    QAction* CaptionClose;

    // How CaptionMenu unfolds the next time it pops up.
    RevealFlags MenuAnimation = Reveal::RightToLeft;

    // Shows the dialog and returns once it has closed again.
    void ShowModal();
    // Whether a close has been asked for and the modal loop has not carried it out yet.
    bool closing() const { return m_closeRequested; }

    void FormCreate();
    void FormClose();
    void EMailClick();
    void OKClick();
    void invChangeTimer();
    void FormShow();
    void EMailMouseEnter(QObject* sender);
    void EMailMouseLeave(QObject* sender);
    void aniTimerTimer();
    void EMailMouseDown(QObject* sender, Qt::MouseButton button);
    void EMailMouseUp(QObject* sender, Qt::MouseButton button);
    void AniPaint(QPainter& canvas);
    void AniMouseDown(QMouseEvent* event);
    void CaptionIconClick();
    void FormPaint(QPainter& canvas);
    void FormDeactivate();
    void WebClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createComponents();
    void requestClose();
    void popupCaptionMenu(QPoint globalPos);
    void applicationStateChanged(Qt::ApplicationState state);
    void showFreeMemory(const MemoryInfo& memory);

    MarqueeAnimator m_marquee;
    QImage m_formBackground;

    QEventLoop* m_loop = nullptr;
    bool m_closeRequested = false;
    bool m_closingNow = false;
    QMetaObject::Connection m_deactivation;
    QPointer<QVariantAnimation> m_growth;
    // While the window manager moves the dialog it holds the keyboard, and the toolkit
    // reports that as the application losing activation: no reason to close.
    bool m_systemMove = false;
    // A drag of our own by the marquee bar, where the window manager moves nothing.
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_iconPressed = false;
};

// The one about dialog of the run, while it exists.
extern TInfo* Info;

// The dialog's state, shared with its marquee, gauge and painting.
extern QString MarqueeText;
extern bool StopMarquee;
extern bool MarqueeReady;
extern qint32 DelayLoops;
extern QColor AccentColor;

// Fills the about dialog with the program's name, year and icon and shows it modally. If
// it is open already, it only comes to the front. `owner` is the window it is asked from.
void ShowInfo(const QString& name, const QString& year, const QIcon& icon,
              QWidget* owner = nullptr);

// The marquee's text for a program name and year, with the maker's name at its end.
QString MarqueeTextFor(const QString& name, const QString& year);

// Where a window of outer size `window` stands to be centred on `screen`: half the
// screen's size less half the window's, each half rounded toward zero.
QPoint CentredPosition(const QRect& screen, QSize window);
