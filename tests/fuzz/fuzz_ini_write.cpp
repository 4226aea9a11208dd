// Writes after reading an arbitrary entry file. The input's first line lists operations,
// the rest is the file. Operations are groups of four fields separated by "|": the kind
// ("s" set, "e" erase section, "d" delete key; anything else sets), the section, the key and
// the value. A field "#N" names the N-th existing section (or key of that section), "#N^"
// the same name in upper case; fields take the escapes of fuzzText.
//
// After every operation: a written value reads back as written, nothing else that was
// stored changes, every line the operation does not touch keeps its bytes, and the document
// reads back from its own bytes as it is. IniFile, running the same operations on a real
// file, must leave exactly those bytes.

#include "FuzzSupport.h"
#include "platform/Exception.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

constexpr int MaxOperations = 8;

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasBlankEnds(const QString& text) {
    return !text.isEmpty() && (text.front() == u' ' || text.front() == u'\t' ||
                               text.back() == u' ' || text.back() == u'\t');
}

struct Operation {
    char kind = 's';
    QString section;
    QString key;
    QString value;
};

// What a reader of the file sees: each section with its keys and raw values, in file order.
struct Entry {
    QString section;
    QString key;
    QString value;
    bool operator==(const Entry&) const = default;
};

struct Model {
    QStringList sections;
    QList<Entry> entries;
};

Model modelOf(const IniDocument& document) {
    Model model;
    model.sections = iniSectionNames(document);
    for (const QString& section : model.sections) {
        for (const QString& key : iniKeyNames(document, section))
            model.entries.append({section, key, *iniValue(document, section, key)});
    }
    return model;
}

QList<QByteArray> rawLines(const IniDocument& document) {
    QList<QByteArray> lines;
    for (const IniLine& line : document.lines)
        lines.append(line.raw);
    return lines;
}

QString resolve(const QString& field, const QStringList& names) {
    if (!field.startsWith(u'#') || names.isEmpty())
        return field;
    const bool upper = field.endsWith(u'^');
    bool ok = false;
    const uint n = QStringView(field).sliced(1, field.size() - (upper ? 2 : 1)).toUInt(&ok);
    if (!ok)
        return field;
    const QString name = names[n % names.size()];
    return upper ? name.toUpper() : name;
}

QList<Operation> operationsOf(QByteArrayView line, const IniDocument& document) {
    const QStringList fields = fuzzTextList(line, '|');
    QList<Operation> operations;
    for (qsizetype i = 0; i + 3 < fields.size() && operations.size() < MaxOperations; i += 4) {
        Operation op;
        op.kind = fields[i].isEmpty() ? 's' : char(fields[i].front().toLatin1());
        op.section = resolve(fields[i + 1], iniSectionNames(document));
        op.key = resolve(fields[i + 2], iniKeyNames(document, op.section));
        op.value = fields[i + 3];
        operations.append(op);
    }
    return operations;
}

// A line the operation had to end before adding one below it: the same bytes followed by a
// line end; in UTF-16 a stray last byte becomes the U+FFFD it was read as.
bool isEnded(const QByteArray& before, const QByteArray& after, TextEncoding encoding) {
    QByteArray kept = before;
    if (encoding == TextEncoding::Utf16LE && kept.size() % 2 != 0) {
        kept.chop(1);
        kept += QByteArray("\xFD\xFF", 2);
    }
    if (!after.startsWith(kept))
        return false;
    const QByteArray end = after.sliced(kept.size());
    return encoding == TextEncoding::Utf16LE ? end == QByteArray("\r\0\n\0", 4) : end == "\r\n";
}

// Lines are compared from both ends; what is left in the middle is what the operation
// changed.
struct Change {
    QList<QByteArray> removed;
    QList<QByteArray> added;
};

Change changeBetween(const QList<QByteArray>& before, const QList<QByteArray>& after) {
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {before.mid(head, before.size() - head - tail),
            after.mid(head, after.size() - head - tail)};
}

bool isSubsequence(const QList<QByteArray>& part, const QList<QByteArray>& whole) {
    qsizetype at = 0;
    for (const QByteArray& line : whole) {
        if (at < part.size() && part[at] == line)
            ++at;
    }
    return at == part.size();
}

// Everything stored outside the given section (and key, when one is given) is unchanged.
void checkOthersKept(const Model& before, const Model& after, const QString& section,
                     const std::optional<QString>& key) {
    const auto touched = [&](const Entry& entry) {
        return sameName(entry.section, section) && (!key || sameName(entry.key, *key));
    };
    QList<Entry> keptBefore;
    QList<Entry> keptAfter;
    for (const Entry& entry : before.entries) {
        if (!touched(entry))
            keptBefore.append(entry);
    }
    for (const Entry& entry : after.entries) {
        if (!touched(entry))
            keptAfter.append(entry);
    }
    FUZZ_CHECK(keptBefore.size() == keptAfter.size(), section);
    for (qsizetype i = 0; i < keptBefore.size(); ++i) {
        FUZZ_CHECK(keptBefore[i] == keptAfter[i], keptBefore[i].section, keptBefore[i].key,
                   keptAfter[i].section, keptAfter[i].key);
    }
}

void checkSet(const IniDocument& document, const QList<QByteArray>& before,
              const Model& modelBefore, const Operation& op) {
    const QList<QByteArray> after = rawLines(document);
    const Model model = modelOf(document);
    const auto value = iniValue(document, op.section, op.key);
    FUZZ_CHECK(value.has_value(), op.section, op.key);
    // Reading removes one enclosing pair of quotes: what was written comes back through
    // that rule, and a value without blanks at its ends is stored exactly as given.
    FUZZ_CHECK(unquoteValue(*value) == unquoteValue(op.value), *value, op.value);
    if (!hasBlankEnds(op.value))
        FUZZ_CHECK(*value == op.value, *value, op.value);
    checkOthersKept(modelBefore, model, op.section, op.key);

    const bool sectionExisted =
        std::any_of(modelBefore.sections.begin(), modelBefore.sections.end(),
                    [&](const QString& s) { return sameName(s, op.section); });
    const bool keyExisted = std::any_of(
        modelBefore.entries.begin(), modelBefore.entries.end(), [&](const Entry& entry) {
            return sameName(entry.section, op.section) && sameName(entry.key, op.key);
        });
    FUZZ_CHECK(model.sections.size() == modelBefore.sections.size() + (sectionExisted ? 0 : 1));

    const Change change = changeBetween(before, after);
    if (keyExisted) {
        FUZZ_CHECK(after.size() == before.size());
        FUZZ_CHECK(change.removed.size() <= 1 && change.added.size() == change.removed.size());
        return;
    }
    // A new key: one line (two with a new header), and above it at most one line that
    // only gained its missing line end.
    const qsizetype added = sectionExisted ? 1 : 2;
    FUZZ_CHECK(after.size() == before.size() + added, op.section, op.key);
    FUZZ_CHECK(change.removed.size() <= 1, op.section, op.key);
    FUZZ_CHECK(change.added.size() == change.removed.size() + added, op.section, op.key);
    if (!change.removed.isEmpty()) {
        FUZZ_CHECK(isEnded(change.removed.front(), change.added.front(), document.encoding),
                   change.removed.front(), change.added.front());
    }
}

void checkErase(const IniDocument& document, const QList<QByteArray>& before,
                const Model& modelBefore, const Operation& op, bool changed) {
    const bool existed = std::any_of(modelBefore.sections.begin(), modelBefore.sections.end(),
                                     [&](const QString& s) { return sameName(s, op.section); });
    FUZZ_CHECK(changed == existed, op.section);
    const Model model = modelOf(document);
    for (const QString& section : model.sections)
        FUZZ_CHECK(!sameName(section, op.section), section, op.section);
    checkOthersKept(modelBefore, model, op.section, std::nullopt);
    const QList<QByteArray> after = rawLines(document);
    FUZZ_CHECK(isSubsequence(after, before));
}

void checkDelete(const IniDocument& document, const QList<QByteArray>& before,
                 const Model& modelBefore, const Operation& op, bool changed) {
    const bool existed = std::any_of(
        modelBefore.entries.begin(), modelBefore.entries.end(), [&](const Entry& entry) {
            return sameName(entry.section, op.section) && sameName(entry.key, op.key);
        });
    FUZZ_CHECK(changed == existed, op.section, op.key);
    FUZZ_CHECK(!iniValue(document, op.section, op.key).has_value(), op.section, op.key);
    const Model model = modelOf(document);
    FUZZ_CHECK(model.sections == modelBefore.sections);
    checkOthersKept(modelBefore, model, op.section, op.key);
    FUZZ_CHECK(isSubsequence(rawLines(document), before));
}

// The document must be what its own bytes read as: names, values and where they stand.
// The encoding is found from the whole file, so removing the last bytes that are not UTF-8
// from a Windows-1252 file makes the rest read as UTF-8: the bytes stay, their reading
// changes, as it would for a file edited by hand.
IniDocument checkReadsBack(const IniDocument& document) {
    const QByteArray bytes = serializeIni(document);
    IniDocument reread = parseIni(bytes);
    if (reread.encoding != document.encoding) {
        FUZZ_CHECK(document.encoding == TextEncoding::Windows1252 &&
                       reread.encoding == TextEncoding::Utf8,
                   bytes);
        return reread;
    }
    const Model model = modelOf(document);
    const Model again = modelOf(reread);
    FUZZ_CHECK(model.sections == again.sections, model.sections, again.sections);
    FUZZ_CHECK(model.entries == again.entries, bytes);
    return reread;
}

struct FileRun {
    QString path;
    explicit FileRun(QByteArrayView bytes) {
        static QTemporaryDir dir;
        path = dir.filePath(QStringLiteral("Executables.ini"));
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
    }
    QByteArray bytes() const {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input = fuzzBytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QByteArrayView opsLine = newline < 0 ? input : input.first(newline);
    const QByteArrayView fileBytes = newline < 0 ? QByteArrayView() : input.sliced(newline + 1);

    IniDocument document = parseIni(fileBytes);
    const QList<Operation> operations = operationsOf(opsLine, document);
    // Going through a real file costs far more than the rest; a fixed share of the inputs,
    // chosen by content so that a run can be repeated, is enough for this thin layer.
    std::optional<FileRun> file;
    if (qHash(input) % 4 == 0)
        file.emplace(fileBytes);

    // FUZZ_VERBOSE=1 shows each step when a finding is replayed.
    static const bool verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    for (const Operation& op : operations) {
        if (verbose) {
            std::fprintf(stderr, "%c %s %s %s\n  before %s\n", op.kind,
                         fuzzShow(op.section).constData(), fuzzShow(op.key).constData(),
                         fuzzShow(op.value).constData(),
                         fuzzShow(serializeIni(document)).constData());
        }
        const QList<QByteArray> before = rawLines(document);
        const QByteArray bytesBefore = serializeIni(document);
        const Model modelBefore = modelOf(document);
        bool changed = false;
        if (op.kind == 'e') {
            changed = eraseIniSection(document, op.section);
            checkErase(document, before, modelBefore, op, changed);
            if (file) {
                try {
                    IniFile(file->path).EraseSection(op.section);
                } catch (const Exception& error) {
                    FUZZ_CHECK(false, error.message());
                }
            }
        } else if (op.kind == 'd') {
            changed = deleteIniKey(document, op.section, op.key);
            checkDelete(document, before, modelBefore, op, changed);
            if (file)
                IniFile(file->path).DeleteKey(op.section, op.key);
        } else {
            const bool storable = canStoreSectionName(op.section) && canStoreKeyName(op.key) &&
                                  canStoreValue(op.value);
            changed = setIniValue(document, op.section, op.key, op.value);
            if (!storable)
                FUZZ_CHECK(!changed, op.section, op.key, op.value);
            if (storable && document.encoding != TextEncoding::Windows1252)
                FUZZ_CHECK(changed, op.section, op.key, op.value);
            if (changed) {
                FUZZ_CHECK(encodeText(op.value, document.encoding).has_value(), op.value);
                checkSet(document, before, modelBefore, op);
            } else {
                FUZZ_CHECK(serializeIni(document) == bytesBefore);
                FUZZ_CHECK(!encodeText(op.section + op.key + op.value, document.encoding) ||
                               !storable,
                           op.section, op.key, op.value);
            }
            if (file) {
                bool written = true;
                try {
                    IniFile(file->path).WriteString(op.section, op.key, op.value);
                } catch (const Exception&) {
                    written = false;
                }
                FUZZ_CHECK(written == changed, op.section, op.key, op.value);
                // Read back through the file, where no byte outside UTF-8 decides the reading.
                if (written && document.encoding != TextEncoding::Windows1252) {
                    const QString read = IniFile(file->path).ReadString(op.section, op.key, {});
                    FUZZ_CHECK(read == unquoteValue(op.value), read, op.value);
                }
            }
        }
        // IniFile reads the file afresh for every operation; so does the next step here.
        document = checkReadsBack(document);
        if (file)
            FUZZ_CHECK(file->bytes() == serializeIni(document), file->bytes(),
                       serializeIni(document));
    }
    return 0;
}
