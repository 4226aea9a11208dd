#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The text format of the file that stands in for the machine-wide registry where there is
// none: REGEDIT4, one block per key ("[HKEY_LOCAL_MACHINE\path]") followed by its values
// ("Name"="data"). The model keeps every line as written, so a rewrite leaves whatever it
// does not understand (other roots, other value types, comments, odd spacing) byte for
// byte as it was; only line ends become CR LF. Keys and value names are compared without
// regard to case, as the registry does, and kept as first written. Text is UTF-8; a
// string that is not valid UTF-8 is read as Latin-1.
namespace RegFile {

// A value line together with the continuation lines of a long hex value, or a single line
// that is no value (blank, comment, anything else). Lines carry no line end.
struct Entry {
    QList<QByteArray> lines;
    bool operator==(const Entry&) const = default;
};

// A "[...]" line and every entry up to the next one.
struct Block {
    QByteArray header;
    QList<Entry> entries;
    bool operator==(const Block&) const = default;
};

struct Document {
    // The lines before the first block: "REGEDIT4", blank lines, comments.
    QList<QByteArray> preamble;
    QList<Block> blocks;
    bool operator==(const Document&) const = default;
};

// A value as read from an entry; `string` is empty when the value has another type.
struct Value {
    QString name;
    std::optional<QString> string;
};

// Never fails: any bytes give a document, and serialise(parse(serialise(d))) equals
// serialise(d). Any line end is accepted.
Document parse(const QByteArray& bytes);
QByteArray serialise(const Document& document);

// What a registry without a file starts from: "REGEDIT4" and a blank line.
Document newDocument();

// The path below HKEY_LOCAL_MACHINE that a header line names ("" for the root itself), or
// nothing for another root, a deletion or a malformed header.
std::optional<QString> keyPath(const QByteArray& header);
// The value an entry holds, or nothing when the entry is no value.
std::optional<Value> value(const Entry& entry);

QByteArray headerFor(const QString& path);
// The entry that sets a string value; data that would break the line (line ends, zero
// characters) is written in the hex(1) form. Nothing when the name cannot be written.
std::optional<Entry> stringEntry(const QString& name, const QString& data);

// "" names the root; otherwise backslash-separated non-empty names without line ends, zero
// characters or lone surrogates.
bool isValidKeyPath(QStringView path);

// A key exists when it has a block of its own or a key below it has one (a block implies
// its parents, as an import would create them).
bool keyExists(const Document& document, const QString& path);
// Direct subkeys, in the order they first appear; nothing when the key does not exist.
std::optional<QStringList> subKeys(const Document& document, const QString& path);
// The last value of that name wins, as in an import; nothing when it is missing or no
// string.
std::optional<QString> readString(const Document& document, const QString& path,
                                  const QString& name);

// Adds blocks for the key and every missing key above it; false for an invalid path.
bool createKey(Document& document, const QString& path);
// Sets or replaces a string value of an existing key; false when the key does not exist or
// the name cannot be written (a line end, a zero character, a lone surrogate). Setting the value it
// already has changes nothing.
bool setString(Document& document, const QString& path, const QString& name, const QString& data);
// Removes a key that has no subkeys, with its values; false otherwise.
bool deleteKey(Document& document, const QString& path);

} // namespace RegFile
