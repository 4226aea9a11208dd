#include "launcher/KeySort.h"

#include <QLocale>

namespace {

void quickSort(QStringList& keys, qsizetype left, qsizetype right, const KeyCompare& compare) {
    qsizetype i = 0;
    do {
        i = left;
        qsizetype j = right;
        // The pivot is held by position; when an exchange moves its key, the position moves
        // along, so every comparison of this partition is against the same key.
        qsizetype pivot = (left + right) / 2;
        do {
            // The bounds only matter for a comparison that is not a consistent order; with
            // one, the pivot itself stops both scans inside the range.
            while (i < right && compare(keys.at(i), keys.at(pivot)) < 0)
                ++i;
            while (j > left && compare(keys.at(j), keys.at(pivot)) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    keys.swapItemsAt(i, j);
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            quickSort(keys, left, j, compare);
        left = i;
    } while (i < right);
}

} // namespace

QCollator keyCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void sortKeys(QStringList& keys) {
    sortKeys(keys, keyCollator());
}

void sortKeys(QStringList& keys, const QCollator& collator) {
    sortKeys(keys,
             [&collator](const QString& a, const QString& b) { return collator.compare(a, b); });
}

void sortKeys(QStringList& keys, const KeyCompare& compare) {
    if (keys.size() < 2)
        return;
    quickSort(keys, 0, keys.size() - 1, compare);
}
