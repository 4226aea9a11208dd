#pragma once

#include "store/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// The entry file as a list of its lines. Every line keeps its original bytes, so a rewrite
// changes only the lines an operation touches and leaves comments, blank lines, odd line
// ends and anything else a user typed by hand exactly as it was.
//
// How lines are read:
// - Blanks (spaces and tabs) around a line, a name or a value carry no meaning, as in every
//   hand-edited INI file: "Editor = notepad" is the key "Editor" with the value "notepad".
//   So a name with blanks at its ends cannot be stored, and a value with blanks at its ends
//   is stored in enclosing quotation marks, which reading removes again.
// - A line whose first non-blank character is "[" is a section header; the name runs up to
//   the line's last "]" (or its end when there is none), so names may contain brackets.
// - A line whose first non-blank character is ";" is a comment, even when it holds "=":
//   that is how users switch an entry off by hand.
// - Any other line with an "=" is a key line; the name ends at the first "=". Lines
//   without "=" and lines before the first header belong to no key and are kept as they
//   are. A header or key with an empty name is no name: it is never listed or found, but
//   an empty header still ends the section above it.
// - A section whose header appears twice is one section, its keys those under both
//   headers. A key that appears twice in a section is read from its first line, and
//   writing replaces that first line; deleting removes every line of the key, so that an
//   older duplicate cannot reappear.
// - Names are compared by Unicode case folding ("Ä" matches "ä") and reported as written
//   where they first appear.
struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    // The section or key name without surrounding blanks.
    QString name;
    // A key line's value without surrounding blanks, quotation marks still in place.
    QString value;
    // The line as it is in the file, line end included.
    QByteArray raw;
};

struct IniDocument {
    TextEncoding encoding = TextEncoding::Utf8;
    QByteArray byteOrderMark;
    std::vector<IniLine> lines;
};

// Never fails: any bytes give a document, and serializeIni(parseIni(bytes)) == bytes.
IniDocument parseIni(QByteArrayView bytes);
QByteArray serializeIni(const IniDocument& document);

// The distinct names of all section headers, also of sections without keys.
QStringList iniSectionNames(const IniDocument& document);
// The distinct key names of the section; empty when it is missing.
QStringList iniKeyNames(const IniDocument& document, QStringView section);
// The value of the key's first line in the section, quotation marks still in place.
std::optional<QString> iniValue(const IniDocument& document, QStringView section, QStringView key);

// The same three reads straight from a file's bytes, answering exactly as on parseIni(bytes)
// but without building the document: a large file is read in a fraction of the time.
QStringList iniSectionNames(QByteArrayView bytes);
QStringList iniKeyNames(QByteArrayView bytes, QStringView section);
// Whether the section holds a key: !iniKeyNames(bytes, section).isEmpty(), but the scan ends
// at the first key instead of listing them all.
bool iniHasKeys(QByteArrayView bytes, QStringView section);
std::optional<QString> iniValue(QByteArrayView bytes, QStringView section, QStringView key);

// Sets the key's value, adding the key, and the section at the end of the file, when they
// are missing. Lines added or replaced end in CR LF. False, with the document unchanged,
// when the names or the value cannot be stored (see the canStore functions) or the file's
// encoding cannot represent them.
bool setIniValue(IniDocument& document, const QString& section, const QString& key,
                 const QString& value);
// Removes every header of the section with all lines below it; false when it was missing.
bool eraseIniSection(IniDocument& document, QStringView section);
// Removes the key's lines from the section, keeping the header; false when there were none.
bool deleteIniKey(IniDocument& document, QStringView section, QStringView key);

// Whether a name written to the file reads back as itself. Not storable are empty names,
// names with blanks at their ends, line breaks, lone surrogates (UTF-8 cannot carry them),
// and for key names an "=" anywhere or a first character that would make the line a header
// ("[") or a comment (";").
bool canStoreSectionName(const QString& name);
bool canStoreKeyName(const QString& name);
// Whether a value can be stored: it must hold no line break and no lone surrogate.
bool canStoreValue(const QString& value);

// The reading side of the quoting rule: a value of at least two characters that begins and
// ends with the same quotation mark, double or single, loses exactly these two marks.
QString unquoteValue(const QString& value);
