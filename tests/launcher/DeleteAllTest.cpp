/*
 * Checks that removing a part from a text goes on until the part no longer occurs, with matching
 * that respects case.
 */
#include "launcher/DeleteAll.h"

#include <gtest/gtest.h>

namespace {

TEST(DeleteAll, RemovesEveryOccurrence) {
    // In axxyyb the first removal leaves axyb, whose new xy goes too, giving ab. An empty part
    // leaves the text unchanged.
    const struct {
        const char* text;
        const char* part;
        const char* result;
    } rows[] = {
        {"Drag&Drop", "&", "DragDrop"},
        {"Tom && Jerry", "&", "Tom  Jerry"},
        {"&&&", "&", ""},
        {"E&xport&", "&", "Export"},
        {"no marks", "&", "no marks"},
        {"", "&", ""},
        {"abc", "", "abc"},
        // Occurrences that a removal joins together go as well.
        {"xxyy", "xy", ""},
        {"axxyyb", "xy", "ab"},
        {"aaa", "aa", "a"},
        {"abababa", "aba", "b"},
        {"ABab", "ab", "AB"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DeleteAll(QString::fromUtf8(row.text), QString::fromUtf8(row.part)),
                  QString::fromUtf8(row.result))
            << row.text << " minus " << row.part;
    }
}

} // namespace
