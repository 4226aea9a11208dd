#pragma once

#include <QCollator>
#include <QStringList>
#include <functional>

// Orders two keys: negative, zero or positive like strcmp.
using KeyCompare = std::function<int(const QString&, const QString&)>;

// The user's locale, letter case ignored: the order in which the menu lists its entries.
QCollator keyCollator();

// Sorts the keys in place, ascending, with an unstable quicksort: keys that compare equal
// (the same key in two letter cases) end up in whatever order the partitioning leaves.
void sortKeys(QStringList& keys);
void sortKeys(QStringList& keys, const QCollator& collator);
void sortKeys(QStringList& keys, const KeyCompare& compare);
