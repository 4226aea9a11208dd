// Arbitrary bytes as an entry file, then every read: the document must give back its bytes,
// every listed name must be found again (also in another letter case), lookups must agree
// with the lists, the reads straight from the bytes and IniFile, reading the file, must
// answer exactly what the document holds.

#include "FuzzSupport.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"
#include "store/TextEncoding.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// How many names are probed against each other; keeps large inputs from going quadratic.
constexpr qsizetype ProbeLimit = 12;

bool hasBlankEnds(const QString& text) {
    return !text.isEmpty() && (text.front() == u' ' || text.front() == u'\t' ||
                               text.back() == u' ' || text.back() == u'\t');
}

bool clean(const QString& name) {
    return !name.isEmpty() && !hasBlankEnds(name) && !name.contains(u'\r') && !name.contains(u'\n');
}

// Case folding code point by code point, lone surrogates kept as they are: two names are
// the same name exactly when their keys are equal.
QString foldKey(QStringView name) {
    QString key;
    key.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[i + 1]));
            key += QString::fromUcs4(&folded, 1);
            ++i;
        } else {
            key += c.toCaseFolded();
        }
    }
    return key;
}

// Other spellings of the same name, which every lookup must treat alike.
QStringList otherSpellings(const QString& name) {
    QStringList spellings;
    for (const QString& other : {name.toCaseFolded(), name.toUpper(), name.toLower()}) {
        if (other != name && foldKey(other) == foldKey(name))
            spellings.append(other);
    }
    return spellings;
}

void checkUnique(const QStringList& names) {
    QSet<QString> folded;
    for (const QString& name : names) {
        FUZZ_CHECK(clean(name), name);
        FUZZ_CHECK(!folded.contains(foldKey(name)), names);
        folded.insert(foldKey(name));
    }
}

void checkEncoding(QByteArrayView bytes, const IniDocument& document) {
    const DecodedText decoded = decodeText(bytes);
    FUZZ_CHECK(decoded.encoding == document.encoding);
    FUZZ_CHECK(decoded.byteOrderMark == document.byteOrderMark);
    FUZZ_CHECK(bytes.startsWith(decoded.byteOrderMark));
    const QByteArrayView body = bytes.sliced(decoded.byteOrderMark.size());
    const bool whole = codeUnitSize(decoded.encoding) == 1 || body.size() % 2 == 0;
    if (whole) {
        const auto encoded = encodeText(decoded.text, decoded.encoding);
        FUZZ_CHECK(encoded && *encoded == body, bytes.toByteArray());
    }
}

void checkLines(const IniDocument& document) {
    const bool wide = document.encoding == TextEncoding::Utf16LE;
    for (std::size_t n = 0; n < document.lines.size(); ++n) {
        const IniLine& line = document.lines[n];
        FUZZ_CHECK(!line.raw.isEmpty());
        if (line.kind == IniLine::Kind::Key) {
            FUZZ_CHECK(clean(line.name) && !line.name.contains(u'='), line.name);
            FUZZ_CHECK(!line.name.startsWith(u'[') && !line.name.startsWith(u';'), line.name);
            FUZZ_CHECK(!hasBlankEnds(line.value) && !line.value.contains(u'\n') &&
                           !line.value.contains(u'\r'),
                       line.value);
        }
        if (wide)
            continue;
        // A line end only at the end of a line, and CR LF never torn apart.
        const QByteArray& raw = line.raw;
        qsizetype content = raw.size();
        if (raw.endsWith("\r\n"))
            content -= 2;
        else if (raw.endsWith('\n') || raw.endsWith('\r'))
            content -= 1;
        const QByteArrayView body = QByteArrayView(raw).first(content);
        FUZZ_CHECK(!body.contains('\r') && !body.contains('\n'), raw);
        if (n + 1 < document.lines.size() && raw.endsWith('\r'))
            FUZZ_CHECK(!document.lines[n + 1].raw.startsWith('\n'), raw);
        if (content == raw.size())
            FUZZ_CHECK(n + 1 == document.lines.size(), raw);
    }
}

void checkLookups(const IniDocument& document, const QStringList& sections) {
    // Key names from anywhere in the file, to ask every section for them.
    QStringList probes;
    for (const IniLine& line : document.lines) {
        if (line.kind == IniLine::Kind::Key && probes.size() < ProbeLimit)
            probes.append(line.name);
    }
    probes.append(QStringLiteral("\u0001missing"));

    for (const QString& section : sections.first(std::min(sections.size(), ProbeLimit))) {
        const QStringList keys = iniKeyNames(document, section);
        checkUnique(keys);
        for (const QString& other : otherSpellings(section))
            FUZZ_CHECK(iniKeyNames(document, other) == keys, section, other);
        QSet<QString> folded;
        for (const QString& key : keys) {
            folded.insert(foldKey(key));
            const auto value = iniValue(document, section, key);
            FUZZ_CHECK(value.has_value(), section, key);
            for (const QString& other : otherSpellings(key))
                FUZZ_CHECK(iniValue(document, section, other) == value, section, key, other);
            const QString unquoted = unquoteValue(*value);
            FUZZ_CHECK(unquoted == *value || unquoted.size() == value->size() - 2, *value);
        }
        for (const QString& probe : probes) {
            const bool listed = folded.contains(foldKey(probe));
            FUZZ_CHECK(iniValue(document, section, probe).has_value() == listed, section, probe);
        }
    }
    FUZZ_CHECK(iniKeyNames(document, QString()).isEmpty());
}

// The reads straight from the bytes answer exactly as the document does.
void checkByteReads(QByteArrayView bytes, const IniDocument& document,
                    const QStringList& sections) {
    FUZZ_CHECK(iniSectionNames(bytes) == sections, iniSectionNames(bytes), sections);
    QStringList probes;
    for (const IniLine& line : document.lines) {
        if (line.kind == IniLine::Kind::Key && probes.size() < 4)
            probes.append(line.name);
    }
    QStringList asked = sections.first(std::min(sections.size(), qsizetype(3)));
    asked.append(QStringLiteral("\u0001missing"));
    for (const QString& section : asked) {
        const QStringList keys = iniKeyNames(document, section);
        FUZZ_CHECK(iniKeyNames(bytes, section) == keys, section);
        FUZZ_CHECK(iniHasKeys(bytes, section) == !keys.isEmpty(), section);
        for (const QString& probe : probes) {
            FUZZ_CHECK(iniValue(bytes, section, probe) == iniValue(document, section, probe),
                       section, probe);
        }
    }
}

// The file-backed reader must see what the document sees, and reading must not write.
void checkIniFile(QByteArrayView bytes, const IniDocument& document, const QStringList& sections) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Executables.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
    }
    const IniFile ini(path);
    FUZZ_CHECK(ini.ReadSections() == sections, ini.ReadSections(), sections);
    const QString fallback = QStringLiteral("\u0001default");
    for (const QString& section : sections.first(std::min(sections.size(), qsizetype(2)))) {
        const QStringList keys = iniKeyNames(document, section);
        FUZZ_CHECK(ini.ReadSection(section) == keys, section);
        FUZZ_CHECK(ini.SectionExists(section) == !keys.isEmpty(), section);
        for (const QString& key : keys.first(std::min(keys.size(), qsizetype(2)))) {
            FUZZ_CHECK(ini.ReadString(section, key, fallback) ==
                           unquoteValue(*iniValue(document, section, key)),
                       section, key);
        }
        FUZZ_CHECK(ini.ReadString(section, QStringLiteral("\u0001missing"), fallback) == fallback);
    }
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);
    const IniDocument document = parseIni(bytes);
    FUZZ_CHECK(serializeIni(document) == bytes, bytes.toByteArray());
    checkEncoding(bytes, document);
    checkLines(document);

    const QStringList sections = iniSectionNames(document);
    checkUnique(sections);
    for (const QString& section : sections) {
        const bool written =
            std::any_of(document.lines.begin(), document.lines.end(), [&](const IniLine& line) {
                return line.kind == IniLine::Kind::Section && line.name == section;
            });
        FUZZ_CHECK(written, section);
    }
    checkLookups(document, sections);
    checkByteReads(bytes, document, sections);
    // Going through a real file costs ten times the rest; a fixed share of the inputs,
    // chosen by content so that a run can be repeated, is enough for this thin layer.
    if (qHash(bytes) % 4 == 0)
        checkIniFile(bytes, document, sections);
    return 0;
}
