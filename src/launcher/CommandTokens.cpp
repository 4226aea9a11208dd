/*
 * Turns a command line into what a launch needs. planLaunch splits the text once, then takes the
 * first token as the file and derives the arguments, their joined text and the working directory
 * from the same tokens.
 */
#include "launcher/CommandTokens.h"

#include "platform/FilePath.h"

namespace {

// Code 0 and blanks above 32, such as the no-break space, count as ordinary characters.
bool isWhiteSpace(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

qsizetype skipWhiteSpace(QStringView text, qsizetype position) {
    while (position < text.size() && isWhiteSpace(text[position]))
        ++position;
    return position;
}

} // namespace

QStringList splitCommandTokens(QStringView commandLine) {
    QStringList tokens;
    qsizetype position = skipWhiteSpace(commandLine, 0);
    while (position < commandLine.size()) {
        QString token;
        if (commandLine[position] == u'"') {
            ++position;
            while (position < commandLine.size()) {
                if (commandLine[position] == u'"') {
                    // The pair has to be tested before the closing quote: "a""b" gives the single
                    // token a"b, whereas in "a"b the quote after a closes the token and b becomes
                    // the next one.
                    if (position + 1 < commandLine.size() && commandLine[position + 1] == u'"') {
                        token.append(u'"');
                        position += 2;
                        continue;
                    }
                    ++position;
                    break;
                }
                token.append(commandLine[position]);
                ++position;
            }
        } else {
            const qsizetype start = position;
            while (position < commandLine.size() && !isWhiteSpace(commandLine[position]))
                ++position;
            token = commandLine.sliced(start, position - start).toString();
        }
        tokens.append(token);
        // Each pass has consumed at least one character by now, so the loop ends even after an
        // empty quoted token.
        position = skipWhiteSpace(commandLine, position);
    }
    return tokens;
}

QString buildParameterText(const QStringList& tokens) {
    QString text;
    // Starts at 1 because token 0 is the file, so a lone file gives an empty text.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        if (i > 1)
            text.append(u' ');
        if (tokens[i].contains(u' '))
            text.append(u'"' + tokens[i] + u'"');
        else
            text.append(tokens[i]);
    }
    return text;
}

std::optional<LaunchPlan> planLaunch(const QString& commandLine) {
    const QStringList tokens = splitCommandTokens(commandLine);
    if (tokens.isEmpty())
        return std::nullopt;
    return LaunchPlan{tokens.first(), tokens.mid(1), buildParameterText(tokens),
                      directoryPart(tokens.first())};
}
