#include "store/IniFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// store_writer FILE SECTION PREFIX FIRST COUNT PAD
// Writes the keys PREFIX+FIRST, PREFIX+FIRST+1, ... into SECTION, COUNT of them or, with a
// COUNT of 0, until it is killed. The value is the key, ":" and PAD times "x", in quotes.
// After each write it prints the key's number, so a test knows which writes have completed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: store_writer FILE SECTION PREFIX FIRST COUNT PAD\n");
        return 2;
    }
    IniFile ini(args[1]);
    const long long first = args[4].toLongLong();
    const long long count = args[5].toLongLong();
    const QString padding(args[6].toInt(), u'x');
    try {
        for (long long i = first; count == 0 || i < first + count; ++i) {
            const QString key = args[3] + QString::number(i);
            ini.WriteString(args[2], key, u'"' + key + u':' + padding + u'"');
            std::printf("%lld\n", i);
            std::fflush(stdout);
        }
    } catch (const EIniFileException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
