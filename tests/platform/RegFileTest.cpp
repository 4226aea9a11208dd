/*
 * Checks reading, editing and writing of registry text in the REGEDIT4 format. Text or
 * newDocument() gives a Document, createKey, setString and deleteKey change it in place, and
 * serialise turns it into bytes, which are compared with exact text or parsed again and compared
 * with the document. Parameterised suites cover line ends, value lines, headers and strings; the
 * tests after them pin down what an edit may touch, and the last one repeats the round trip on
 * generated text. Key paths passed to the functions leave out HKEY_LOCAL_MACHINE, the one root
 * they work on.
 */
#include "platform/RegFile.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using RegFile::Document;

// Folds CR LF to LF first, so that text which already has CR LF does not end up with CR CR LF.
// Expected texts can then be written with plain \n.
QByteArray crlf(QByteArray text) {
    return text.replace("\r\n", "\n").replace('\n', "\r\n");
}

// QByteArray takes a C string up to its first zero byte, so a text with a zero inside needs the
// constructor with a length, as the BinaryBytes case uses.
Document parseText(const char* text) {
    return RegFile::parse(QByteArray(text));
}

// --- Reading and writing back ---------------------------------------------------------

struct RoundTripCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters
    // and digits.
    const char* name;
    QByteArray input;
    // Differs from the input in line ends alone, including one added after a last line that had
    // none.
    QByteArray output;
};

// A file full of things the registry layer never writes itself; all of it must come back.
const QByteArray ForeignFile = "REGEDIT4\n"
                               "; kept by hand\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\Other]\n"
                               "\"x\"=\"y\"\n"
                               "\n"
                               "[-HKEY_LOCAL_MACHINE\\Gone]\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\T]\n"
                               "  \"spaced\"  =  \"v\"  \n"
                               "\"n\"=dword:0000002a\n"
                               "\"bin\"=hex:01,02,\\\n"
                               "  03,04\n"
                               "@=\"default\"\n"
                               "garbage without structure\n"
                               "\"a\\\\b\"=\"c:\\\\dir\\\"\"\n"
                               "\n";

class RegFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RegFileRoundTrip, WritesBackWhatItReadWithCrLf) {
    const auto& c = GetParam();
    const Document document = RegFile::parse(c.input);
    const QByteArray written = RegFile::serialise(document);
    EXPECT_EQ(written, c.output);
    // Line ends are no part of a Document: the text rewritten with CR LF must parse to the same
    // one as the input.
    EXPECT_EQ(RegFile::parse(written), document);
}

// LF, CR LF and a lone CR each end a line, so CR CR LF ends two and leaves an empty line between a
// and b. An unfinished last line gets its end, while empty input stays empty. BinaryBytes passes
// lengths because of its zero byte: 8 bytes go in, one CR is put before the LF and a CR LF is
// added at the end, which makes 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileRoundTrip,
    testing::Values(RoundTripCase{"Empty", "", ""}, RoundTripCase{"OnlyLineEnd", "\n", "\r\n"},
                    RoundTripCase{"CrLfStays",
                                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=\"b\"\r\n\r\n",
                                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=\"b\"\r\n\r\n"},
                    RoundTripCase{"LoneCr", "REGEDIT4\r\r[HKEY_LOCAL_MACHINE\\A]\r",
                                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n"},
                    RoundTripCase{"MixedLineEnds", "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
                    RoundTripCase{"CrCrLfIsTwoLines", "a\r\r\nb", "a\r\n\r\nb\r\n"},
                    RoundTripCase{"ForeignContent", ForeignFile, crlf(ForeignFile)},
                    RoundTripCase{"BinaryBytes", QByteArray("x\0y\xff\n[\x80]", 8),
                                  QByteArray("x\0y\xff\r\n[\x80]\r\n", 11)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Understanding values and keys ----------------------------------------------------

struct ValueCase {
    const char* name;
    // The lines of one entry without their line ends; more than one when a hex value continues
    // after a trailing backslash.
    QList<QByteArray> lines;
    // False when the lines name no value at all; the two fields below are then not compared.
    bool isValue;
    // The name after unescaping. It is empty for the default value, written @, whereas a quoted
    // "@" is an ordinary name.
    QString valueName;
    // Without a value when the data is not a string or cannot be read as one; empty data gives an
    // empty string instead.
    std::optional<QString> string;
};

class RegFileValue : public testing::TestWithParam<ValueCase> {};

TEST_P(RegFileValue, Decodes) {
    const auto& c = GetParam();
    // The result has two levels: the outer optional tells whether the lines form a value, the
    // inner one whether its data is a string.
    const auto v = RegFile::value(RegFile::Entry{c.lines});
    ASSERT_EQ(v.has_value(), c.isValue);
    if (!v)
        return;
    EXPECT_EQ(v->name, c.valueName);
    EXPECT_EQ(v->string, c.string);
}

// A closed name followed by = is enough for a value; bad or foreign data only leaves the string
// out. In UnclosedName the second quote ends the name as a=, and b stands where = is needed, so it
// is no value. hex(1) data loses its closing zero: 61,62,00 reads as ab. Each byte has at most two
// hex digits, so 161 is refused. An unknown escape such as \n keeps both of its characters, and
// bytes that are not valid UTF-8, such as a lone E4, are read as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileValue,
    testing::Values(
        ValueCase{"Plain", {"\"DisplayName\"=\"Tarnello\""}, true, "DisplayName", "Tarnello"},
        ValueCase{"Default", {"@=\"x\""}, true, "", "x"},
        ValueCase{"QuotedAt", {"\"@\"=\"x\""}, true, "@", "x"},
        ValueCase{"Escapes", {R"("a\"b"="C:\\dir\\ \"q\"")"}, true, "a\"b", R"(C:\dir\ "q")"},
        ValueCase{"EndsInBackslash", {R"("p"="C:\\")"}, true, "p", "C:\\"},
        ValueCase{"UnknownEscapeStaysLiteral", {R"("a"="x\ny")"}, true, "a", R"(x\ny)"},
        ValueCase{"BlanksAround", {"  \"a\" \t= \"b\"  "}, true, "a", "b"},
        ValueCase{"Empty", {"\"a\"=\"\""}, true, "a", ""},
        ValueCase{"Dword", {"\"n\"=dword:0000002a"}, true, "n", std::nullopt},
        ValueCase{"Deletion", {"\"n\"=-"}, true, "n", std::nullopt},
        ValueCase{"ExpandString", {"\"n\"=hex(2):61,00"}, true, "n", std::nullopt},
        ValueCase{"HexString", {"\"n\"=hex(1):61,62,00"}, true, "n", "ab"},
        ValueCase{"HexStringUpperCase", {"\"n\"=HEX(1):4A,0d,0A,00"}, true, "n", "J\r\n"},
        ValueCase{"HexStringContinued", {"\"n\"=hex(1):61,\\", "  62,\\", "  00"}, true, "n", "ab"},
        ValueCase{"HexStringBadDigit", {"\"n\"=hex(1):6g,00"}, true, "n", std::nullopt},
        ValueCase{"HexStringTooLong", {"\"n\"=hex(1):161,00"}, true, "n", std::nullopt},
        ValueCase{"UnclosedData", {"\"a\"=\"b"}, true, "a", std::nullopt},
        ValueCase{"TextAfterData", {"\"a\"=\"b\" c"}, true, "a", std::nullopt},
        ValueCase{"Utf8", {"\"a\"=\"\xC3\xA4\""}, true, "a", QString::fromUtf8("\xC3\xA4")},
        ValueCase{"NotUtf8ReadAsLatin1", {"\"a\"=\"\xE4\""}, true, "a", QString(QChar(0xE4))},
        ValueCase{"UnclosedName", {"\"a=\"b\""}, false, "", std::nullopt},
        ValueCase{"NoEquals", {"\"a\" \"b\""}, false, "", std::nullopt},
        ValueCase{"Comment", {"; \"a\"=\"b\""}, false, "", std::nullopt},
        ValueCase{"Blank", {""}, false, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
    const char* name;
    QByteArray header;
    // The root itself gives an empty path, while a line that names no key below HKEY_LOCAL_MACHINE
    // gives no path.
    std::optional<QString> path;
};

class RegFileHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(RegFileHeader, NamesPathBelowTheRoot) {
    EXPECT_EQ(RegFile::keyPath(GetParam().header), GetParam().path);
}

// Blanks outside the brackets are dropped, but the one before ] belongs to the name, so "a b "
// keeps it. The last bracket closes the header, which makes a]b a possible name. The root must
// match as a whole, in any case. An empty part, whether from a doubled or a trailing backslash,
// makes the header name no key, and so does the minus sign of a deletion.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileHeader,
    testing::Values(HeaderCase{"Plain", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]", "SOFTWARE\\X"},
                    HeaderCase{"RootInAnyCase", "[hkey_local_machine\\a]", "a"},
                    HeaderCase{"Root", "[HKEY_LOCAL_MACHINE]", ""},
                    HeaderCase{"BlanksOutsideOnly", " [HKEY_LOCAL_MACHINE\\a b ]\t", "a b "},
                    HeaderCase{"BracketInName", "[HKEY_LOCAL_MACHINE\\a]b]", "a]b"},
                    HeaderCase{"OtherRoot", "[HKEY_CURRENT_USER\\a]", std::nullopt},
                    HeaderCase{"LongerRootName", "[HKEY_LOCAL_MACHINEX\\a]", std::nullopt},
                    HeaderCase{"Deletion", "[-HKEY_LOCAL_MACHINE\\a]", std::nullopt},
                    HeaderCase{"EmptyName", "[HKEY_LOCAL_MACHINE\\a\\\\b]", std::nullopt},
                    HeaderCase{"TrailingBackslash", "[HKEY_LOCAL_MACHINE\\]", std::nullopt},
                    HeaderCase{"NotAHeader", "\"a\"=\"b\"", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What the registry layer writes comes back exactly ---------------------------------

struct StringCase {
    const char* name;
    QString valueName;
    QString data;
};

class RegFileString : public testing::TestWithParam<StringCase> {};

TEST_P(RegFileString, ReadsBackWhatItWrote) {
    const auto& c = GetParam();
    Document document = RegFile::newDocument();
    // The key comes first, because setString refuses a key that does not exist.
    ASSERT_TRUE(RegFile::createKey(document, "SOFTWARE\\T"));
    ASSERT_TRUE(RegFile::setString(document, "SOFTWARE\\T", c.valueName, c.data));
    // A second value follows the tested one, so that data which leaves its quotes open or spills
    // over its line would damage this one too.
    ASSERT_TRUE(RegFile::setString(document, "SOFTWARE\\T", "after", "x"));
    const Document reread = RegFile::parse(RegFile::serialise(document));
    // Comparing whole documents also shows that an entry built by setString equals the same entry
    // built by the parser.
    EXPECT_EQ(reread, document);
    EXPECT_EQ(RegFile::readString(reread, "SOFTWARE\\T", c.valueName), c.data);
    EXPECT_EQ(RegFile::readString(reread, "SOFTWARE\\T", "after"), "x");
}

// These are strings that could be mistaken for syntax or lost on the way: data that looks like a
// hex value or a comment, a backslash right before the closing quote, a leading byte order mark,
// line breaks and a zero character. The four-byte UTF-8 character takes two QChars, a surrogate
// pair, and both must come back.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileString,
    testing::Values(StringCase{"Plain", "DisplayName", "Tarnello"},
                    StringCase{"QuotesAndBackslashes", "a\\\"b",
                               "\"C:\\Program Files\\\" /uninstall \\"},
                    StringCase{"DefaultValue", "", "d"}, StringCase{"EmptyData", "e", ""},
                    StringCase{"LineBreaks", "multi", "one\r\ntwo\nthree\r"},
                    StringCase{"ZeroCharacter", "z", QString("a") + QChar(0) + "b"},
                    StringCase{"LeadingByteOrderMark", "bom", QString(QChar(0xFEFF)) + "x"},
                    StringCase{"NonAscii", QString::fromUtf8("N\xC3\xA4me"),
                               QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80")},
                    StringCase{"LooksLikeHex", "h", "hex(1):61,00"},
                    StringCase{"Semicolon", ";c", "; not a comment"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegFile, WritesTheExpectedText) {
    Document document = RegFile::newDocument();
    // Parents get blocks of their own, topmost first, so A stands before A\B, and each new block
    // ends with an empty line.
    ASSERT_TRUE(RegFile::createKey(document, "A\\B"));
    ASSERT_TRUE(RegFile::setString(document, "A\\B", "Name", "C:\\x \"y\""));
    // Quoted data cannot hold a line break without splitting the line, so the string is written as
    // bytes: 31 for 1, 0a for the break, 32 for 2 and a closing 00.
    ASSERT_TRUE(RegFile::setString(document, "A\\B", "Lines", "1\n2"));
    EXPECT_EQ(RegFile::serialise(document), crlf("REGEDIT4\n"
                                                 "\n"
                                                 "[HKEY_LOCAL_MACHINE\\A]\n"
                                                 "\n"
                                                 "[HKEY_LOCAL_MACHINE\\A\\B]\n"
                                                 "\"Name\"=\"C:\\\\x \\\"y\\\"\"\n"
                                                 "\"Lines\"=hex(1):31,0a,32,00\n"
                                                 "\n"));
}

TEST(RegFile, NamesThatWouldBreakTheLineOrComeBackAlteredAreRefused) {
    Document document = RegFile::newDocument();
    ASSERT_TRUE(RegFile::createKey(document, "A"));
    const Document before = document;
    // A low surrogate without its high partner has no UTF-8 form, so a name holding one would come
    // back changed.
    const QString loneSurrogate = QString("x") + QChar(0xDC00) + QString("0y");
    // Data with such characters can be written as hex, but a name stands in quotes and has no such
    // form, so it is refused.
    for (const QString& name :
         {QString("a\nb"), QString("a\rb"), QString("a") + QChar(0), loneSurrogate})
        EXPECT_FALSE(RegFile::setString(document, "A", name, "x")) << name.toStdString();
    // An empty part is refused at the end, at the start and in the middle, which are the same
    // paths that keyPath rejects in a header.
    for (const QString& path : {QString("A\\"), QString("\\A"), QString("A\\\\B"), QString("A\nB"),
                                QString("A") + QChar(0), "A\\" + loneSurrogate})
        EXPECT_FALSE(RegFile::createKey(document, path)) << path.toStdString();
    // A refused call leaves nothing behind, not even a key for the valid first part of its path.
    EXPECT_EQ(document, before);
}

// --- Changes keep what they do not touch -----------------------------------------------

TEST(RegFile, ChangesLeaveForeignContentAlone) {
    Document document = RegFile::parse(ForeignFile);
    // The path and the name match in another case. The line is rewritten with the spelling it had,
    // spaced, but loses its extra blanks.
    ASSERT_TRUE(RegFile::setString(document, "software\\t", "SPACED", "new"));
    // The value changes from a dword to a string and keeps its place between its neighbours.
    ASSERT_TRUE(RegFile::setString(document, "SOFTWARE\\T", "n", "now a string"));
    // A new value goes below the last line of its block that is not empty, so the empty line still
    // separates the block from the next one.
    ASSERT_TRUE(RegFile::setString(document, "SOFTWARE\\T", "added", "z"));
    // The parent has a block already, so only the child's block is added, at the end of the
    // document.
    ASSERT_TRUE(RegFile::createKey(document, "SOFTWARE\\T\\Child"));
    EXPECT_EQ(RegFile::serialise(document), crlf("REGEDIT4\n"
                                                 "; kept by hand\n"
                                                 "\n"
                                                 "[HKEY_CURRENT_USER\\Other]\n"
                                                 "\"x\"=\"y\"\n"
                                                 "\n"
                                                 "[-HKEY_LOCAL_MACHINE\\Gone]\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\T]\n"
                                                 "\"spaced\"=\"new\"\n"
                                                 "\"n\"=\"now a string\"\n"
                                                 "\"bin\"=hex:01,02,\\\n"
                                                 "  03,04\n"
                                                 "@=\"default\"\n"
                                                 "garbage without structure\n"
                                                 "\"a\\\\b\"=\"c:\\\\dir\\\"\"\n"
                                                 "\"added\"=\"z\"\n"
                                                 "\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\T\\Child]\n"
                                                 "\n"));
    EXPECT_EQ(RegFile::readString(document, "SOFTWARE\\T", "a\\b"), "c:\\dir\"");
    EXPECT_EQ(RegFile::readString(document, "SOFTWARE\\T", ""), "default");
    // The value exists, but plain hex data is not a string, so it reads like a missing one.
    EXPECT_EQ(RegFile::readString(document, "SOFTWARE\\T", "bin"), std::nullopt);
    // HKEY_CURRENT_USER is another hive.
    EXPECT_FALSE(RegFile::keyExists(document, "Other"));
    // A header with a minus sign tells an import to delete the key, so it does not make the key
    // exist.
    EXPECT_FALSE(RegFile::keyExists(document, "Gone"));
}

TEST(RegFile, SettingTheSameValueChangesNothing) {
    Document document = parseText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"a\" = \"b\"\n");
    const Document before = document;
    // Equal data under a matching name is a success without a change: rewriting the line would
    // drop the blanks around its = and the comparison below would fail.
    EXPECT_TRUE(RegFile::setString(document, "a", "A", "b"));
    EXPECT_TRUE(RegFile::createKey(document, "a"));
    EXPECT_EQ(document, before);
}

TEST(RegFile, KeysFollowImportRules) {
    // A block implies its parents; a key spread over several blocks is one key whose last
    // value wins; names match in any case and keep their first spelling.
    const Document document = parseText("[HKEY_LOCAL_MACHINE\\Top\\Mid\\Leaf]\n"
                                        "[HKEY_LOCAL_MACHINE\\top\\Other]\n"
                                        "\"v\"=\"first\"\n"
                                        "[HKEY_LOCAL_MACHINE\\TOP\\mid]\n"
                                        "[HKEY_LOCAL_MACHINE\\Top\\OTHER]\n"
                                        "\"V\"=\"second\"\n"
                                        "[HKEY_LOCAL_MACHINE\\Top\\Other\\]\n"
                                        "[HKEY_CURRENT_USER\\Top\\Foreign]\n");
    // No block names this key alone; it exists because blocks below it do.
    EXPECT_TRUE(RegFile::keyExists(document, "top"));
    EXPECT_TRUE(RegFile::keyExists(document, "TOP\\MID\\LEAF"));
    // Parents are compared by whole parts, so the beginning of the name Mid is not a key.
    EXPECT_FALSE(RegFile::keyExists(document, "Top\\Mi"));
    EXPECT_FALSE(RegFile::keyExists(document, "Top\\Foreign"));
    // The empty path stands for HKEY_LOCAL_MACHINE itself. Foreign blocks under HKEY_CURRENT_USER
    // add nothing to its list.
    EXPECT_EQ(RegFile::subKeys(document, ""), QStringList({"Top"}));
    // Each child appears once, in the order and spelling of its first mention: Mid comes from the
    // path of the Leaf block, not from the later mid. The header that ends in a backslash names no
    // key.
    EXPECT_EQ(RegFile::subKeys(document, "TOP"), QStringList({"Mid", "Other"}));
    // An existing key without children gives an empty list, a missing key gives no list at all.
    EXPECT_EQ(RegFile::subKeys(document, "Top\\Mid\\Leaf"), QStringList());
    EXPECT_EQ(RegFile::subKeys(document, "Top\\Missing"), std::nullopt);
    EXPECT_EQ(RegFile::readString(document, "top\\other", "v"), "second");
    EXPECT_EQ(RegFile::readString(document, "Top\\Other", "w"), std::nullopt);
    EXPECT_EQ(RegFile::readString(document, "Top\\Missing", "v"), std::nullopt);
}

TEST(RegFile, ReplacesTheValueThatWins) {
    Document document = parseText("[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n"
                                  "[HKEY_LOCAL_MACHINE\\a]\n\"V\"=\"2\"\n");
    // Reading takes the last of the two values, so a change to the first would have no effect: the
    // key would still read as 2. The second is replaced and keeps its spelling V.
    ASSERT_TRUE(RegFile::setString(document, "A", "v", "3"));
    EXPECT_EQ(RegFile::serialise(document), crlf("[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n"
                                                 "[HKEY_LOCAL_MACHINE\\a]\n\"V\"=\"3\"\n"));
}

TEST(RegFile, ImpliedKeyGetsItsOwnBlockForAValue) {
    Document document = parseText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]");
    // A exists only as the parent of A\B and has no block to hold the value. Its new block goes to
    // the end, after the unfinished last line has been closed and an empty line added.
    ASSERT_TRUE(RegFile::setString(document, "A", "v", "x"));
    EXPECT_EQ(RegFile::serialise(document), crlf("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\n"
                                                 "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"x\"\n\n"));
    // Setting a value does not create its key, and the root takes no values.
    EXPECT_FALSE(RegFile::setString(document, "Missing", "v", "x"));
    EXPECT_FALSE(RegFile::setString(document, "", "v", "x"));
}

TEST(RegFile, NewLinesAreNotSwallowedByAnOpenHexValue) {
    // A hex value whose last line promises a continuation that never came.
    Document document = parseText("[HKEY_LOCAL_MACHINE\\A]\n\"bin\"=hex:01,\\\n");
    ASSERT_TRUE(RegFile::setString(document, "A", "v", "x"));
    ASSERT_TRUE(RegFile::createKey(document, "B"));
    // Written straight after the trailing backslash, the new value or header would be read as more
    // hex data. Only a fresh parse of the written text can show that it is not.
    const Document reread = RegFile::parse(RegFile::serialise(document));
    EXPECT_EQ(reread, document);
    EXPECT_EQ(RegFile::readString(reread, "A", "v"), "x");
    EXPECT_TRUE(RegFile::keyExists(reread, "B"));
}

TEST(RegFile, DeleteKeyOnlyWithoutSubkeys) {
    // A\B is spread over two blocks in different spellings and has the subkey C, while A\Bx merely
    // begins with the same text and is no subkey.
    Document document = parseText("REGEDIT4\n\n"
                                  "[HKEY_LOCAL_MACHINE\\A]\n\"keep\"=\"1\"\n\n"
                                  "[HKEY_LOCAL_MACHINE\\A\\B]\n\"v\"=\"1\"\n\n"
                                  "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\n"
                                  "[HKEY_LOCAL_MACHINE\\a\\b]\n\"w\"=\"2\"\n\n"
                                  "[HKEY_LOCAL_MACHINE\\A\\Bx]\n\n");
    EXPECT_FALSE(RegFile::deleteKey(document, "A\\B"));
    EXPECT_FALSE(RegFile::deleteKey(document, "A\\Missing"));
    EXPECT_FALSE(RegFile::deleteKey(document, ""));
    // Keys have to be deleted from the bottom up: once C is gone, the same call for A\B that
    // failed above succeeds.
    EXPECT_TRUE(RegFile::deleteKey(document, "a\\b\\c"));
    // Removes both blocks of the key with their values v and w. If one stayed, the key would still
    // exist.
    EXPECT_TRUE(RegFile::deleteKey(document, "A\\B"));
    EXPECT_EQ(RegFile::serialise(document),
              crlf("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"keep\"=\"1\"\n\n"
                   "[HKEY_LOCAL_MACHINE\\A\\Bx]\n\n"));
}

// --- Any bytes ---------------------------------------------------------------------------

// Random text built from the format's own pieces, so that the parser meets headers, values,
// escapes and continuations in every combination.
QByteArray randomRegText(std::mt19937& random) {
    // The zero byte is built with a count, because as a literal it would give an empty piece.
    static const QList<QByteArray> pieces = {"[HKEY_LOCAL_MACHINE\\A]",
                                             "[hkey_local_machine\\a\\b]",
                                             "[HKEY_CURRENT_USER\\A]",
                                             "[",
                                             "]",
                                             "\"",
                                             "\\",
                                             "\"v\"=",
                                             "@=",
                                             "=",
                                             "hex(1):",
                                             "hex:",
                                             "61",
                                             "00",
                                             ",",
                                             "dword:1",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             " ",
                                             ";",
                                             "REGEDIT4",
                                             QByteArray(1, '\0'),
                                             "\xE4",
                                             "\xC3\xA4"};
    QByteArray text;
    // Zero is included, so the empty text is among the inputs.
    const int count = std::uniform_int_distribution(0, 40)(random);
    for (int i = 0; i < count; ++i)
        text += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
    return text;
}

TEST(RegFile, AnyTextReadsAndChangesSafely) {
    // The fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20010401);
    for (int run = 0; run < 3000; ++run) {
        const QByteArray text = randomRegText(random);
        // Shown as hex with a failure, since the text may hold zero bytes and line breaks.
        SCOPED_TRACE(text.toHex().toStdString());
        Document document = RegFile::parse(text);
        const QByteArray written = RegFile::serialise(document);
        ASSERT_EQ(RegFile::parse(written), document);
        // Line ends are settled by the first writing, so a second round must not change a byte.
        ASSERT_EQ(RegFile::serialise(RegFile::parse(written)), written);

        // Makes sure that both keys exist whatever the random text held, as setString needs them.
        ASSERT_TRUE(RegFile::createKey(document, "A\\B"));
        // The data ends in a backslash and a quote, so both escapes are tried behind whatever
        // precedes the new line.
        ASSERT_TRUE(RegFile::setString(document, "A", "v", "x\\\""));
        ASSERT_TRUE(RegFile::setString(document, "a\\b", "w", "line\nbreak"));
        const Document reread = RegFile::parse(RegFile::serialise(document));
        ASSERT_EQ(reread, document);
        EXPECT_EQ(RegFile::readString(reread, "A", "v"), "x\\\"");
        EXPECT_EQ(RegFile::readString(reread, "A\\B", "w"), "line\nbreak");
        // deleteKey refuses a key with subkeys. The list can be dereferenced because the key was
        // created above, and an existing key always gives one.
        if (RegFile::subKeys(reread, "A\\B")->isEmpty()) {
            ASSERT_TRUE(RegFile::deleteKey(document, "A\\B"));
            // Looks at the written text once more, so a second block of the same key left over
            // from the random input would be noticed.
            EXPECT_FALSE(RegFile::keyExists(RegFile::parse(RegFile::serialise(document)), "A\\B"));
        }
    }
}

} // namespace
