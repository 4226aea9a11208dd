/*
 * Checks the INI parser, writer and name rules with tables of hand-written cases and with
 * generated input. The random generators have fixed seeds, so a failing case comes back on the
 * next run. Many checks are round trips: bytes through parseIni() and serializeIni(), or a change
 * through setIniValue(), serialized and parsed again. Lookups exist for raw bytes and for a parsed
 * IniDocument, and both forms must give the same answers.
 */
#include "store/IniDocument.h"

#include "StoreTestSupport.h"

#include <QDir>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QByteArray randomBytes(QRandomGenerator& random) {
    // Biased towards what the parser cares about: brackets, "=", comments, blanks, line
    // ends, byte order marks and the bytes of multi-byte and two-byte encodings.
    static const char alphabet[] = "[]=; \t\r\n\"'aZ\xC3\xA4\xFF\xFE\xEF\xBB\xBF\x80";
    static const QByteArray prefixes[] = {"", "\xEF\xBB\xBF", "\xFF\xFE"};
    QByteArray bytes = prefixes[random.bounded(3)];
    const int length = random.bounded(40);
    // About one byte in eight is any value from 0 to 255; the rest come from the alphabet. The
    // size less one leaves out the literal's closing zero, so zero bytes come only from the first
    // branch.
    for (int i = 0; i < length; ++i)
        bytes.append(random.bounded(8) == 0 ? char(random.bounded(256))
                                            : alphabet[random.bounded(int(sizeof alphabet) - 1)]);
    return bytes;
}

// Gives 0 to 6 UTF-16 units. The surrogates 0xD83D and 0xDE00 form a valid pair only when drawn
// side by side in that order, so lone ones turn up too.
QString randomText(QRandomGenerator& random) {
    static const char16_t alphabet[] = {u'a',   u'Ä',   u'ß',  u' ',  u'\t', u'=',  u'[',
                                        u']',   u';',   u'\r', u'\n', u'"',  u'\'', 0xFEFF,
                                        0xD83D, 0xDE00, u'\0', u'€',  u'Ω'};
    QString text;
    const int length = random.bounded(7);
    for (int i = 0; i < length; ++i)
        text.append(QChar(alphabet[random.bounded(int(std::size(alphabet)))]));
    return text;
}

// Hand-written oddities, the fixtures and random bytes.
QList<QByteArray> sampleFiles() {
    // The explicit length keeps the zero bytes, which would otherwise end the string. The 13 bytes
    // are a two-byte mark, five UTF-16LE units for "[A]", CR and LF, and a single x that is half a
    // unit. A is written \x41 because the hex escape \x00 would swallow a plain A after it.
    QList<QByteArray> inputs = {
        "",
        "\r\n\r\n",
        "[A]",
        "[A]\rk=v\n\r\nj=w\r\r",
        "\xEF\xBB\xBF[A]\r\nk=\xC3\xA4",
        "\xEF\xBB\xBF\xE4\r\n",
        QByteArray("\xFF\xFE[\x00\x41\x00]\x00\r\x00\n\x00x", 13),
        QByteArray("\xFF\xFE\r", 3),
        "k=v\r\n[A\r\n  =x\r\n[]\r\n;[B]\r\n",
    };
    const QDir fixtures(storeFixture({}));
    for (const QString& name : fixtures.entryList({u"*.ini"_s}))
        inputs.append(readBytes(fixtures.filePath(name)));
    QRandomGenerator random(2001);
    for (int i = 0; i < 3000; ++i)
        inputs.append(randomBytes(random));
    return inputs;
}

TEST(IniDocument, SerializingAParsedFileGivesBackItsBytes) {
    for (const QByteArray& bytes : sampleFiles())
        ASSERT_EQ(serializeIni(parseIni(bytes)), bytes);
}

TEST(IniDocument, ReadsFromTheBytesAnswerAsTheParsedDocument) {
    for (const QByteArray& bytes : sampleFiles()) {
        const IniDocument document = parseIni(bytes);
        const QStringList sections = iniSectionNames(document);
        ASSERT_EQ(iniSectionNames(bytes), sections) << ::testing::PrintToString(bytes);
        for (const QString& section : sections + QStringList{QString(), u"fehlt"_s}) {
            const QStringList keys = iniKeyNames(document, section);
            ASSERT_EQ(iniKeyNames(bytes, section), keys) << ::testing::PrintToString(bytes);
            ASSERT_EQ(iniHasKeys(bytes, section), !keys.isEmpty())
                << ::testing::PrintToString(bytes);
            for (const QString& key : keys + QStringList{QString(), u"fehlt"_s})
                ASSERT_EQ(iniValue(bytes, section, key), iniValue(document, section, key))
                    << ::testing::PrintToString(bytes);
        }
    }
}

TEST(IniDocument, ReadsHandWrittenLines) {
    struct Case {
        const char* content;
        const char16_t* section;
        const char16_t* key;
        std::optional<QString> value;
    };
    // No value differs from an empty one: "k=" gives "", while a bare "k" gives nothing. The first
    // of two equal keys wins, and sections of the same name are searched as one, so k below "[a]"
    // is found in A. A header runs to its last bracket, as "[a]b]" shows, or to the line's end
    // when it has none. "[]" ends the section before it, and keys below it belong to none.
    const Case cases[] = {
        {"[A]\r\nk=v", u"A", u"k", u"v"_s},
        {"k=v\r\n[A]", u"A", u"k", {}},
        {"[A]\r\n\t k = v w \t\r\n", u"A", u"k", u"v w"_s},
        {"  [ A ] ; Notiz\r\nk=v", u"A", u"k", u"v"_s},
        {"[A\r\nk=v", u"A", u"k", u"v"_s},
        {"[a]b]\r\nk=v", u"A]B", u"k", u"v"_s},
        {"[A]\r\n;k=v", u"A", u"k", {}},
        {"[A]\r\n ;k=v", u"A", u";k", {}},
        {"[A]\r\nk", u"A", u"k", {}},
        {"[A]\r\nk=a=b", u"A", u"k", u"a=b"_s},
        {"[A]\r\nk=", u"A", u"k", u""_s},
        {"[A]\r\nk=1\r\nK=2", u"A", u"k", u"1"_s},
        {"[A]\r\n[B]\r\n[a]\r\nk=v", u"A", u"k", u"v"_s},
        {"[A]\r\nk=v\r\n[B]", u"B", u"k", {}},
        {"[A]\nj=w\rk=v\r\n", u"A", u"k", u"v"_s},
        {"[\xC3\x84]\r\n\xC3\x96=v", u"ä", u"ö", u"v"_s},
        {"[A]\r\n=v", u"A", u"", {}},
        {"[]\r\nk=v", u"", u"k", {}},
        {"[A]\r\n[]\r\nk=v", u"A", u"k", {}},
        {"[A]\r\nk=\"v\"", u"A", u"k", u"\"v\""_s},
    };
    for (const Case& c : cases) {
        const auto value = iniValue(parseIni(c.content), QStringView(c.section), c.key);
        EXPECT_EQ(value, c.value) << c.content;
    }
}

TEST(IniDocument, ListsEachNameOnceAsFirstWritten) {
    // [A] and [a] merge under the first spelling, X repeats x, and the commented y and the z below
    // "[]" are left out, so the keys of a are x and w.
    const IniDocument document =
        parseIni("k=v\r\n[A]\r\nx=1\r\n; y=2\r\nX=3\r\n[b]\r\n[]\r\nz=4\r\n[a]\r\nw=5");
    EXPECT_EQ(iniSectionNames(document), QStringList({u"A"_s, u"b"_s}));
    EXPECT_EQ(iniKeyNames(document, u"a"), QStringList({u"x"_s, u"w"_s}));
    EXPECT_EQ(iniKeyNames(document, u"B"), QStringList());
    EXPECT_EQ(iniKeyNames(document, u"C"), QStringList());
}

// Lists count names as the same exactly where lookups do. Qt's toCaseFolded turns a lone
// surrogate into U+FFFD once it has changed a character, which listed these two as one.
TEST(IniDocument, ListsNamesThatDifferOnlyInALoneSurrogate) {
    const QString first = u"Ä"_s + QChar(0xDF00);
    const QString second = u"ä"_s + QChar(QChar::ReplacementCharacter);
    // UTF-16 units can hold a lone surrogate, which valid UTF-8 cannot, so the file is built in
    // that encoding with its mark in front.
    const QByteArray file =
        "\xFF\xFE" + *encodeText(u"[s]\r\n"_s + first + u"=1\r\n"_s + second + u"=2\r\n"_s,
                                 TextEncoding::Utf16LE);
    const IniDocument document = parseIni(file);
    EXPECT_EQ(iniKeyNames(document, u"s"), QStringList({first, second}));
    EXPECT_EQ(iniKeyNames(file, u"s"), QStringList({first, second}));
    EXPECT_EQ(iniValue(document, u"s", second), u"2"_s);
}

TEST(IniDocument, UnquotesExactlyOneMatchingPair) {
    // The quotes must be two separate, equal characters at both ends: a lone quotation mark stays,
    // and ""a"" loses just its outer pair. "x" /n ends in no quote and is left whole.
    const std::pair<QString, QString> cases[] = {
        {u"\"a\""_s, u"a"_s},
        {u"'a'"_s, u"a"_s},
        {u"\"\""_s, u""_s},
        {u"\"\"a\"\""_s, u"\"a\""_s},
        {u"\" a \""_s, u" a "_s},
        {u"\"a"_s, u"\"a"_s},
        {u"a\""_s, u"a\""_s},
        {u"\"a'"_s, u"\"a'"_s},
        {u"\""_s, u"\""_s},
        {u""_s, u""_s},
        {u"\"x\" /n"_s, u"\"x\" /n"_s},
    };
    for (const auto& [stored, read] : cases)
        EXPECT_EQ(unquoteValue(stored), read) << stored.toStdString();
}

// A name is storable exactly when its line reads back as that name; the editor relies on
// this to reject names before they reach the file.
bool keyReadsBack(const QString& name) {
    // For "a=b" the line becomes "a=b=v", whose key is a, so the name fails. toUtf8() cannot carry
    // a lone surrogate, so such a name fails too.
    const IniDocument document = parseIni("[S]\r\n" + name.toUtf8() + "=v\r\n");
    return iniKeyNames(document, u"S") == QStringList{name} &&
           iniValue(document, u"S", name) == u"v"_s;
}

bool sectionReadsBack(const QString& name) {
    const IniDocument document = parseIni("[" + name.toUtf8() + "]\r\nk=v\r\n");
    return iniSectionNames(document) == QStringList{name} &&
           iniKeyNames(document, name) == QStringList{u"k"_s};
}

TEST(IniDocument, StorableNamesAreExactlyThoseThatReadBack) {
    QStringList names = {u""_s,        u"a"_s,  u"Ä b"_s,     u" a"_s,   u"a\t"_s,
                         u"a=b"_s,     u"=a"_s, u"[a"_s,      u"a[b]"_s, u"a]"_s,
                         u"]a"_s,      u";a"_s, u"a;"_s,      u"a\rb"_s, u"a\nb"_s,
                         u"\"a\""_s,   u"#a"_s, u"\uFEFFa"_s, u"😀"_s,    QString(QChar(0xD800)),
                         u"a\u0000b"_s};
    QRandomGenerator random(47);
    for (int i = 0; i < 3000; ++i)
        names.append(randomText(random));

    for (const QString& name : names) {
        EXPECT_EQ(canStoreKeyName(name), keyReadsBack(name)) << name.toStdString();
        EXPECT_EQ(canStoreSectionName(name), sectionReadsBack(name)) << name.toStdString();
    }
}

std::optional<QString> readString(const IniDocument& document, const QString& section,
                                  const QString& key) {
    const auto value = iniValue(document, section, key);
    return value ? std::optional(unquoteValue(*value)) : std::nullopt;
}

TEST(IniDocument, WrittenValuesReadBackInEveryEncoding) {
    // The files are plain ASCII, UTF-8 with a mark, a single-byte encoding (\xE4 before CR is not
    // valid UTF-8) and UTF-16LE with a stray last byte.
    const QByteArray files[] = {
        "; Kopf\r\n[A]\r\nalt=1\r\n[B]\r\nx=y",
        "\xEF\xBB\xBF[A]\nalt=1\n",
        "[A]\r\nalt=\xE4\r\n",
        QByteArray("\xFF\xFE[\x00\x41\x00]\x00\r\x00\n\x00x", 13),
    };
    QRandomGenerator random(1969);
    for (const QByteArray& file : files) {
        IniDocument document = parseIni(file);
        for (int i = 0; i < 400; ++i) {
            // At least a third of the changes, on average, go to the section that every file has,
            // so they do not fail on the section name.
            const QString section = random.bounded(3) == 0 ? u"A"_s : randomText(random);
            const QString key = randomText(random);
            const QString value = randomText(random);
            const QByteArray before = serializeIni(document);
            if (!setIniValue(document, section, key, value)) {
                // A refused change must leave the document as it was, not half edited.
                EXPECT_EQ(serializeIni(document), before);
                continue;
            }
            const IniDocument reread = parseIni(serializeIni(document));
            ASSERT_EQ(reread.encoding, document.encoding);
            ASSERT_TRUE(iniKeyNames(reread, section).contains(key, Qt::CaseInsensitive));
            // A random value may carry quotes of its own; 'a' reads back as a, so the expected
            // value is unquoted too.
            ASSERT_EQ(readString(reread, section, key), unquoteValue(value))
                << file.toHex().toStdString() << ' ' << value.toStdString();
            // The editor stores every command line in quotation marks.
            const QString quoted = u'"' + value + u'"';
            // readString() takes off the outer pair only, so the value must come back exactly,
            // with its own quotes and edge blanks.
            ASSERT_TRUE(setIniValue(document, section, key, quoted));
            ASSERT_EQ(readString(parseIni(serializeIni(document)), section, key), value);
        }
    }
}

// A stray last byte of a UTF-16 file reads as U+FFFD, here at the end of a header's name;
// a key added below the header must stay in the section it was written to.
TEST(IniDocument, AddingBelowAStrayLastByteKeepsWhatWasRead) {
    // Seven bytes: the mark, "[", "A" and a lone x. Were the x followed directly by the new line's
    // bytes, it would pair with the first of them and shift every unit after it.
    IniDocument document = parseIni(QByteArray("\xFF\xFE[\x00\x41\x00x", 7));
    const QString section = u"A"_s + QChar(QChar::ReplacementCharacter);
    ASSERT_EQ(iniSectionNames(document), QStringList({section}));
    ASSERT_TRUE(setIniValue(document, section, u"k"_s, u"v"_s));
    const IniDocument reread = parseIni(serializeIni(document));
    EXPECT_EQ(iniSectionNames(reread), QStringList({section}));
    EXPECT_EQ(iniValue(reread, section, u"k"), u"v"_s);
}

TEST(IniDocument, RefusesWhatTheFileCannotHold) {
    IniDocument utf8 = parseIni("[A]\r\nk=v\r\n");
    IniDocument ansi = parseIni("[A]\r\nk=\xE4\r\n");
    const QByteArray ansiBefore = serializeIni(ansi);
    // A line break in the value would start a new line, "=" would cut the key to k, and the blank
    // after A would be trimmed on reading. The next three fail because the single-byte encoding
    // has no Ω.
    EXPECT_FALSE(setIniValue(utf8, u"A"_s, u"k"_s, u"a\r\nb"_s));
    EXPECT_FALSE(setIniValue(utf8, u"A"_s, u"k=1"_s, u"v"_s));
    EXPECT_FALSE(setIniValue(utf8, u"A "_s, u"k"_s, u"v"_s));
    EXPECT_FALSE(setIniValue(ansi, u"A"_s, u"k"_s, u"Ω"_s));
    EXPECT_FALSE(setIniValue(ansi, u"A"_s, u"Ω"_s, u"v"_s));
    EXPECT_FALSE(setIniValue(ansi, u"Ω"_s, u"k"_s, u"v"_s));
    EXPECT_EQ(serializeIni(utf8), QByteArray("[A]\r\nk=v\r\n"));
    EXPECT_EQ(serializeIni(ansi), ansiBefore);
    // That encoding does hold these two: € is stored as 0x80 and ÿ as 0xFF.
    EXPECT_TRUE(setIniValue(ansi, u"A"_s, u"k"_s, u"€ ÿ"_s));
    EXPECT_EQ(serializeIni(ansi), QByteArray("[A]\r\nk=\x80 \xFF\r\n"));
}

} // namespace
