#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// An entry's command line split into tokens. Tokens are separated by runs of white space
// (every character from code 1 to 32). A token that begins with a double quote reaches to
// the next lone double quote, or to the end when none follows; inside it, white space is
// kept and "" stands for one quote, and "" alone is an empty token. Characters right
// after the closing quote start the next token. A quote later in a token is an ordinary
// character.
QStringList splitCommandTokens(QStringView commandLine);

// The arguments (tokens from the second on) as one text: separated by a blank, a token
// holding a blank put in double quotes, nothing else quoted or escaped.
QString buildParameterText(const QStringList& tokens);

// What starting an entry's command line hands to the desktop.
struct LaunchPlan {
    QString file;
    QStringList arguments;
    QString parameterText;
    // The directory part of `file`, the empty text when it has none.
    QString workingDirectory;
};

// Nothing when the command line holds no token.
std::optional<LaunchPlan> planLaunch(const QString& commandLine);
