#include "store/IniDocument.h"

#include <QSet>
#include <algorithm>

namespace {

struct LineSpan {
    qsizetype begin;
    qsizetype contentEnd;
    qsizetype end;
};

// Splits at CR LF, LF and a lone CR. `unitAt` gives the code unit at an index, so bytes and
// decoded text split alike and their lines pair up one to one.
template <typename UnitAt> std::vector<LineSpan> splitLines(qsizetype units, UnitAt unitAt) {
    std::vector<LineSpan> spans;
    qsizetype begin = 0;
    qsizetype i = 0;
    while (i < units) {
        const char16_t unit = unitAt(i);
        if (unit != u'\r' && unit != u'\n') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (unit == u'\r' && end < units && unitAt(end) == u'\n')
            ++end;
        spans.push_back({begin, i, end});
        begin = end;
        i = end;
    }
    if (begin < units)
        spans.push_back({begin, units, units});
    return spans;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool hasBlankEnds(QStringView text) {
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// A line's meaning, pointing into the text it was read from.
struct LineView {
    IniLine::Kind kind = IniLine::Kind::Other;
    QStringView name;
    QStringView value;
};

LineView classifyView(QStringView text) {
    LineView line;
    const QStringView trimmed = trimBlanks(text);
    if (trimmed.isEmpty() || trimmed.front() == u';')
        return line;
    if (trimmed.front() == u'[') {
        QStringView inner = trimmed.sliced(1);
        const qsizetype close = inner.lastIndexOf(u']');
        if (close >= 0)
            inner.truncate(close);
        line.kind = IniLine::Kind::Section;
        line.name = trimBlanks(inner);
        return line;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return line;
    const QStringView name = trimBlanks(trimmed.first(equals));
    if (name.isEmpty())
        return line;
    line.kind = IniLine::Kind::Key;
    line.name = name;
    line.value = trimBlanks(trimmed.sliced(equals + 1));
    return line;
}

IniLine classify(QStringView text) {
    const LineView view = classifyView(text);
    IniLine line;
    line.kind = view.kind;
    line.name = view.name.toString();
    line.value = view.value.toString();
    return line;
}

// An empty name is no name, so it matches nothing, not even an empty request.
bool sameName(QStringView written, QStringView wanted) {
    return !written.isEmpty() && written.compare(wanted, Qt::CaseInsensitive) == 0;
}

bool isSection(const IniLine& line) {
    return line.kind == IniLine::Kind::Section;
}

bool isKey(const IniLine& line) {
    return line.kind == IniLine::Kind::Key;
}

std::optional<QByteArray> encodeLine(const QString& text, TextEncoding encoding) {
    return encodeText(QString(text + QStringLiteral("\r\n")), encoding);
}

bool hasLineEnd(const QByteArray& raw, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf16LE) {
        return raw.size() >= 2 && raw.size() % 2 == 0 && raw.back() == '\0' &&
               (raw[raw.size() - 2] == '\n' || raw[raw.size() - 2] == '\r');
    }
    return raw.endsWith('\n') || raw.endsWith('\r');
}

// The last line of a file may lack its line end; a line added below it needs one.
void endLine(IniLine& line, TextEncoding encoding) {
    if (hasLineEnd(line.raw, encoding))
        return;
    // A stray last byte of a UTF-16 file reads as U+FFFD; writing that character in its
    // place keeps the line reading as it did. Dropped, it would take the character out of a
    // name or value, and a key just written below a header would land in a renamed section.
    if (encoding == TextEncoding::Utf16LE && line.raw.size() % 2 != 0) {
        line.raw.chop(1);
        line.raw += *encodeText(QString(QChar::ReplacementCharacter), encoding);
    }
    line.raw += *encodeText(u"\r\n", encoding);
}

// The queries run on a document's lines or straight on a file's bytes: a read needs no
// copy of every line, which for a file of a million lines takes far longer than the read.
// `visit` sees the lines in file order and returns false to stop.
template <typename Visit> void forEachLine(const IniDocument& document, Visit visit) {
    for (const IniLine& line : document.lines) {
        if (!visit(LineView{line.kind, line.name, line.value}))
            return;
    }
}

template <typename Visit> void forEachLine(QByteArrayView bytes, Visit visit) {
    const QString text = decodeText(bytes).text;
    for (const LineSpan& span :
         splitLines(text.size(), [&](qsizetype i) { return text[i].unicode(); })) {
        if (!visit(
                classifyView(QStringView(text).sliced(span.begin, span.contentEnd - span.begin))))
            return;
    }
}

// Names under which sameName finds the same lines. QString::toCaseFolded will not do: once
// it has changed a character it turns a lone surrogate into U+FFFD, so two names that
// sameName tells apart would be listed as one and the second could never be shown.
QString foldedName(QStringView name) {
    // Written through the buffer rather than appended character by character: listing a
    // long section folds every one of its names before the popup can show.
    QString folded(name.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::toCaseFolded(QChar::surrogateToUcs4(name[i], name[i + 1]));
            for (const char16_t unit : QChar::fromUcs4(c))
                out[length++] = QChar(unit);
            ++i;
        } else {
            out[length++] = name[i].toCaseFolded();
        }
    }
    folded.truncate(length);
    return folded;
}

template <typename Lines>
QStringList distinctNames(const Lines& lines, QStringView section, bool keys) {
    QStringList names;
    QSet<QString> seen;
    bool inside = false;
    forEachLine(lines, [&](const LineView& line) {
        if (line.kind == IniLine::Kind::Section)
            inside = keys && sameName(line.name, section);
        const bool wanted =
            keys ? inside && line.kind == IniLine::Kind::Key : line.kind == IniLine::Kind::Section;
        if (wanted && !line.name.isEmpty()) {
            const QString folded = foldedName(line.name);
            if (!seen.contains(folded)) {
                seen.insert(folded);
                names.append(line.name.toString());
            }
        }
        return true;
    });
    return names;
}

bool hasKeys(QByteArrayView bytes, QStringView section) {
    bool found = false;
    bool inside = false;
    forEachLine(bytes, [&](const LineView& line) {
        if (line.kind == IniLine::Kind::Section)
            inside = sameName(line.name, section);
        else if (inside && line.kind == IniLine::Kind::Key && !line.name.isEmpty())
            found = true;
        return !found;
    });
    return found;
}

template <typename Lines>
std::optional<QString> valueOf(const Lines& lines, QStringView section, QStringView key) {
    std::optional<QString> value;
    bool inside = false;
    forEachLine(lines, [&](const LineView& line) {
        if (line.kind == IniLine::Kind::Section)
            inside = sameName(line.name, section);
        else if (inside && line.kind == IniLine::Kind::Key && sameName(line.name, key))
            value = line.value.toString();
        return !value;
    });
    return value;
}

// The predicate sees the lines in file order, so it may track the current section.
template <typename Predicate> bool removeLines(IniDocument& document, Predicate remove) {
    std::vector<IniLine> kept;
    kept.reserve(document.lines.size());
    for (IniLine& line : document.lines) {
        if (!remove(line))
            kept.push_back(std::move(line));
    }
    const bool changed = kept.size() != document.lines.size();
    document.lines = std::move(kept);
    return changed;
}

} // namespace

IniDocument parseIni(QByteArrayView bytes) {
    DecodedText decoded = decodeText(bytes);
    IniDocument document;
    document.encoding = decoded.encoding;
    document.byteOrderMark = decoded.byteOrderMark;
    const QByteArrayView body = bytes.sliced(decoded.byteOrderMark.size());
    const QString& text = decoded.text;

    const auto textLines = splitLines(text.size(), [&](qsizetype i) { return text[i].unicode(); });
    const int unit = codeUnitSize(decoded.encoding);
    const auto byteUnitAt = [&](qsizetype i) -> char16_t {
        if (unit == 1)
            return static_cast<unsigned char>(body[i]);
        if (2 * i + 1 >= body.size())
            return QChar::ReplacementCharacter;
        return char16_t(static_cast<unsigned char>(body[2 * i]) |
                        static_cast<unsigned char>(body[2 * i + 1]) << 8);
    };
    const auto byteLines = splitLines((body.size() + unit - 1) / unit, byteUnitAt);
    Q_ASSERT(textLines.size() == byteLines.size());

    document.lines.reserve(byteLines.size());
    for (std::size_t n = 0; n < byteLines.size(); ++n) {
        IniLine line;
        if (n < textLines.size()) {
            const LineSpan& span = textLines[n];
            line = classify(QStringView(text).sliced(span.begin, span.contentEnd - span.begin));
        }
        const qsizetype from = byteLines[n].begin * unit;
        const qsizetype to = std::min(byteLines[n].end * unit, body.size());
        line.raw = body.sliced(from, to - from).toByteArray();
        document.lines.push_back(std::move(line));
    }
    return document;
}

QByteArray serializeIni(const IniDocument& document) {
    qsizetype size = document.byteOrderMark.size();
    for (const IniLine& line : document.lines)
        size += line.raw.size();
    QByteArray bytes;
    bytes.reserve(size);
    bytes += document.byteOrderMark;
    for (const IniLine& line : document.lines)
        bytes += line.raw;
    return bytes;
}

QStringList iniSectionNames(const IniDocument& document) {
    return distinctNames(document, {}, false);
}

QStringList iniKeyNames(const IniDocument& document, QStringView section) {
    return distinctNames(document, section, true);
}

std::optional<QString> iniValue(const IniDocument& document, QStringView section, QStringView key) {
    return valueOf(document, section, key);
}

QStringList iniSectionNames(QByteArrayView bytes) {
    return distinctNames(bytes, {}, false);
}

QStringList iniKeyNames(QByteArrayView bytes, QStringView section) {
    return distinctNames(bytes, section, true);
}

bool iniHasKeys(QByteArrayView bytes, QStringView section) {
    return hasKeys(bytes, section);
}

std::optional<QString> iniValue(QByteArrayView bytes, QStringView section, QStringView key) {
    return valueOf(bytes, section, key);
}

bool setIniValue(IniDocument& document, const QString& section, const QString& key,
                 const QString& value) {
    if (!canStoreSectionName(section) || !canStoreKeyName(key) || !canStoreValue(value))
        return false;
    // Reading trims blanks; enclosing quotation marks keep them, and reading removes the
    // marks again, so the value reads back as given.
    const QString stored = hasBlankEnds(value) ? u'"' + value + u'"' : value;
    const TextEncoding encoding = document.encoding;

    std::optional<std::size_t> header;
    std::optional<std::size_t> lastKey;
    std::optional<std::size_t> existing;
    bool inside = false;
    for (std::size_t i = 0; i < document.lines.size(); ++i) {
        const IniLine& line = document.lines[i];
        if (isSection(line)) {
            inside = sameName(line.name, section);
            if (inside && !header)
                header = i;
        } else if (inside && isKey(line)) {
            lastKey = i;
            if (!existing && sameName(line.name, key))
                existing = i;
        }
    }

    if (existing) {
        IniLine& line = document.lines[*existing];
        // The key keeps the spelling it has in the file.
        const auto raw = encodeLine(line.name + u'=' + stored, encoding);
        if (!raw)
            return false;
        line.value = stored;
        line.raw = *raw;
        return true;
    }

    const auto keyRaw = encodeLine(key + u'=' + stored, encoding);
    if (!keyRaw)
        return false;
    IniLine keyLine{IniLine::Kind::Key, key, stored, *keyRaw};
    if (header) {
        const std::size_t above = lastKey ? *lastKey : *header;
        endLine(document.lines[above], encoding);
        document.lines.insert(document.lines.begin() + std::ptrdiff_t(above + 1),
                              std::move(keyLine));
        return true;
    }

    const auto headerRaw = encodeLine(u'[' + section + u']', encoding);
    if (!headerRaw)
        return false;
    if (!document.lines.empty())
        endLine(document.lines.back(), encoding);
    document.lines.push_back({IniLine::Kind::Section, section, {}, *headerRaw});
    document.lines.push_back(std::move(keyLine));
    return true;
}

bool eraseIniSection(IniDocument& document, QStringView section) {
    bool inside = false;
    return removeLines(document, [&](const IniLine& line) {
        if (isSection(line))
            inside = sameName(line.name, section);
        return inside;
    });
}

bool deleteIniKey(IniDocument& document, QStringView section, QStringView key) {
    bool inside = false;
    return removeLines(document, [&](const IniLine& line) {
        if (isSection(line)) {
            inside = sameName(line.name, section);
            return false;
        }
        return inside && isKey(line) && sameName(line.name, key);
    });
}

bool canStoreSectionName(const QString& name) {
    return !name.isEmpty() && !hasBlankEnds(name) && !name.contains(u'\r') &&
           !name.contains(u'\n') && QStringView(name).isValidUtf16();
}

bool canStoreKeyName(const QString& name) {
    return canStoreSectionName(name) && !name.contains(u'=') && !name.startsWith(u'[') &&
           !name.startsWith(u';');
}

bool canStoreValue(const QString& value) {
    return !value.contains(u'\r') && !value.contains(u'\n') && QStringView(value).isValidUtf16();
}

QString unquoteValue(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}
