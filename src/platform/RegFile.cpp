/*
 * Models a REGEDIT4 file as raw lines grouped into entries and blocks, and interprets them only
 * when asked. parse() sorts the lines, the queries walk every block and decode headers and values
 * afresh through keyPath() and value(), and serialise() writes the lines back. Edits add, replace
 * or remove whole entries or blocks and leave the other lines alone. No decoded form is kept
 * beside the lines, so there is none to hold in step with them.
 */
#include "platform/RegFile.h"

#include <QStringDecoder>

namespace RegFile {

namespace {

// keyPath() accepts this name in any case; headerFor() writes it in this spelling.
const QString Root = QStringLiteral("HKEY_LOCAL_MACHINE");
// Must stay in lower case: value() lowers the data before comparing it with this prefix.
const QByteArray HexString = QByteArrayLiteral("hex(1):");

// Takes LF, CR and CR LF, even mixed in one file: "a\r\n\nb" gives "a", an empty line and "b".
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only an unfinished last line is left to add. "a\n" gives one line, not two; otherwise each
    // rewrite, which ends its last line too, would grow the file by a blank line.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

QString decodeText(const QByteArray& bytes) {
    // Keeps a leading byte order mark: it is part of the data, not an encoding hint.
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    // The decoder converts lazily, when its result is assigned to a QString. The type has to be
    // spelled out here, or hasError() would be asked before any decoding took place.
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// The counterpart of readQuoted(): C:\a becomes "C:\\a". Working byte by byte cannot split a
// character, since the bytes of a multi-byte UTF-8 sequence are all 0x80 or above. Line ends pass
// through unescaped, so stringEntry() tests for them before calling this.
QByteArray quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Reads the quoted text that opens at `pos` and moves `pos` past its closing quote. Only
// \\ and \" are escapes; a backslash before anything else stands for itself.
std::optional<QByteArray> readQuoted(const QByteArray& line, qsizetype& pos) {
    QByteArray out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        // Steps over the backslash so that the escaped character is taken as text and an escaped
        // quote does not end the loop. In "a\\" the first backslash uses up the second, and the
        // quote after them closes the text.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"'))
            ++i;
        out += line[i];
    }
    // Without a closing quote `pos` stays where it was.
    return std::nullopt;
}

void skipBlanks(const QByteArray& line, qsizetype& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

// The first line of an entry, cut at its "=". An empty name stands for the default value, written
// "@". A continuation backslash at the end is still part of `data`.
struct ValueLine {
    QString name;
    QByteArray data; // everything after "=", leading blanks removed
};

// The quotes are read before the "=" is looked for, so a name may hold one: "a=b" = "c" gives the
// name a=b and the data "c" with its quotes.
std::optional<ValueLine> splitValueLine(const QByteArray& rawLine) {
    const QByteArray line = rawLine.trimmed();
    ValueLine result;
    qsizetype pos = 0;
    if (line.startsWith('@')) {
        pos = 1;
    } else if (line.startsWith('"')) {
        const auto name = readQuoted(line, pos);
        if (!name)
            return std::nullopt;
        result.name = decodeText(*name);
    } else {
        return std::nullopt;
    }
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    ++pos;
    skipBlanks(line, pos);
    result.data = line.mid(pos);
    return result;
}

bool isHeaderLine(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    // The size test comes first because front() and back() need a non-empty array.
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

// A blank line taken in by an open hex value is part of that entry and does not count as blank
// here.
bool isBlankEntry(const Entry& entry) {
    return entry.lines.size() == 1 && entry.lines.first().trimmed().isEmpty();
}

// A hex value whose last line ends in a backslash goes on in the next line.
bool wantsContinuation(const Entry& entry) {
    if (entry.lines.isEmpty() || !entry.lines.last().trimmed().endsWith('\\'))
        return false;
    // The first line alone tells the type, as the later ones hold only digits. Every hex form
    // counts, not just hex(1), so that values of other types also stay in one piece. A comment
    // ending in a backslash takes no further line.
    const auto line = splitValueLine(entry.lines.first());
    return line && line->data.toLower().startsWith("hex");
}

// Adds a line to a block the way parse() would read it back, so that a changed document
// equals the document its own text parses into.
void appendLine(Block& block, const QByteArray& line) {
    if (!block.entries.isEmpty() && wantsContinuation(block.entries.last()))
        block.entries.last().lines.append(line);
    else
        block.entries.append(Entry{{line}});
}

// Joins the digits of all lines: "54,61,\" followed by "72,00" gives the bytes 54 61 72 00, read
// as "Tar". One bad token makes the whole value unreadable as a string.
std::optional<QString> hexString(const Entry& entry, const QByteArray& firstData) {
    QByteArray digits;
    for (qsizetype i = 0; i < entry.lines.size(); ++i) {
        QByteArray part = (i == 0 ? firstData : entry.lines[i]).trimmed();
        if (part.endsWith('\\'))
            part.chop(1);
        digits += part;
        // Keeps the last byte of a line apart from the first of the next when the line has no
        // comma of its own; the empty tokens this can produce are skipped below.
        digits += ',';
    }
    QByteArray bytes;
    for (const QByteArray& token : digits.split(',')) {
        const QByteArray t = token.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const uint byte = t.toUInt(&ok, 16);
        // toUInt() would accept "+6", so signs are refused separately. With two digits at most the
        // number fits one byte; a single digit such as "a" is taken as 0a.
        if (!ok || t.size() > 2 || t.startsWith('+') || t.startsWith('-'))
            return std::nullopt;
        bytes += char(byte);
    }
    // The stored data carries the string's terminating zero.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    // Only one zero was dropped: 61,00,00 reads as "a" and a zero character, which stringEntry()
    // turns into the same three bytes again.
    return decodeText(bytes);
}

bool samePath(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of the direct child of `parent` on the way to `path`, when `path` lies below it.
std::optional<QString> childOnTheWay(QStringView path, QStringView parent) {
    // Every key but the root itself lies below the root.
    if (parent.isEmpty())
        return path.isEmpty() ? std::nullopt : std::optional(path.split(u'\\').first().toString());
    // The length test protects the index after it. With the parent "SOFTWARE", "software\Tarnel\x"
    // gives "Tarnel", while "SOFTWARE2\x" fails because the character at index 8 is no backslash.
    if (path.size() <= parent.size() + 1 || path[parent.size()] != u'\\' ||
        !samePath(path.left(parent.size()), parent))
        return std::nullopt;
    return path.mid(parent.size() + 1).split(u'\\').first().toString();
}

// Does not look for an existing block; createKey() and setString() call it only when the key has
// none.
void appendBlock(Document& document, const QString& path) {
    // One blank line between blocks, as an export writes them.
    if (document.blocks.isEmpty()) {
        if (!document.preamble.isEmpty() && !document.preamble.last().trimmed().isEmpty())
            document.preamble.append(QByteArray());
    } else {
        Block& last = document.blocks.last();
        if (last.entries.isEmpty() || !isBlankEntry(last.entries.last()))
            appendLine(last, QByteArray());
    }
    // The new block brings its own blank line, so the next appendBlock() adds no second one and
    // setString() places values in front of it.
    document.blocks.append(Block{headerFor(path), {Entry{{QByteArray()}}}});
}

bool breaksLine(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// The file holds UTF-8, which has no form for a lone surrogate: a name holding one would be
// written as another name and never found again under its own.
bool isWritableName(QStringView name) {
    return !breaksLine(name) && name.isValidUtf16();
}

} // namespace

Document parse(const QByteArray& bytes) {
    Document document;
    for (const QByteArray& line : splitLines(bytes)) {
        // Tested before anything else, so a "[...]" line starts a new block even when the hex
        // value before it ends in a backslash.
        if (isHeaderLine(line))
            document.blocks.append(Block{line, {}});
        else if (document.blocks.isEmpty())
            document.preamble.append(line);
        else
            appendLine(document.blocks.last(), line);
    }
    return document;
}

QByteArray serialise(const Document& document) {
    QByteArray out;
    // The last line gets a line end too, even if the parsed bytes had none; splitLines() reads the
    // same lines from both.
    const auto put = [&out](const QByteArray& line) {
        out += line;
        out += "\r\n";
    };
    for (const QByteArray& line : document.preamble)
        put(line);
    for (const Block& block : document.blocks) {
        put(block.header);
        for (const Entry& entry : block.entries)
            for (const QByteArray& line : entry.lines)
                put(line);
    }
    return out;
}

Document newDocument() {
    return Document{{QByteArrayLiteral("REGEDIT4"), QByteArray()}, {}};
}

std::optional<QString> keyPath(const QByteArray& header) {
    if (!isHeaderLine(header))
        return std::nullopt;
    const QByteArray t = header.trimmed();
    const QString inner = decodeText(t.mid(1, t.size() - 2));
    if (!inner.startsWith(Root, Qt::CaseInsensitive))
        return std::nullopt;
    if (inner.size() == Root.size())
        return QString();
    // Refuses a longer root name that merely begins the same, such as HKEY_LOCAL_MACHINE2.
    if (inner[Root.size()] != u'\\')
        return std::nullopt;
    QString path = inner.mid(Root.size() + 1);
    // isValidKeyPath() accepts "" as the root, so a header with nothing after its backslash has to
    // be refused separately.
    if (path.isEmpty() || !isValidKeyPath(path))
        return std::nullopt;
    return path;
}

std::optional<Value> value(const Entry& entry) {
    if (entry.lines.isEmpty())
        return std::nullopt;
    const auto line = splitValueLine(entry.lines.first());
    if (!line)
        return std::nullopt;
    // The name is returned even when the data is no string, so that setString() can replace a
    // value of another type and readString() can let it hide an earlier string.
    Value result{line->name, std::nullopt};
    const QByteArray& data = line->data;
    if (data.startsWith('"')) {
        qsizetype end = 0;
        const auto text = readQuoted(data, end);
        // Anything but blanks after the closing quote leaves the value without a string.
        if (text && data.mid(end).trimmed().isEmpty())
            result.string = decodeText(*text);
    } else if (data.toLower().startsWith(HexString)) {
        result.string = hexString(entry, data.mid(HexString.size()));
    }
    return result;
}

// A "]" inside a name needs no escape, since keyPath() strips only the outermost brackets.
QByteArray headerFor(const QString& path) {
    return '[' + (path.isEmpty() ? Root : Root + u'\\' + path).toUtf8() + ']';
}

std::optional<Entry> stringEntry(const QString& name, const QString& data) {
    if (!isWritableName(name))
        return std::nullopt;
    QByteArray line = name.isEmpty() ? QByteArray("@") : quoted(name);
    line += '=';
    if (!breaksLine(data)) {
        line += quoted(data);
    } else {
        line += HexString;
        const QByteArray bytes = data.toUtf8() + '\0';
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                line += ',';
            // A line feed between a and b is written as 61,0a,62,00. Without the cast, bytes from
            // 0x80 up could be negative and print more than two digits.
            line += QByteArray::number(uchar(bytes[i]), 16).rightJustified(2, '0');
        }
    }
    return Entry{{line}};
}

bool isValidKeyPath(QStringView path) {
    if (path.isEmpty())
        return true;
    // A leading, trailing or doubled backslash yields an empty name and is refused.
    for (const QStringView name : path.split(u'\\'))
        if (name.isEmpty() || !isWritableName(name))
            return false;
    return true;
}

bool keyExists(const Document& document, const QString& path) {
    if (!isValidKeyPath(path))
        return false;
    if (path.isEmpty())
        return true;
    for (const Block& block : document.blocks) {
        const auto own = keyPath(block.header);
        // Any key below `path` proves that it exists; the child's name does not matter here.
        if (own && (samePath(*own, path) || childOnTheWay(*own, path)))
            return true;
    }
    return false;
}

std::optional<QStringList> subKeys(const Document& document, const QString& path) {
    if (!keyExists(document, path))
        return std::nullopt;
    QStringList names;
    for (const Block& block : document.blocks) {
        const auto own = keyPath(block.header);
        if (!own)
            continue;
        const auto child = childOnTheWay(*own, path);
        // Blocks for A\B\C and a\b give the key A one subkey, "B", in the spelling met first.
        if (child && !names.contains(*child, Qt::CaseInsensitive))
            names.append(*child);
    }
    return names;
}

std::optional<QString> readString(const Document& document, const QString& path,
                                  const QString& name) {
    std::optional<QString> result;
    for (const Block& block : document.blocks) {
        const auto own = keyPath(block.header);
        // The root's values are not read, just as setString() refuses to write any there. A key
        // may have several blocks, and the scan goes through all of them.
        if (!own || own->isEmpty() || !samePath(*own, path))
            continue;
        for (const Entry& entry : block.entries) {
            const auto v = value(entry);
            // Assigned even when empty: a later value of another type hides an earlier string of
            // that name.
            if (v && samePath(v->name, name))
                result = v->string;
        }
    }
    return result;
}

bool createKey(Document& document, const QString& path) {
    if (!isValidKeyPath(path))
        return false;
    if (path.isEmpty())
        return true;
    const QStringList names = path.split(u'\\');
    // Works from the top down, so parents are written before their children. For A\B\C it checks
    // A, then A\B, then the whole path. A parent that exists only through some other key below it
    // gets no block.
    for (qsizetype depth = 1; depth <= names.size(); ++depth) {
        const QString key = names.first(depth).join(u'\\');
        if (!keyExists(document, key))
            appendBlock(document, key);
    }
    return true;
}

bool setString(Document& document, const QString& path, const QString& name, const QString& data) {
    if (path.isEmpty() || !keyExists(document, path) || !isWritableName(name))
        return false;
    // These pointers hold only while no block is appended. The one append below happens when both
    // are null, and `last` is fetched again after it.
    Block* found = nullptr;
    qsizetype foundAt = -1;
    std::optional<Value> old;
    Block* last = nullptr;
    for (Block& block : document.blocks) {
        const auto own = keyPath(block.header);
        if (!own || !samePath(*own, path))
            continue;
        last = &block;
        for (qsizetype i = 0; i < block.entries.size(); ++i) {
            auto v = value(block.entries[i]);
            if (v && samePath(v->name, name)) {
                // Later matches overwrite earlier ones, so the value changed is the one
                // readString() returns.
                found = &block;
                foundAt = i;
                old = std::move(v);
            }
        }
    }
    if (found) {
        // A value of another type has no string, equals no data and is therefore replaced, along
        // with its continuation lines.
        if (old->string == data)
            return true;
        // The name keeps the spelling it was first written with.
        found->entries[foundAt] = *stringEntry(old->name, data);
        return true;
    }
    if (!last) {
        // The key exists only through a key below it; it gets a block of its own.
        appendBlock(document, path);
        last = &document.blocks.last();
    }
    // Inserts ahead of the trailing blank lines: with two values and one blank the new entry goes
    // to index 2, and the blank still separates the blocks.
    qsizetype at = last->entries.size();
    while (at > 0 && isBlankEntry(last->entries[at - 1]))
        --at;
    // A hex value left open at the end would swallow the new line when read back.
    if (at > 0 && wantsContinuation(last->entries[at - 1]))
        --at;
    // stringEntry() gives nothing only for an unwritable name, which was refused at the top.
    last->entries.insert(at, *stringEntry(name, data));
    return true;
}

bool deleteKey(Document& document, const QString& path) {
    if (path.isEmpty() || !keyExists(document, path))
        return false;
    // keyExists() has just succeeded, so the list is there to dereference.
    if (!subKeys(document, path)->isEmpty())
        return false;
    // Removes every block of the key, as a single one left over would keep it in existence.
    document.blocks.removeIf([&path](const Block& block) {
        const auto own = keyPath(block.header);
        return own && samePath(*own, path);
    });
    return true;
}

} // namespace RegFile
