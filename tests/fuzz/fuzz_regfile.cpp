// The registry file reader and writer on arbitrary files. The input's first line lists
// operations, the rest is the file. Operations are groups of four fields separated by "|":
// the kind ("c" create key, "d" delete key; anything else sets a string), the key path,
// the value name and the data. A path "#N" names the N-th key that has a block, "#N^" the
// same in upper case; fields take the escapes of fuzzText.
//
// Reading and writing back gives the same document with CR LF line ends; after every
// operation a value set reads back as set, no other value changes, the lines the operation
// does not replace keep their bytes, and the document is what its own text reads as.

#include "FuzzSupport.h"
#include "platform/RegFile.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int MaxOperations = 8;
constexpr qsizetype MaxValues = 64;

using RegFile::Document;

bool samePath(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Operation {
    char kind = 's';
    QString path;
    QString name;
    QString data;
};

struct StoredValue {
    QString path;
    QString name;
    std::optional<QString> data;
};

QStringList keyPaths(const Document& document) {
    QStringList paths;
    for (const RegFile::Block& block : document.blocks) {
        const auto path = RegFile::keyPath(block.header);
        if (path && !path->isEmpty())
            paths.append(*path);
    }
    return paths;
}

// Every value the document holds, as readString gives it.
QList<StoredValue> storedValues(const Document& document) {
    QList<StoredValue> values;
    for (const RegFile::Block& block : document.blocks) {
        const auto path = RegFile::keyPath(block.header);
        if (!path || path->isEmpty())
            continue;
        for (const RegFile::Entry& entry : block.entries) {
            const auto value = RegFile::value(entry);
            if (value && values.size() < MaxValues)
                values.append(
                    {*path, value->name, RegFile::readString(document, *path, value->name)});
        }
    }
    return values;
}

QList<QByteArray> linesOf(const Document& document) {
    QList<QByteArray> lines = document.preamble;
    for (const RegFile::Block& block : document.blocks) {
        lines.append(block.header);
        for (const RegFile::Entry& entry : block.entries)
            lines.append(entry.lines);
    }
    return lines;
}

bool isSubsequence(const QList<QByteArray>& part, const QList<QByteArray>& whole) {
    qsizetype at = 0;
    for (const QByteArray& line : whole) {
        if (at < part.size() && part[at] == line)
            ++at;
    }
    return at == part.size();
}

// Any line end becomes CR LF, and a last line gets one.
QByteArray withCrLf(QByteArray bytes) {
    bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    return bytes;
}

void checkReads(const Document& document) {
    for (const QString& path : keyPaths(document)) {
        FUZZ_CHECK(RegFile::keyExists(document, path), path);
        FUZZ_CHECK(RegFile::keyExists(document, path.toUpper()) || !samePath(path.toUpper(), path),
                   path);
        // Every key implies its parents, and each parent lists it.
        const qsizetype cut = path.lastIndexOf(u'\\');
        const QString parent = cut < 0 ? QString() : path.first(cut);
        const QString child = path.sliced(cut + 1);
        FUZZ_CHECK(RegFile::keyExists(document, parent), path);
        const auto children = RegFile::subKeys(document, parent);
        FUZZ_CHECK(children && children->contains(child, Qt::CaseInsensitive), path);
    }
}

void checkOthersKept(const QList<StoredValue>& before, const Document& after,
                     const std::function<bool(const StoredValue&)>& touched) {
    for (const StoredValue& value : before) {
        if (touched(value))
            continue;
        const auto now = RegFile::readString(after, value.path, value.name);
        FUZZ_CHECK(now == value.data, value.path, value.name);
    }
}

QString resolve(const QString& field, const QStringList& paths) {
    if (!field.startsWith(u'#') || paths.isEmpty())
        return field;
    const bool upper = field.endsWith(u'^');
    bool ok = false;
    const uint n = QStringView(field).sliced(1, field.size() - (upper ? 2 : 1)).toUInt(&ok);
    if (!ok)
        return field;
    const QString path = paths[n % paths.size()];
    return upper ? path.toUpper() : path;
}

void apply(Document& document, const Operation& op) {
    const Document before = document;
    const QList<StoredValue> values = storedValues(document);
    const QList<QByteArray> lines = linesOf(document);
    const bool existed = RegFile::keyExists(document, op.path);

    if (op.kind == 'c') {
        const bool created = RegFile::createKey(document, op.path);
        FUZZ_CHECK(created == RegFile::isValidKeyPath(op.path), op.path);
        if (created)
            FUZZ_CHECK(RegFile::keyExists(document, op.path), op.path);
        else
            FUZZ_CHECK(document == before, op.path);
        checkOthersKept(values, document, [](const StoredValue&) { return false; });
        FUZZ_CHECK(isSubsequence(lines, linesOf(document)), op.path);
    } else if (op.kind == 'd') {
        const auto children = RegFile::subKeys(document, op.path);
        const bool deletable = !op.path.isEmpty() && existed && children && children->isEmpty();
        const bool deleted = RegFile::deleteKey(document, op.path);
        FUZZ_CHECK(deleted == deletable, op.path);
        if (deleted)
            FUZZ_CHECK(!RegFile::keyExists(document, op.path), op.path);
        else
            FUZZ_CHECK(document == before, op.path);
        checkOthersKept(values, document,
                        [&](const StoredValue& value) { return samePath(value.path, op.path); });
        FUZZ_CHECK(isSubsequence(linesOf(document), lines), op.path);
    } else {
        const bool writableName = !op.name.contains(u'\r') && !op.name.contains(u'\n') &&
                                  !op.name.contains(QChar(0)) && op.name.isValidUtf16();
        const bool settable = !op.path.isEmpty() && existed && writableName;
        const bool set = RegFile::setString(document, op.path, op.name, op.data);
        FUZZ_CHECK(set == settable, op.path, op.name);
        if (!set) {
            FUZZ_CHECK(document == before, op.path, op.name);
            return;
        }
        // The file holds UTF-8, which cannot carry a lone surrogate.
        if (op.data.isValidUtf16()) {
            const auto read = RegFile::readString(document, op.path, op.name);
            FUZZ_CHECK(read == op.data, op.path, op.name, op.data,
                       read.value_or(QStringLiteral("(none)")));
        }
        FUZZ_CHECK(RegFile::keyExists(document, op.path), op.path);
        checkOthersKept(values, document, [&](const StoredValue& value) {
            return samePath(value.path, op.path) && samePath(value.name, op.name);
        });
        // At most the lines of the one entry that held the value are replaced; every other
        // line stays as it was.
        const QList<QByteArray> after = linesOf(document);
        bool kept = isSubsequence(lines, after);
        for (const RegFile::Block& block : before.blocks) {
            const auto path = RegFile::keyPath(block.header);
            if (kept || !path || !samePath(*path, op.path))
                continue;
            for (const RegFile::Entry& entry : block.entries) {
                const auto value = RegFile::value(entry);
                if (!value || !samePath(value->name, op.name))
                    continue;
                // The same lines may stand more than once; any of them may be the entry.
                for (qsizetype at = 0; !kept && at + entry.lines.size() <= lines.size(); ++at) {
                    if (lines.mid(at, entry.lines.size()) != entry.lines)
                        continue;
                    QList<QByteArray> rest = lines;
                    rest.remove(at, entry.lines.size());
                    kept = isSubsequence(rest, after);
                }
            }
        }
        FUZZ_CHECK(kept, op.path, op.name, RegFile::serialise(before),
                   RegFile::serialise(document));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input = fuzzBytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArrayView opsLine = newline < 0 ? input : input.first(newline);
    const QByteArray fileBytes =
        newline < 0 ? QByteArray() : input.sliced(newline + 1).toByteArray();

    Document document = RegFile::parse(fileBytes);
    const QByteArray written = RegFile::serialise(document);
    FUZZ_CHECK(written == withCrLf(fileBytes), fileBytes, written);
    FUZZ_CHECK(RegFile::parse(written) == document, fileBytes);
    checkReads(document);

    const QStringList fields = fuzzTextList(opsLine, '|');
    for (qsizetype i = 0, done = 0; i + 3 < fields.size() && done < MaxOperations; i += 4, ++done) {
        Operation op;
        op.kind = fields[i].isEmpty() ? 's' : char(fields[i].front().toLatin1());
        op.path = resolve(fields[i + 1], keyPaths(document));
        op.name = fields[i + 2];
        op.data = fields[i + 3];
        apply(document, op);
        // The document is what its own text reads as.
        const QByteArray text = RegFile::serialise(document);
        FUZZ_CHECK(RegFile::parse(text) == document, text);
        checkReads(document);
    }
    return 0;
}
