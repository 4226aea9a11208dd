#include "launcher/AnnounceMenu.h"

#include "platform/AssistiveTechnology.h"

#include <QAbstractEventDispatcher>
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

// Asking whether an assistive technology runs makes Qt's bridge to the accessibility bus,
// which Qt otherwise makes only once the menu is on the screen: asked before, it would hold
// the menu back for everyone. So it is asked once the menu's first frame has gone out, which
// Qt sends as its event loop sets out to wait; a focus event then comes from a menu that
// is on the screen.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QMenu& menu, QString name)
        : QObject(&menu), m_menu(menu), m_name(std::move(name)) {
        menu.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_menu && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_menu.removeEventFilter(this);
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    this, &AfterFirstFrame::frameSent, Qt::SingleShotConnection);
        }
        return false;
    }

private:
    void frameSent() {
        QTimer::singleShot(0, &m_menu, [menu = QPointer<QMenu>(&m_menu), name = m_name] {
            whenAssistiveTechnologyRuns(menu, [menu, name] {
                if (!menu)
                    return;
                menu->setAccessibleName(name);
                focusFirstEntry(*menu);
            });
        });
        deleteLater();
    }

    QMenu& m_menu;
    QString m_name;
    bool m_painted = false;
};

} // namespace

void announceMenu(QMenu& menu, const QString& name) {
    new AfterFirstFrame(menu, name);
}
