#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;

// The editor's lists keep their items in the user's alphabetical order without regard to
// case. Changes made here raise no selection signal: only the user's own choices do.
namespace SortedListBox {

void fill(QListWidget& list, QStringList items);
void insert(QListWidget& list, const QString& item);
// Removes the selected item and leaves nothing selected.
void removeSelected(QListWidget& list);
std::optional<QString> selected(const QListWidget& list);
bool containsIgnoringCase(const QListWidget& list, const QString& item);

} // namespace SortedListBox
