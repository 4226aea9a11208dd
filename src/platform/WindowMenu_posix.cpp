#include "platform/WindowMenu.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QShortcut>

namespace {

// A right click on the window's free area or on a label opens the menu. The lists and the
// buttons pass their right clicks on to the window, but a click on them means them, not
// the window.
class FaceRightClick : public QObject {
public:
    FaceRightClick(QWidget* window, QMenu* menu) : QObject(menu), m_window(window), m_menu(menu) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::ContextMenu)
            return false;
        const auto* click = static_cast<QContextMenuEvent*>(event);
        const QWidget* under = m_window->childAt(click->pos());
        if (click->reason() == QContextMenuEvent::Mouse && under &&
            !qobject_cast<const QLabel*>(under))
            return false;
        m_menu->exec(click->globalPos());
        return true;
    }

private:
    QWidget* m_window;
    QMenu* m_menu;
};

} // namespace

void WindowMenu::appendNative(int, const QString&) {}

void WindowMenu::installNative() {
    m_window->installEventFilter(new FaceRightClick(m_window, this));
    // Most window managers take Alt+Space for their own menu; Shift+F10, like the Menu key
    // (a keyboard context menu on the window), reaches the program everywhere.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* key = new QShortcut(keys, m_window);
        connect(key, &QShortcut::activated, this,
                [this] { exec(m_window->mapToGlobal(QPoint(0, 0))); });
    }
}

bool WindowMenu::handleNativeEvent(const QByteArray&, void*, qintptr*) {
    return false;
}

void WindowMenu::disableClose(QWidget*) {}
