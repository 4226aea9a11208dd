/*
 * Checks an in-place sort of string keys that takes a collator, a comparison function or neither.
 * Tables fix the linguistic order, a separate test pins where keys that compare equal end up, and
 * random lists check order and completeness together. Most tests pass a German collator, so that
 * their results do not hang on the user's locale.
 */
#include "launcher/KeySort.h"

#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QCollator germanCollator() {
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

struct SortCase {
    const char* name;
    QStringList keys;
    QStringList sorted;
};

void PrintTo(const SortCase& row, std::ostream* out) {
    *out << row.name;
}

class KeySortTable : public testing::TestWithParam<SortCase> {};

TEST_P(KeySortTable, SortsAscendingIgnoringCase) {
    // A copy, because the parameter is const and the sort works in place.
    QStringList keys = GetParam().keys;
    sortKeys(keys, germanCollator());
    EXPECT_EQ(keys, GetParam().sorted);
}

// The key 10 comes before 2 because digits are compared character by character, not by numeric
// value.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySortTable,
    testing::Values(
        SortCase{"Mixed", {"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}},
        SortCase{"Empty", {}, {}}, SortCase{"Single", {"Zeta"}, {"Zeta"}},
        SortCase{"Two", {"b", "a"}, {"a", "b"}},
        SortCase{"AlreadySorted", {"a", "B", "c", "D", "e"}, {"a", "B", "c", "D", "e"}},
        SortCase{"Reversed", {"Fünf", "e", "D", "c", "B", "a"}, {"a", "B", "c", "D", "e", "Fünf"}},
        // Linguistic order: the umlaut sorts beside its base letter, not after "z".
        SortCase{
            "Umlaut", {"Zebra", "Äpfel", "Birne", "apfel"}, {"apfel", "Äpfel", "Birne", "Zebra"}},
        SortCase{"Digits", {"b", "2", "A", "10"}, {"10", "2", "A", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeySort, DefaultCollatorIgnoresCaseInTheUsersLocale) {
    QStringList keys{"beta", "Alpha", "gamma", "ALPHA2"};
    sortKeys(keys);
    EXPECT_EQ(keys, (QStringList{"Alpha", "ALPHA2", "beta", "gamma"}));
}

// Keys equal but for case are left where the partitioning puts them; these orders follow
// from the exchanges of the procedure (middle pivot, tracked when it moves).
TEST(KeySort, EqualKeysEndInThePartitioningsOrder) {
    const QCollator collator = germanCollator();
    QStringList two{"b", "B"};
    sortKeys(two, collator);
    EXPECT_EQ(two, (QStringList{"B", "b"}));

    // All three compare equal once trimmed, yet the outer two change places: equal keys are
    // exchanged, not skipped.
    QStringList three{"x", "X", "x "};
    sortKeys(three, [](const QString& a, const QString& b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive);
    });
    EXPECT_EQ(three, (QStringList{"x ", "X", "x"}));

    // Exchanging from both ends first gives ab, AB, Ab, aB; then each half is partitioned and its
    // two keys swap.
    QStringList four{"aB", "Ab", "AB", "ab"};
    sortKeys(four, collator);
    EXPECT_EQ(four, (QStringList{"AB", "ab", "aB", "Ab"}));

    // With a as pivot, B and A are exchanged first, giving A, a, b, B; the remaining pair b, B
    // then swaps as well.
    QStringList mixed{"B", "a", "b", "A"};
    sortKeys(mixed, collator);
    EXPECT_EQ(mixed, (QStringList{"A", "a", "B", "b"}));
}

TEST(KeySort, ManyKeysComeOutOrderedAndComplete) {
    const QCollator collator = germanCollator();
    // The fixed seed makes each run sort the same lists, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const QString letters = QStringLiteral("aAbBcCäÄöÖzZ 1-");
    for (int round = 0; round < 20; ++round) {
        QStringList keys;
        const int count = random.bounded(2, 300);
        for (int i = 0; i < count; ++i) {
            QString key;
            // Short keys from a small pool give many equal and case-equal keys.
            for (int n = random.bounded(1, 4); n > 0; --n)
                key.append(letters[random.bounded(letters.size())]);
            keys.append(key);
        }
        QStringList sorted = keys;
        sortKeys(sorted, collator);
        for (qsizetype i = 1; i < sorted.size(); ++i)
            ASSERT_LE(collator.compare(sorted[i - 1], sorted[i]), 0)
                << sorted.join('|').toStdString();
        // Ordered neighbours alone would not reveal a lost or duplicated key. Both lists are
        // therefore sorted by plain string comparison, which tells case apart, and must then match
        // exactly.
        QStringList expected = keys;
        QStringList actual = sorted;
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        ASSERT_EQ(actual, expected);
    }
}

} // namespace
