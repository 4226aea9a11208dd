#pragma once

#include <QStringList>
#include <functional>

class QAction;
class QMenu;

// Fills `menu` with one item per key ("MenuItem1" …), the separator "Line" and the cancel
// item "CancelItem", rewrites the captions with automatic accelerators and hides the
// separators that would stand at an edge. Each item keeps its rewritten caption as its
// data; its text is that caption in the form Qt's menus show. Each item's choice calls `menuCall`
// with it.
void buildPopupItems(QMenu& menu, const QStringList& sortedKeys,
                     const std::function<void(QAction*)>& menuCall);
