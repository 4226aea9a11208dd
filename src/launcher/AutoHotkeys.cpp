#include "launcher/AutoHotkeys.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <vector>

// Characters are UTF-16 code units. A surrogate pair needs no care of its own: neither half
// is "&" nor in the alphabet, so a pair is passed over as one character would be.

namespace {

using FreeSet = std::array<bool, AcceleratorAlphabet.size()>;

const QString Separator = QStringLiteral("-");

bool takesPart(const QString& caption) {
    return !caption.isEmpty() && caption != Separator;
}

// Position of the character in the alphabet after ASCII upper-casing, or -1. Letters
// outside a to z keep their case and so never match.
qsizetype alphabetSlot(QChar c) {
    char16_t code = c.unicode();
    if (code >= u'a' && code <= u'z')
        code = code - u'a' + u'A';
    return AcceleratorAlphabet.indexOf(QChar(code));
}

// Removes the marks of a caption whose own accelerator went to an item above. An "&&"
// stays "&&": turned into a single "&" it would become a mark itself, hiding the "&" the
// caption shows and possibly repeating an accelerator another item already has.
QString stripMarks(QStringView caption) {
    QString stripped;
    stripped.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            stripped.append(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            stripped.append(u"&&");
            ++i;
        }
    }
    return stripped;
}

struct Mark {
    qsizetype position = -1;
    qsizetype slot = -1;
};

Mark firstFreeCharacter(QStringView caption, const FreeSet& available) {
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const qsizetype slot = alphabetSlot(caption[i]);
        if (slot >= 0 && available[slot])
            return {i, slot};
    }
    return {};
}

// Position of the "&" that makes the own accelerator, or -1.
qsizetype ownMarkPosition(QStringView caption) {
    qsizetype mark = -1;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            mark = i;
        ++i;
    }
    return mark;
}

} // namespace

std::optional<QChar> ownAccelerator(QStringView caption) {
    const qsizetype mark = ownMarkPosition(caption);
    if (mark < 0)
        return std::nullopt;
    return caption[mark + 1];
}

namespace {
// The size of a largest matching between the work list's items and the free characters
// their captions hold, found by augmenting paths from each character.
std::size_t mostMarkable(const QStringList& captions, const std::vector<qsizetype>& work,
                         const FreeSet& available) {
    std::array<std::vector<std::size_t>, AcceleratorAlphabet.size()> holders;
    for (std::size_t w = 0; w < work.size(); ++w) {
        FreeSet seen{};
        for (const QChar c : captions[work[w]]) {
            const qsizetype slot = alphabetSlot(c);
            if (slot >= 0 && available[slot] && !seen[slot]) {
                seen[slot] = true;
                holders[slot].push_back(w);
            }
        }
    }
    std::vector<qsizetype> slotOfItem(work.size(), -1);
    std::vector<bool> visited;
    const std::function<bool(qsizetype)> augment = [&](qsizetype slot) {
        for (const std::size_t w : holders[slot]) {
            if (visited[w])
                continue;
            visited[w] = true;
            if (slotOfItem[w] < 0 || augment(slotOfItem[w])) {
                slotOfItem[w] = slot;
                return true;
            }
        }
        return false;
    };
    std::size_t matched = 0;
    for (qsizetype slot = 0; slot < qsizetype(holders.size()); ++slot) {
        visited.assign(work.size(), false);
        if (augment(slot))
            ++matched;
    }
    return matched;
}
} // namespace

QStringList assignAccelerators(const QStringList& captions) {
    QStringList firstPass = captions;
    FreeSet available;
    available.fill(true);
    std::vector<qsizetype> work;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (!takesPart(captions[i]))
            continue;
        const std::optional<QChar> own = ownAccelerator(captions[i]);
        if (!own) {
            work.push_back(i);
            continue;
        }
        const qsizetype slot = alphabetSlot(*own);
        if (slot < 0)
            continue;
        if (available[slot]) {
            available[slot] = false;
            continue;
        }
        firstPass[i] = stripMarks(captions[i]);
        work.push_back(i);
    }

    // No round can mark more items than a largest matching of items to distinct free
    // characters of their captions; once one does, later rounds cannot replace it. Without
    // this bound a long menu whose captions share few characters runs a round per item.
    const std::size_t freeCount = mostMarkable(firstPass, work, available);
    QStringList best = firstPass;
    std::size_t bestMarked = 0;
    std::vector<qsizetype> order = work;
    for (std::size_t pass = 0; pass < work.size(); ++pass) {
        FreeSet left = available;
        QStringList attempt = firstPass;
        std::vector<qsizetype> marked;
        std::vector<qsizetype> unmarked;
        for (const qsizetype item : order) {
            const Mark mark = firstFreeCharacter(firstPass[item], left);
            if (mark.position < 0) {
                unmarked.push_back(item);
                continue;
            }
            attempt[item].insert(mark.position, u'&');
            left[mark.slot] = false;
            marked.push_back(item);
        }
        if (marked.size() > bestMarked) {
            bestMarked = marked.size();
            best = attempt;
        }
        // Only a round that marks more would replace the best one.
        if (unmarked.empty() || bestMarked == freeCount)
            break;
        std::ranges::copy(marked, std::back_inserter(unmarked));
        order.swap(unmarked);
    }
    return best;
}

QList<bool> visibleAfterLineReduction(const QStringList& captions) {
    QList<bool> visible(captions.size(), true);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions[i] != Separator) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions[i] != Separator)
            continue;
        const bool atEdge = first < 0 || i < first || i > last;
        const bool followedByLine = i + 1 < captions.size() && captions[i + 1] == Separator;
        if (atEdge || followedByLine)
            visible[i] = false;
    }
    return visible;
}

QString menuItemText(const QString& caption) {
    const qsizetype keep = ownMarkPosition(caption);
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            text.append(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            text.append(u"&&");
            ++i;
        } else if (i == keep) {
            text.append(u'&');
        }
    }
    return text;
}
