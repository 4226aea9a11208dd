// An entry's command line split into tokens and rebuilt into parameter text. The input is
// read as one command line (fuzzText escapes apply) and as lines that are tokens, which
// written in quotes, or bare where they can be, must split back unchanged.

#include "FuzzSupport.h"
#include "launcher/CommandTokens.h"

#include <algorithm>

namespace {

constexpr qsizetype MaxTokens = 16;

bool isWhiteSpace(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool holdsWhiteSpace(QStringView text) {
    return std::any_of(text.begin(), text.end(), isWhiteSpace);
}

// Blanks that are not inside quotation marks, counting every quotation mark as opening or
// closing quotes: how the receiving program sees the text.
int blanksOutsideQuotes(QStringView text) {
    bool quoted = false;
    int blanks = 0;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u' ' && !quoted)
            ++blanks;
    }
    return blanks;
}

void checkRebuild(const QStringList& tokens) {
    const QString text = buildParameterText(tokens);
    const QStringList arguments = tokens.mid(1);
    // A quotation mark inside a token is copied as it is, so the quoting below only holds
    // for tokens without one.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const QString& token) { return token.contains(u'"'); }))
        return;
    // A token's own blanks stay inside quotation marks; the blanks outside are exactly the
    // separators, also where an empty token left its separator behind.
    FUZZ_CHECK(blanksOutsideQuotes(text) == std::max(qsizetype(0), arguments.size() - 1), text,
               tokens);
    // Tokens that need no quoting other than for blanks split back from the text.
    const bool splitsBack = std::all_of(arguments.begin(), arguments.end(), [](const QString& t) {
        return !t.isEmpty() && std::none_of(t.begin(), t.end(),
                                            [](QChar c) { return isWhiteSpace(c) && c != u' '; });
    });
    if (splitsBack)
        FUZZ_CHECK(splitCommandTokens(text) == arguments, text, splitCommandTokens(text),
                   arguments);
}

void checkSplit(const QString& commandLine) {
    const QStringList tokens = splitCommandTokens(commandLine);
    checkRebuild(tokens);

    // Without quotation marks the tokens are the runs between white space.
    if (!commandLine.contains(u'"')) {
        QStringList words;
        QString word;
        for (const QChar c : commandLine + u' ') {
            if (!isWhiteSpace(c)) {
                word += c;
            } else if (!word.isEmpty()) {
                words.append(word);
                word.clear();
            }
        }
        FUZZ_CHECK(tokens == words, commandLine, tokens, words);
    }

    const auto plan = planLaunch(commandLine);
    FUZZ_CHECK(plan.has_value() == !tokens.isEmpty(), commandLine);
    if (!plan)
        return;
    FUZZ_CHECK(plan->file == tokens.first(), commandLine);
    FUZZ_CHECK(plan->arguments == tokens.mid(1), commandLine);
    FUZZ_CHECK(plan->parameterText == buildParameterText(tokens), commandLine);
    const QString& directory = plan->workingDirectory;
    FUZZ_CHECK(directory.isEmpty() ||
                   (plan->file.startsWith(directory) && directory.endsWith(u'/')),
               plan->file, directory);
    FUZZ_CHECK(!QStringView(plan->file).sliced(directory.size()).contains(u'/'), plan->file,
               directory);
}

void checkRoundTrip(const QStringList& tokens) {
    // Any token, written in quotes with its quotation marks doubled.
    QString quoted;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        QString inner = tokens[i];
        if (i > 0)
            quoted += u' ';
        quoted += u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    FUZZ_CHECK(splitCommandTokens(quoted) == tokens, quoted, splitCommandTokens(quoted), tokens);

    // Tokens that can stand bare, separated by runs of white space of any kind.
    QStringList bare;
    for (const QString& token : tokens) {
        if (!token.isEmpty() && !token.startsWith(u'"') && !holdsWhiteSpace(token))
            bare.append(token);
    }
    QString line = QStringLiteral("\t ");
    for (qsizetype i = 0; i < bare.size(); ++i)
        line += bare[i] + QString(int(i % 3) + 1, QChar(char16_t(1 + i % 32)));
    FUZZ_CHECK(splitCommandTokens(line) == bare, line, splitCommandTokens(line), bare);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);
    checkSplit(fuzzText(bytes));
    checkRoundTrip(
        fuzzTextList(bytes, '\n').first(std::min<qsizetype>(MaxTokens, 1 + bytes.count('\n'))));
    return 0;
}
