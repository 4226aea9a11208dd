#include "launcher/AnnounceMenu.h"

#include "platform/AssistiveTechnology.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// The first entry that can be chosen, unless the user has moved to another already.
void focusFirstEntry(QMenu& menu) {
    if (!menu.isVisible() || menu.activeAction())
        return;
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions)
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            menu.setActiveAction(action);
            return;
        }
}

// The focus event counts only once the menu is on the screen: before, nothing on the bus has
// seen the menu it comes from.
class FocusFirstWhenShown : public QObject {
public:
    explicit FocusFirstWhenShown(QMenu& menu) : QObject(&menu), m_menu(menu) {
        menu.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_menu && event->type() == QEvent::Show)
            QTimer::singleShot(0, &m_menu, [menu = &m_menu] { focusFirstEntry(*menu); });
        return false;
    }

private:
    QMenu& m_menu;
};

} // namespace

void announceMenu(QMenu& menu, const QString& name) {
    whenAssistiveTechnologyRuns(&menu, [menu = QPointer<QMenu>(&menu), name] {
        if (!menu)
            return;
        menu->setAccessibleName(name);
        new FocusFirstWhenShown(*menu);
        focusFirstEntry(*menu);
    });
}
