/*
 * Checks how menu captions get their accelerators, which separators stay visible and what text is
 * handed to Qt. assignAccelerators is tested with chosen captions, with more items than there are
 * accelerators, and with random captions against rules that hold for any menu. The helpers
 * shownText and alphabetAccelerator work out independently what the user sees and which key an
 * item occupies. In a caption "&" marks the next character, "&&" stands for a plain ampersand and
 * "-" alone is a separator.
 */
#include "launcher/AutoHotkeys.h"

#include "launcher/DeleteAll.h"

#include <QKeySequence>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>

namespace {

struct AcceleratorCase {
    const char* name;
    QStringList captions;
    QStringList expected;
};

// GoogleTest prints the parameter through this, so a failure shows the row's name instead of its
// raw bytes.
void PrintTo(const AcceleratorCase& row, std::ostream* out) {
    *out << row.name;
}

class Accelerators : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(Accelerators, Assign) {
    EXPECT_EQ(assignAccelerators(GetParam().captions), GetParam().expected);
}

// In the first row "Editor" takes E, so "Entwurf" moves on to n, "Export" to x, and "Notizen",
// whose N is now gone, to o. Marks already in the captions are reserved before free ones are given
// out: "Neu" must leave N to "&Neu laden" below it. The names become parts of test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Captions, Accelerators,
    testing::Values(
        AcceleratorCase{"PopupMenu",
                        {"Editor", "Entwurf", "Export", "Notizen", "-", "Abbrechen"},
                        {"&Editor", "E&ntwurf", "E&xport", "N&otizen", "-", "&Abbrechen"}},
        AcceleratorCase{"OwnAcceleratorKept",
                        {"Neu", "&Neu laden", "nichts"},
                        {"N&eu", "&Neu laden", "n&ichts"}},
        AcceleratorCase{"OwnAcceleratorTakenAbove",
                        {"&Neu", "&Nachher", "Ende"},
                        {"&Neu", "N&achher", "&Ende"}},
        AcceleratorCase{"LowerCaseOwnAccelerator", {"&neu", "Nachher"}, {"&neu", "N&achher"}},
        AcceleratorCase{"LaterMarkCounts", {"&a&b", "Bach"}, {"&a&b", "B&ach"}},
        AcceleratorCase{"DoubledAmpersand", {"Tom && Jerry", "&&Bar"}, {"&Tom && Jerry", "&&&Bar"}},
        AcceleratorCase{"TrailingAmpersand", {"Export&"}, {"&Export&"}},
        // A stripped caption keeps "&&": as a single "&" it would turn into a mark.
        AcceleratorCase{"StrippedCaptionKeepsDoubledAmpersand",
                        {"&Tom", "Tom && Jerry &T"},
                        {"&Tom", "T&om && Jerry T"}},
        AcceleratorCase{"OwnAcceleratorOutsideAlphabet",
                        {"&Übersicht", "Salt & Pepper", "Über"},
                        {"&Übersicht", "Salt & Pepper", "Ü&ber"}},
        AcceleratorCase{
            "LetterOutsideAlphabetPassedOver", {"Übersicht", "Bank"}, {"Ü&bersicht", "B&ank"}},
        AcceleratorCase{"NoUsableCharacter", {"ÄÖÜ ß", "-+-"}, {"ÄÖÜ ß", "-+-"}},
        AcceleratorCase{"SurrogatePairPassedOver",
                        {"\U0001F600x", "&\U0001F600y"},
                        {"\U0001F600&x", "&\U0001F600y"}},
        AcceleratorCase{"Digits", {"1. Wahl", "10"}, {"&1. Wahl", "1&0"}},
        AcceleratorCase{"SeparatorsAndEmptyUntouched", {"-", "", "x", "-"}, {"-", "", "&x", "-"}},
        // The second round serves the item left over first and marks both.
        AcceleratorCase{"LeftOverItemsFirstInTheNextRound", {"AB", "A"}, {"A&B", "&A"}},
        // A later round that marks as many items does not replace the first.
        AcceleratorCase{"EarliestOfEqualRounds", {"A", "A", "B", "C"}, {"&A", "A", "&B", "&C"}},
        AcceleratorCase{"NothingMarkable", {"&A", "&a"}, {"&A", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Accelerators, MoreItemsThanTheAlphabetHolds) {
    const QString alphabet = AcceleratorAlphabet.toString();
    // Every caption offers all 36 characters in the same order, so item 0 gets the first, item 1
    // the second, and the last four find nothing free. No later round can mark more than 36, so
    // the result of the first stands.
    const QStringList captions(40, alphabet);
    const QStringList result = assignAccelerators(captions);
    ASSERT_EQ(result.size(), 40);
    for (qsizetype i = 0; i < 36; ++i)
        EXPECT_EQ(result[i], QString(alphabet).insert(i, u'&'));
    for (qsizetype i = 36; i < 40; ++i)
        EXPECT_EQ(result[i], alphabet);
}

// What the menu shows for a caption: marks gone, "&&" as one "&".
QString shownText(const QString& caption) {
    QString shown;
    // An ampersand is dropped and the character after it taken as it is, even another ampersand:
    // "&&&Bar" gives "&" and then "Bar". One at the very end has nothing to mark and vanishes.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&')
            shown.append(caption[i]);
        else if (i + 1 < caption.size())
            shown.append(caption[++i]);
    }
    return shown;
}

std::optional<QChar> alphabetAccelerator(const QString& caption) {
    const std::optional<QChar> own = ownAccelerator(caption);
    if (!own)
        return std::nullopt;
    // Only ASCII is folded. Unicode maps a few other letters into ASCII, such as the dotless i to
    // "I", and these would wrongly count as occupying a key of the alphabet.
    const QChar upper = own->unicode() < 128 ? own->toUpper() : *own;
    // A mark outside the alphabet, as in "&Übersicht", is allowed but takes no part in the check
    // for distinct keys.
    if (!AcceleratorAlphabet.contains(upper))
        return std::nullopt;
    return upper;
}

TEST(Accelerators, RandomCaptionsGetDistinctMarksAndKeepTheirText) {
    // The fixed seed gives the same captions on every run, so a failure can be repeated.
    QRandomGenerator random(777);
    // Three of the 18 code units are ampersands, so marks, doubled and trailing ones come up
    // often. Only A, B, C, 0, 1 and 9 can be assigned, which makes items compete. The emoji is two
    // units drawn separately, so lone surrogates occur too.
    const QString pool = QStringLiteral("&&&abcABC019 -äÜ\U0001F600");
    for (int round = 0; round < 500; ++round) {
        QStringList captions;
        // The upper bound is excluded: 0 to 49 items, and below 0 to 6 characters, so empty menus
        // and empty captions are covered.
        for (int n = random.bounded(0, 50); n > 0; --n) {
            QString caption;
            for (int length = random.bounded(0, 7); length > 0; --length)
                caption.append(pool[random.bounded(pool.size())]);
            captions.append(random.bounded(10) == 0 ? QStringLiteral("-") : caption);
        }
        const QStringList result = assignAccelerators(captions);
        ASSERT_EQ(result.size(), captions.size());

        std::set<char16_t> used;
        for (qsizetype i = 0; i < result.size(); ++i) {
            const QString& before = captions[i];
            const QString& after = result[i];
            SCOPED_TRACE(before.toStdString() + " -> " + after.toStdString());
            // The key the launcher looks up and the text the user reads stay the same.
            ASSERT_EQ(DeleteAll(after, "&"), DeleteAll(before, "&"));
            ASSERT_EQ(shownText(after), shownText(before));
            if (before.isEmpty() || before == "-") {
                ASSERT_EQ(after, before);
                continue;
            }
            // A caption without a mark may gain one ampersand and change in no other way. For
            // "Neu" and "N&eu" the first difference is at 1, where the result has "&", and "eu"
            // follows in both. A caption with its own mark is left out, since that mark may be
            // removed or moved.
            if (!ownAccelerator(before)) {
                const qsizetype differ =
                    std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
                    before.begin();
                ASSERT_TRUE(after == before || (after[differ] == u'&' &&
                                                after.sliced(differ + 1) == before.sliced(differ)));
            }
            // Upper case makes "&a" and "&A" collide, as they are the same key.
            if (const auto accelerator = alphabetAccelerator(after)) {
                ASSERT_TRUE(used.insert(accelerator->unicode()).second) << "used twice";
            }
        }
        ASSERT_LE(used.size(), 36u);
        // An item left without a mark had nothing free: all its candidates went elsewhere.
        for (qsizetype i = 0; i < result.size(); ++i) {
            const QString& caption = result[i];
            if (caption.isEmpty() || caption == "-" || ownAccelerator(caption))
                continue;
            for (const QChar c : caption) {
                const QChar upper = c.unicode() < 128 ? c.toUpper() : c;
                if (AcceleratorAlphabet.contains(upper)) {
                    ASSERT_TRUE(used.count(upper.unicode())) << caption.toStdString();
                }
            }
        }
    }
}

TEST(LineReduction, HidesSeparatorsAtTheEdgesAndAllButTheLastOfARun) {
    // A separator is exactly "-": in the last row "&-" and the empty caption count as items and so
    // break up the run. In a run between items the last separator stays, while runs at either end
    // disappear entirely.
    const struct {
        QStringList captions;
        QList<bool> visible;
    } rows[] = {
        {{}, {}},
        {{"Eintrag", "-", "Abbrechen"}, {true, true, true}},
        {{"-", "-", "Abbrechen"}, {false, false, true}},
        {{"-", "a", "-", "b", "-"}, {false, true, true, true, false}},
        {{"a", "-", "-", "-", "b"}, {true, false, false, true, true}},
        {{"a", "-", "-"}, {true, false, false}},
        {{"-", "-"}, {false, false}},
        {{"a", "", "-", "&-", "-", "b"}, {true, true, true, true, true, true}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(visibleAfterLineReduction(row.captions), row.visible)
            << row.captions.join('|').toStdString();
}

TEST(MenuItemText, QtReactsToTheMarkThatCounts) {
    // In a caption the last mark counts, whereas Qt takes the first, so "E&x&port" must lose the
    // earlier one to give Alt+P. A trailing ampersand marks nothing and is dropped, but doubled
    // ones stay for Qt to show as one.
    const struct {
        const char* caption;
        const char* text;
        const char* key;
    } rows[] = {
        {"&Editor", "&Editor", "Alt+E"},
        {"E&x&port", "Ex&port", "Alt+P"},
        {"Tom && &Jerry", "Tom && &Jerry", "Alt+J"},
        {"Export&", "Export", ""},
        {"&&&A&", "&&&A", "Alt+A"},
        {"plain", "plain", ""},
    };
    for (const auto& row : rows) {
        const QString text = menuItemText(QString::fromUtf8(row.caption));
        EXPECT_EQ(text, QString::fromUtf8(row.text)) << row.caption;
        // mnemonic is Qt's own reading of the text, and it gives an empty sequence when there is
        // no mark.
        EXPECT_EQ(QKeySequence::mnemonic(text).toString(), QString::fromUtf8(row.key))
            << row.caption;
        // Only ampersands may differ, so a lookup that ignores them still finds the item.
        EXPECT_EQ(DeleteAll(text, "&"), DeleteAll(QString::fromUtf8(row.caption), "&"));
    }
}

} // namespace
