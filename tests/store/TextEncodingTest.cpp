/*
 * Checks the conversion between bytes and text, first for the Windows-1252 code page alone, then
 * for decodeText, which picks the encoding from the bytes, and encodeText, which is told the
 * encoding. Text that an encoding cannot hold must give a false result, not a replacement
 * character. Decoding has no such refusal: bytes that are not valid UTF-8 are taken as
 * Windows-1252.
 */
#include "store/TextEncoding.h"

#include "StoreTestSupport.h"
#include "store/Windows1252.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Windows1252, DecodesTheCodePageAndEncodesEveryByteBack) {
    struct Case {
        char byte;
        char16_t character;
    };
    // The code page assigns no character to 0x81 and 0x9D. They decode to the control characters
    // of the same number, which lets all 256 bytes survive the round trip below.
    const Case cases[] = {
        {'A', u'A'},       {'\x80', u'€'},    {'\x8A', u'Š'}, {'\x9F', u'Ÿ'}, {'\x81', u'\x81'},
        {'\x9D', u'\x9D'}, {'\xA0', u'\xA0'}, {'\xC4', u'Ä'}, {'\xDF', u'ß'}, {'\xFF', u'ÿ'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeWindows1252(QByteArray(1, c.byte)), QString(QChar(c.character)));

    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all);
}

TEST(Windows1252, RefusesCharactersOutsideTheCodePage) {
    // One unfit character refuses the whole text: in the second string "a" and "€" would fit, but
    // U+0100 does not.
    for (const QString& text : {QStringLiteral("Ω"), QStringLiteral("a€\u0100"),
                                QString::fromUtf16(u"😀"), QString(QChar(0xD800))})
        EXPECT_FALSE(encodeWindows1252(text)) << text.toStdString();
}

TEST(TextEncoding, DetectsTheEncodingFromTheBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        QByteArray byteOrderMark;
        QString text;
    };
    // A single invalid sequence turns the whole input into Windows-1252: ED A0 80 would be a
    // surrogate in UTF-8, so it reads as "í", a no-break space and "€". A UTF-8 mark is split off
    // even then. The UTF-16 inputs contain zero bytes and need explicit lengths, since a plain
    // literal would end at the first one.
    const Case cases[] = {
        {"empty", "", TextEncoding::Utf8, "", ""},
        {"UTF-8", "\xC3\x84=\xE2\x82\xAC", TextEncoding::Utf8, "", u"Ä=€"_s},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\xC3\xA4", TextEncoding::Utf8, "\xEF\xBB\xBF", u"ä"_s},
        {"a second BOM is content", "\xEF\xBB\xBF\xEF\xBB\xBFx", TextEncoding::Utf8, "\xEF\xBB\xBF",
         u"\uFEFFx"_s},
        {"invalid UTF-8", "\xC4rger\x80", TextEncoding::Windows1252, "", u"Ärger€"_s},
        {"overlong UTF-8", "\xC0\xAF", TextEncoding::Windows1252, "", u"À¯"_s},
        {"UTF-8 surrogate", "\xED\xA0\x80", TextEncoding::Windows1252, "", u"í\u00A0€"_s},
        {"BOM with invalid UTF-8", "\xEF\xBB\xBF\xE4", TextEncoding::Windows1252, "\xEF\xBB\xBF",
         u"ä"_s},
        {"UTF-16LE", QByteArray("\xFF\xFE\xC4\x00=\x00\xAC\x20", 8), TextEncoding::Utf16LE,
         "\xFF\xFE", u"Ä=€"_s},
        {"UTF-16LE stray byte", QByteArray("\xFF\xFEx\x00y", 5), TextEncoding::Utf16LE, "\xFF\xFE",
         u"x\uFFFD"_s},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
        EXPECT_EQ(decoded.byteOrderMark, c.byteOrderMark) << c.name;
        EXPECT_EQ(decoded.text, c.text) << c.name;
    }
}

TEST(TextEncoding, EncodesOrRefuses) {
    // Half a surrogate pair. UTF-8 has no valid form for it, while UTF-16 can write the code unit
    // as it stands, low byte first: 00 DC.
    const QString lone(QChar(0xDC00));
    EXPECT_EQ(encodeText(u"Ä€", TextEncoding::Utf8), QByteArray("\xC3\x84\xE2\x82\xAC"));
    EXPECT_EQ(encodeText(u"Ä€", TextEncoding::Windows1252), QByteArray("\xC4\x80"));
    EXPECT_EQ(encodeText(u"Ä€", TextEncoding::Utf16LE), QByteArray("\xC4\x00\xAC\x20", 4));
    EXPECT_FALSE(encodeText(u"Ω", TextEncoding::Windows1252));
    EXPECT_FALSE(encodeText(lone, TextEncoding::Utf8));
    EXPECT_EQ(encodeText(lone, TextEncoding::Utf16LE), QByteArray("\x00\xDC", 2));
}

} // namespace
