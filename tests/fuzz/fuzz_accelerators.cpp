// The automatic accelerators and the separator reduction on arbitrary captions, one per
// input line (fuzzText escapes apply). The pass may only insert one "&" into a caption, or
// take the marks out of one whose accelerator went to an item above; no two items may end
// up with the same accelerator, neither by our reading of the marks nor by Qt's; an item
// left without one has no character that is still free.

#include "FuzzSupport.h"
#include "launcher/AutoHotkeys.h"

#include <QKeySequence>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Keeps a run short: the passes are quadratic in the number of items, and a menu of a few
// hundred items already fills a screen many times over.
constexpr qsizetype MaxCaptions = 256;

const QString Separator = QStringLiteral("-");

bool takesPart(const QString& caption) {
    return !caption.isEmpty() && caption != Separator;
}

std::optional<qsizetype> slotOf(QChar c) {
    char16_t code = c.unicode();
    if (code >= u'a' && code <= u'z')
        code = char16_t(code - u'a' + u'A');
    const qsizetype slot = AcceleratorAlphabet.indexOf(QChar(code));
    return slot < 0 ? std::nullopt : std::optional(slot);
}

std::optional<qsizetype> ownSlot(QStringView caption) {
    const auto own = ownAccelerator(caption);
    return own ? slotOf(*own) : std::nullopt;
}

// The caption with the marks of a caption whose accelerator went elsewhere taken out:
// lone "&" go, "&&" stays as it is.
QString withoutMarks(QStringView caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += u"&&";
            ++i;
        }
    }
    return out;
}

// What the menu shows: "&&" as one "&", a mark and a trailing "&" as nothing.
QString shown(QStringView caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

// `after` is `before` with one "&" inserted, and that "&" is the caption's mark.
bool isMarkInserted(const QString& before, const QString& after) {
    if (after.size() != before.size() + 1)
        return false;
    const auto own = ownAccelerator(after);
    for (qsizetype p = 0; p + 1 < after.size(); ++p) {
        if (after[p] == u'&' && own == after[p + 1] && QString(after).remove(p, 1) == before)
            return true;
    }
    return false;
}

void checkAssignment(const QStringList& captions) {
    const QStringList result = assignAccelerators(captions);
    FUZZ_CHECK(result.size() == captions.size(), captions);

    std::array<bool, AcceleratorAlphabet.size()> used{};
    std::array<bool, AcceleratorAlphabet.size()> ownSeen{};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString& before = captions[i];
        const QString& after = result[i];
        if (!takesPart(before)) {
            FUZZ_CHECK(after == before, before, after);
            continue;
        }
        const auto ownBefore = ownSlot(before);
        // The first item with an own accelerator in the alphabet keeps its caption.
        if (ownBefore && !ownSeen[*ownBefore])
            FUZZ_CHECK(after == before, before, after);
        // An own accelerator outside the alphabet is left alone.
        if (ownAccelerator(before) && !ownBefore)
            FUZZ_CHECK(after == before, before, after);
        const bool lostOwn = ownBefore && ownSeen[*ownBefore];
        if (ownBefore)
            ownSeen[*ownBefore] = true;

        // Only "&" marks change.
        FUZZ_CHECK(QString(after).remove(u'&') == QString(before).remove(u'&'), before, after);
        const QString base = lostOwn ? withoutMarks(before) : before;
        FUZZ_CHECK(after == base || isMarkInserted(base, after), before, base, after);
        FUZZ_CHECK(shown(after) == shown(before), before, after);

        const auto ownAfter = ownSlot(after);
        if (ownAfter) {
            FUZZ_CHECK(!used[*ownAfter], captions, result);
            used[*ownAfter] = true;
        }
    }

    // An item left without an accelerator found every character of its caption taken.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (!takesPart(captions[i]) || ownAccelerator(result[i]))
            continue;
        for (const QChar c : result[i]) {
            const auto slot = slotOf(c);
            FUZZ_CHECK(!slot || used[*slot], captions[i], result[i]);
        }
    }

    // What Qt makes of the texts the menu gets: the same accelerators, each once.
    std::array<bool, AcceleratorAlphabet.size()> qtUsed{};
    for (const QString& caption : result) {
        if (!takesPart(caption))
            continue;
        const int key = QKeySequence::mnemonic(menuItemText(caption))[0].toCombined() & 0xFFFF;
        const auto slot = key ? slotOf(QChar(char16_t(key))) : std::nullopt;
        FUZZ_CHECK(slot == ownSlot(caption), caption);
        if (slot) {
            FUZZ_CHECK(!qtUsed[*slot], result);
            qtUsed[*slot] = true;
        }
    }
}

void checkMenuText(const QString& caption) {
    const QString text = menuItemText(caption);
    FUZZ_CHECK(QString(text).remove(u'&') == QString(caption).remove(u'&'), caption, text);
    FUZZ_CHECK(shown(text) == shown(caption), caption, text);
    // At most one mark, and it is the caption's own accelerator.
    FUZZ_CHECK(ownAccelerator(text) == ownAccelerator(caption), caption, text);
    FUZZ_CHECK(withoutMarks(text).size() >= text.size() - 1, caption, text);
    // No "&" left dangling at the end: it would mark whatever followed it.
    FUZZ_CHECK(ownAccelerator(text + QChar(1)) != QChar(1) ||
                   ownAccelerator(text + QChar(2)) != QChar(2),
               caption, text);
}

void checkLineReduction(const QStringList& captions) {
    const QList<bool> visible = visibleAfterLineReduction(captions);
    FUZZ_CHECK(visible.size() == captions.size(), captions);
    QStringList seen;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions[i] != Separator)
            FUZZ_CHECK(visible[i], captions);
        if (visible[i])
            seen.append(captions[i]);
    }
    // No line at either end, never two in a row, and between two items that had lines
    // between them exactly one stays.
    if (!seen.isEmpty())
        FUZZ_CHECK(seen.front() != Separator && seen.back() != Separator, captions);
    for (qsizetype i = 0; i + 1 < seen.size(); ++i)
        FUZZ_CHECK(!(seen[i] == Separator && seen[i + 1] == Separator), captions);
    QStringList collapsed;
    for (const QString& caption : captions) {
        if (caption == Separator && (collapsed.isEmpty() || collapsed.back() == Separator))
            continue;
        collapsed.append(caption);
    }
    if (!collapsed.isEmpty() && collapsed.back() == Separator)
        collapsed.removeLast();
    FUZZ_CHECK(seen == collapsed, captions, seen, collapsed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList captions = fuzzTextList(fuzzBytes(data, size), '\n');
    if (captions.size() > MaxCaptions)
        captions.resize(MaxCaptions);
    checkAssignment(captions);
    for (const QString& caption : captions)
        checkMenuText(caption);
    checkLineReduction(captions);
    return 0;
}
