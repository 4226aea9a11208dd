#include "ConsoleLess.h"
#include "StoreTestSupport.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// What store_writer writes for a key.
QString writtenValue(const QString& key, int padding) {
    return key + u':' + QString(padding, u'x');
}

void startWriter(QProcess& writer, const QString& path, const QString& section,
                 const QString& prefix, int first, int count, int padding) {
    withoutConsole(writer);
    writer.start(QStringLiteral(STORE_WRITER), {path, section, prefix, QString::number(first),
                                                QString::number(count), QString::number(padding)});
    ASSERT_TRUE(writer.waitForStarted(10000)) << writer.errorString().toStdString();
}

TEST(IniFileProcesses, TwoWritersAtOnceLoseNoChange) {
    constexpr int Writes = 300;
    TempEntryFile file(u"entries.ini"_s, fastDirectory());
    QProcess first;
    QProcess second;
    startWriter(first, file.path(), u"Werkzeuge"_s, u"A"_s, 0, Writes, 0);
    startWriter(second, file.path(), u"Werkzeuge"_s, u"B"_s, 0, Writes, 0);
    for (QProcess* writer : {&first, &second}) {
        // Half a minute under Wine on a busy machine; the limit only stops a hung writer.
        ASSERT_TRUE(writer->waitForFinished(300000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }

    const IniFile ini(file.path());
    EXPECT_EQ(ini.ReadSection(u"Werkzeuge"_s).size(), 6 + 2 * Writes);
    EXPECT_EQ(ini.ReadString(u"Werkzeuge"_s, u"Ohne"_s, {}), u"notepad.exe"_s);
    for (const QString& prefix : {u"A"_s, u"B"_s}) {
        for (int i = 0; i < Writes; ++i) {
            const QString key = prefix + QString::number(i);
            ASSERT_EQ(ini.ReadString(u"Werkzeuge"_s, key, {}), writtenValue(key, 0));
        }
    }
}

// Long values make each rewrite take long enough for kills to land inside it.
constexpr int KilledPadding = 200;

// The file holds the sections Anfang, Schreiber and Ende. The writer adds keys to
// Schreiber, so every write rewrites the whole file, Ende included; a torn write would
// lose its end. Returns the number of keys in Schreiber after checking all of them.
int checkWhole(const QString& path, const QString& longValue) {
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.endsWith("Schluss=" + longValue.toUtf8() + "\r\n"));
    // One parse for all checks: a read through IniFile per key would parse the file again
    // for each of them.
    const IniDocument document = parseIni(bytes);
    EXPECT_EQ(iniSectionNames(document), QStringList({u"Anfang"_s, u"Schreiber"_s, u"Ende"_s}));
    EXPECT_EQ(iniValue(document, u"Anfang", u"Start"), longValue);
    EXPECT_EQ(iniValue(document, u"Ende", u"Schluss"), longValue);
    const QStringList keys = iniKeyNames(document, u"Schreiber");
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = u"w"_s + QString::number(i);
        EXPECT_EQ(keys[i], key);
        EXPECT_EQ(iniValue(document, u"Schreiber", key),
                  u'"' + writtenValue(key, KilledPadding) + u'"');
    }
    return int(keys.size());
}

TEST(IniFileProcesses, WriterKilledAtAnyMomentLeavesAWholeFile) {
    TempEntryFile file({}, fastDirectory());
    const QString longValue(4000, u'z');
    writeBytes(file.path(), "[Anfang]\r\nStart=" + longValue.toUtf8() +
                                "\r\n[Schreiber]\r\n[Ende]\r\nSchluss=" + longValue.toUtf8() +
                                "\r\n");
    QRandomGenerator random(1234);
    int keys = 0;
    for (int round = 0; round < 50; ++round) {
        QProcess writer;
        startWriter(writer, file.path(), u"Schreiber"_s, u"w"_s, keys, 0, KilledPadding);
        // Let it complete a few writes, then kill it somewhere inside the next ones.
        const int completed = random.bounded(3);
        int reported = 0;
        while (reported < completed) {
            if (!writer.canReadLine()) {
                ASSERT_TRUE(writer.waitForReadyRead(15000))
                    << writer.readAllStandardError().toStdString();
            }
            while (writer.canReadLine()) {
                writer.readLine();
                ++reported;
            }
        }
        QThread::usleep(random.bounded(4000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        while (writer.canReadLine()) {
            writer.readLine();
            ++reported;
        }

        const int now = checkWhole(file.path(), longValue);
        ASSERT_GE(now, keys + reported) << "a completed write is missing";
        keys = now;
    }
    EXPECT_GE(keys, 50);
}

} // namespace
