#include "KilledWriter.h"
#include "StressOperations.h"
#include "platform/SafeFile.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

// Writes to (or reads) an entry file from a process of its own, for the tests of concurrent
// writers, of writers killed in the middle of a write and of readers meeting a writer.
//
// store_writer FILE SECTION PREFIX FIRST COUNT PAD
//   Writes the keys PREFIX+FIRST, PREFIX+FIRST+1, ... into SECTION, COUNT of them or, with
//   a COUNT of 0, until it is killed. The value is the key, ":" and PAD times "x", in
//   quotes. After each write it prints the key's number.
// store_writer --killed-writers FILE SEED
//   Starts writers of the stress sequence SEED and kills them as standard input asks; see
//   KilledWriter.h.
// store_writer --stress-writer FILE SEED FIRST
//   One such writer, where it cannot be forked: runs the operations FIRST, FIRST+1, ... of
//   the stress sequence SEED until it is killed.
// store_writer --type FILE SECTION KEY TEXT
//   Writes KEY as an editor does while TEXT is typed: one write per character, the value
//   growing by one character each time.
// store_writer --read FILE SECTION KEY TEXT
//   Reads the file as the launcher does, over and over, until KEY holds all of TEXT. Prints
//   the length of the value seen by each read (0 while KEY is missing). A read that sees
//   something no write left behind prints "torn: ..." and ends with exit code 1.
//
// Writers print after each completed write, so a test knows which writes have completed.

namespace {

void report(long long number) {
    std::printf("%lld\n", number);
    std::fflush(stdout);
}

int writeKeys(const QStringList& args) {
    IniFile ini(args[1]);
    const long long first = args[4].toLongLong();
    const long long count = args[5].toLongLong();
    const QString padding(args[6].toInt(), u'x');
    for (long long i = first; count == 0 || i < first + count; ++i) {
        const QString key = args[3] + QString::number(i);
        ini.WriteString(args[2], key, u'"' + key + u':' + padding + u'"');
        report(i);
    }
    return 0;
}

} // namespace

void runStressWriter(const QString& file, quint32 seed, qint64 first) {
    IniFile ini(file);
    for (qint64 i = first;; ++i) {
        applyStressOperation(ini, stressOperation(seed, i));
        report(i);
    }
}

namespace {

int type(const QStringList& args) {
    IniFile ini(args[2]);
    const QString& text = args[5];
    for (qsizetype length = 1; length <= text.size(); ++length) {
        ini.WriteString(args[3], args[4], text.first(length));
        report(length);
    }
    return 0;
}

// The reader's checks. The file around the typed key is fixed: it starts with a comment
// line and ends with the line "Schluss=Ende", and SECTION holds the key "Rechner" too. A
// torn file loses its end; a read of a value half written or from before an earlier read
// is no prefix of TEXT or shorter than what was seen already.
class TypingReader {
public:
    TypingReader(const QStringList& args)
        : m_ini(args[2]), m_section(args[3]), m_key(args[4]), m_text(args[5]) {}

    int run() {
        QElapsedTimer timer;
        timer.start();
        while (m_seen < m_text.size()) {
            if (timer.elapsed() > 60000)
                return torn("the whole text never arrived");
            // Each call reads the file afresh, as the launcher's calls do.
            if (!m_ini.SectionExists(m_section))
                return torn("section missing");
            if (!m_ini.ReadSection(m_section).contains(QStringLiteral("Rechner")))
                return torn("key list incomplete");
            if (!see(m_ini.ReadString(m_section, m_key, {})))
                return torn("value read through IniFile");
            const QByteArray bytes = readAll();
            if (!bytes.startsWith(";") || !bytes.endsWith("Schluss=Ende\r\n"))
                return torn("file cut short");
            const auto value = iniValue(parseIni(bytes), m_section, m_key);
            if (!see(value ? unquoteValue(*value) : QString()))
                return torn("value read from the bytes");
        }
        return 0;
    }

private:
    bool see(const QString& value) {
        if (value.size() < m_seen || !m_text.startsWith(value))
            return false;
        m_seen = value.size();
        report(m_seen);
        return true;
    }
    // As the launcher reads, which on Windows waits out the moment of a replacement, when
    // the file cannot be opened.
    QByteArray readAll() const { return SafeFile::read(m_ini.fileName()).value_or(QByteArray()); }
    int torn(const char* what) const {
        std::printf("torn: %s after %lld characters\n", what, static_cast<long long>(m_seen));
        std::fflush(stdout);
        return 1;
    }

    IniFile m_ini;
    QString m_section;
    QString m_key;
    QString m_text;
    qsizetype m_seen = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    try {
        if (mode == QLatin1String("--killed-writers") && args.size() == 4)
            return serveKilledWriters(args[2], args[3].toUInt());
        if (mode == QLatin1String("--stress-writer") && args.size() == 5)
            runStressWriter(args[2], args[3].toUInt(), args[4].toLongLong());
        if (mode == QLatin1String("--type") && args.size() == 6)
            return type(args);
        if (mode == QLatin1String("--read") && args.size() == 6)
            return TypingReader(args).run();
        if (!mode.startsWith(QLatin1String("--")) && args.size() == 7)
            return writeKeys(args);
    } catch (const EIniFileException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: store_writer FILE SECTION PREFIX FIRST COUNT PAD\n"
                         "       store_writer --killed-writers FILE SEED\n"
                         "       store_writer --stress-writer FILE SEED FIRST\n"
                         "       store_writer --type FILE SECTION KEY TEXT\n"
                         "       store_writer --read FILE SECTION KEY TEXT\n");
    return 2;
}
