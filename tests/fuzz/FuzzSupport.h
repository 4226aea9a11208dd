#pragma once

// Shared by the fuzz targets: turning raw bytes into texts and lists, and failing loudly
// when a property does not hold. A failed check aborts, so libFuzzer keeps the input.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "\nproperty failed at %s:%d: %s\n", __FILE__, __LINE__,           \
                         #condition);                                                              \
            fuzzDetails(__VA_ARGS__);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline void fuzzDetails() {}

// Shows a text with every code unit outside printable ASCII escaped, so blanks, controls
// and surrogates are visible in the report.
inline QByteArray fuzzShow(const QString& text) {
    QByteArray out = "\"";
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\' && c != u'"')
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out + '"';
}

inline QByteArray fuzzShow(const QStringList& list) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + fuzzShow(list[i]);
    return out + ']';
}

inline QByteArray fuzzShow(const QByteArray& bytes) {
    return '<' + bytes.toHex(' ') + '>';
}

template <typename First, typename... Rest>
void fuzzDetails(const First& first, const Rest&... rest) {
    std::fprintf(stderr, "  %s\n", fuzzShow(first).constData());
    fuzzDetails(rest...);
}

inline QByteArrayView fuzzBytes(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Readable seeds stay readable: the text is UTF-8 in which "\uXXXX" gives any code unit
// (lone surrogates and NUL included) and "\n", "\r", "\t", "\\" the usual characters.
inline QString fuzzText(QByteArrayView bytes) {
    const QString raw = QString::fromUtf8(bytes);
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 >= raw.size()) {
            text += raw[i];
            continue;
        }
        const QChar next = raw[i + 1];
        if (next == u'u' && i + 5 < raw.size()) {
            bool ok = false;
            const ushort unit = raw.sliced(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                text += QChar(unit);
                i += 5;
                continue;
            }
        }
        const char16_t plain = next == u'n'    ? u'\n'
                               : next == u'r'  ? u'\r'
                               : next == u't'  ? u'\t'
                               : next == u'\\' ? u'\\'
                                               : 0;
        if (plain) {
            text += QChar(plain);
            ++i;
        } else {
            text += raw[i];
        }
    }
    return text;
}

// The input split at every occurrence of `separator`, each part decoded by fuzzText.
inline QStringList fuzzTextList(QByteArrayView bytes, char separator) {
    QStringList list;
    for (const QByteArray& part : bytes.toByteArray().split(separator))
        list.append(fuzzText(part));
    return list;
}
