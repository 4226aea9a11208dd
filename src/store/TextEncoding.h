#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The encodings an entry file may come in. A file keeps its encoding when it is rewritten,
// so an older file in the ANSI code page stays readable by the programs that wrote it.
enum class TextEncoding { Utf8, Windows1252, Utf16LE };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    // The byte order mark's bytes at the start, kept as they were.
    QByteArray byteOrderMark;
    // The content after the byte order mark. For UTF-16 it has exactly one character per
    // code unit (a stray last byte becomes U+FFFD), for Windows-1252 one per byte.
    QString text;
};

// A UTF-16LE byte order mark selects UTF-16; otherwise the content after an optional UTF-8
// byte order mark is UTF-8 when it is valid UTF-8 and Windows-1252 when it is not.
DecodedText decodeText(QByteArrayView bytes);

// Nothing when the encoding cannot represent the text (a character outside Windows-1252, or
// a lone surrogate, which UTF-8 cannot carry).
std::optional<QByteArray> encodeText(QStringView text, TextEncoding encoding);

// Bytes per code unit: line ends are searched unit by unit.
inline int codeUnitSize(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE ? 2 : 1;
}
