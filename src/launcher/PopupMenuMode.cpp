#include "launcher/PopupMenuMode.h"

#include "launcher/AutoHotkeys.h"

#include <QAction>
#include <QMenu>

namespace {
const QString Separator = QStringLiteral("-");
}

void buildPopupItems(QMenu& menu, const QStringList& sortedKeys,
                     const std::function<void(QAction*)>& menuCall) {
    QStringList names;
    QStringList captions = sortedKeys;
    names.reserve(sortedKeys.size() + 2);
    for (qsizetype i = 1; i <= sortedKeys.size(); ++i)
        names.append(QStringLiteral("MenuItem") + QString::number(i));
    names << QStringLiteral("Line") << QStringLiteral("CancelItem");
    captions << Separator << QStringLiteral("Abbrechen");

    const QStringList shown = assignAccelerators(captions);
    const QList<bool> visible = visibleAfterLineReduction(shown);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool separator = shown[i] == Separator;
        // A separator's text would be drawn beside its line.
        auto* action = new QAction(separator ? QString() : menuItemText(shown[i]), &menu);
        action->setObjectName(names[i]);
        action->setData(shown[i]);
        // Only what differs from a new action is set: each change notifies the menu, and
        // a long list pays for every notification before the menu can show.
        if (separator)
            action->setSeparator(true);
        if (!visible[i])
            action->setVisible(false);
        menu.addAction(action);
    }
    // One connection for all items rather than one each, which cost a long list as much
    // as making its items. The choice is handled after the menu has closed, when pending
    // events are processed, so the launch never runs inside the menu's own loop.
    QObject::connect(
        &menu, &QMenu::triggered, &menu,
        [menuCall](QAction* item) {
            if (!item->isSeparator())
                menuCall(item);
        },
        Qt::QueuedConnection);
}
