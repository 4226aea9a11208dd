/*
 * Turns a file's bytes into text and text back into bytes in one of three encodings. decodeText
 * settles the encoding and splits off the byte order mark. encodeText takes that encoding for each
 * piece of text and never writes a mark, so the caller has to put the stored one in front.
 */
#include "store/TextEncoding.h"

#include "store/Windows1252.h"

#include <QStringDecoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeBom("\xFF\xFE", 2);

QString decodeUtf16Le(QByteArrayView bytes) {
    // Rounds up so that a stray last byte gets a unit of its own: 5 bytes give 3 units, of which
    // the loop fills two and the check after it the third.
    const qsizetype units = (bytes.size() + 1) / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        *out++ = QChar(char16_t(static_cast<unsigned char>(bytes[i]) |
                                static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    if (bytes.size() % 2 != 0)
        *out = QChar::ReplacementCharacter;
    return text;
}

QByteArray encodeUtf16Le(QStringView text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        *out++ = char(c.unicode() & 0xFF);
        *out++ = char(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

DecodedText decodeText(QByteArrayView bytes) {
    DecodedText result;
    if (bytes.startsWith(Utf16LeBom)) {
        result.encoding = TextEncoding::Utf16LE;
        result.byteOrderMark = Utf16LeBom;
        result.text = decodeUtf16Le(bytes.sliced(Utf16LeBom.size()));
        return result;
    }
    if (bytes.startsWith(Utf8Bom))
        result.byteOrderMark = Utf8Bom;
    const QByteArrayView body = bytes.sliced(result.byteOrderMark.size());
    // A second byte order mark belongs to the content; the decoder must not drop it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion runs only when the result of decode() becomes a QString, so hasError() has an
    // answer only after this line.
    QString text = utf8.decode(body);
    if (!utf8.hasError()) {
        result.text = std::move(text);
        return result;
    }
    result.encoding = TextEncoding::Windows1252;
    result.text = decodeWindows1252(body);
    return result;
}

std::optional<QByteArray> encodeText(QStringView text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        // toUtf8 would write a replacement character for a lone surrogate instead of failing.
        if (!text.isValidUtf16())
            return std::nullopt;
        return text.toUtf8();
    case TextEncoding::Windows1252:
        return encodeWindows1252(text);
    case TextEncoding::Utf16LE:
        return encodeUtf16Le(text);
    }
    return std::nullopt;
}
