// The splitting of the program's own command line. The input is read twice: as one
// command line (fuzzText escapes apply), and as lines that are arguments, which are
// written into command lines in the ways a user or the uninstall entry quotes them and
// must come back unchanged; the raw lines also go through the POSIX argument vector.

#include "FuzzSupport.h"
#include "platform/CommandLine.h"

#include <vector>

namespace {

constexpr qsizetype MaxArguments = 16;

bool isSeparator(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QStringList paramsOf(QStringView commandLine) {
    QStringList params;
    const int count = paramCountOf(commandLine);
    for (int i = 1; i <= count; ++i)
        params.append(paramStrOf(commandLine, i));
    return params;
}

void checkSplitting(const QString& commandLine) {
    const int count = paramCountOf(commandLine);
    const QStringList params = paramsOf(commandLine);
    for (const QString& param : params) {
        FUZZ_CHECK(!param.isEmpty(), commandLine);
        FUZZ_CHECK(!param.contains(u'"'), commandLine, param);
        FUZZ_CHECK(!param.contains(QChar(0)), commandLine, param);
    }
    FUZZ_CHECK(paramStrOf(commandLine, count + 1).isEmpty(), commandLine);
    FUZZ_CHECK(paramStrOf(commandLine, count + 2).isEmpty(), commandLine);

    // A zero character ends the command line.
    const qsizetype zero = commandLine.indexOf(QChar(0));
    if (zero >= 0)
        FUZZ_CHECK(paramsOf(QStringView(commandLine).first(zero)) == params, commandLine);

    // Without quotation marks the arguments are the runs between separators.
    if (!commandLine.contains(u'"') && zero < 0) {
        QStringList words;
        QString word;
        for (const QChar c : commandLine + u' ') {
            if (!isSeparator(c)) {
                word += c;
            } else if (!word.isEmpty()) {
                words.append(word);
                word.clear();
            }
        }
        FUZZ_CHECK(words.mid(1) == params, commandLine, params, words);
    }
}

// Arguments that a command line can carry: not empty, no quotation mark, no zero.
QStringList carriableArguments(QByteArrayView bytes) {
    QStringList arguments;
    for (const QString& text : fuzzTextList(bytes, '\n')) {
        if (!text.isEmpty() && !text.contains(u'"') && !text.contains(QChar(0)) &&
            arguments.size() < MaxArguments)
            arguments.append(text);
    }
    return arguments;
}

QString quotedWhole(const QString& argument) {
    return u'"' + argument + u'"';
}

// Only the separators are put in quotation marks: ab" "cd.
QString quotedSeparators(const QString& argument) {
    QString out;
    bool open = false;
    for (const QChar c : argument) {
        if (isSeparator(c) != open) {
            out += u'"';
            open = !open;
        }
        out += c;
    }
    return open ? out + u'"' : out;
}

// An empty pair of quotation marks before an argument is no argument.
QString afterEmptyPair(const QString& argument) {
    return QStringLiteral("\"\" ") + quotedWhole(argument);
}

void checkRoundTrip(const QStringList& arguments) {
    for (const auto quote : {quotedWhole, quotedSeparators, afterEmptyPair}) {
        // A program path with a blank, written in quotation marks, is one token.
        QString commandLine = QStringLiteral("\"C:\\Program Files\\Tarnello\\tarnello.exe\"");
        for (const QString& argument : arguments)
            commandLine += u' ' + quote(argument);
        FUZZ_CHECK(paramsOf(commandLine) == arguments, commandLine, paramsOf(commandLine),
                   arguments);
    }
}

// On POSIX each non-empty element of the argument vector is one argument.
void checkArgumentVector(QByteArrayView bytes) {
    std::vector<QByteArray> elements{QByteArray("tarnello")};
    for (const QByteArray& line : bytes.toByteArray().split('\n')) {
        if (elements.size() <= MaxArguments)
            elements.push_back(
                line.left(line.indexOf('\0') < 0 ? line.size() : line.indexOf('\0')));
    }
    std::vector<char*> argv;
    for (QByteArray& element : elements)
        argv.push_back(element.data());
    argv.push_back(nullptr);
    initCommandLine(int(elements.size()), argv.data());

    QStringList expected;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        if (!elements[i].isEmpty())
            expected.append(QString::fromLocal8Bit(elements[i]));
    }
    QStringList actual;
    for (int i = 1; i <= ParamCount(); ++i)
        actual.append(ParamStr(i));
    FUZZ_CHECK(actual == expected, actual, expected);
    FUZZ_CHECK(ParamStr(ParamCount() + 1).isEmpty());
    FUZZ_CHECK(ParamStr(-1).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);
    checkSplitting(fuzzText(bytes));
    checkRoundTrip(carriableArguments(bytes));
    checkArgumentVector(bytes);
    return 0;
}
