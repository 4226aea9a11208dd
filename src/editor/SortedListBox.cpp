/*
 * Keeps list widgets in collation order: insert looks for its row in the order already present, so
 * it expects a sorted list. Each change runs under a QSignalBlocker that lasts until the function
 * returns.
 */
#include "editor/SortedListBox.h"

#include "launcher/KeySort.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace SortedListBox {

void fill(QListWidget& list, QStringList items) {
    const QSignalBlocker blocker(list);
    sortKeys(items);
    list.clear();
    list.addItems(items);
    list.setCurrentRow(-1);
}

void insert(QListWidget& list, const QString& item) {
    const QSignalBlocker blocker(list);
    const QCollator collator = keyCollator();
    int row = 0;
    // Equal keys are passed over, so a new item lands behind its equals: b inserted into a, b, c
    // gets row 2.
    while (row < list.count() && collator.compare(list.item(row)->text(), item) <= 0)
        ++row;
    list.insertItem(row, item);
}

void removeSelected(QListWidget& list) {
    const QSignalBlocker blocker(list);
    const auto items = list.selectedItems();
    // takeItem gives up ownership, hence the delete; the row is looked up afresh because each
    // removal shifts later ones.
    for (QListWidgetItem* item : items)
        delete list.takeItem(list.row(item));
    list.clearSelection();
    list.setCurrentRow(-1);
}

std::optional<QString> selected(const QListWidget& list) {
    const auto items = list.selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return items.front()->text();
}

bool containsIgnoringCase(const QListWidget& list, const QString& item) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().compare(item, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace SortedListBox
