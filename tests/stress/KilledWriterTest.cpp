#include "Kills.h"
#include "StoreTestSupport.h"
#include "StressOperations.h"
#include "StressSupport.h"
#include "store/IniDocument.h"

#include <QDir>
#include <QRandomGenerator>
#include <iostream>

namespace {

constexpr quint32 Seed = 20240611;

// Comments, a blank line, a long section the operations never touch (so that every rewrite
// takes long enough for kills to land inside it), LF line ends and a last line without
// one: a rewrite that keeps all of this byte for byte only changed what it should.
QByteArray initialFile() {
    QByteArray bytes = "; Einträge für den Starter\r\n[Werkzeuge]\r\nEditor=notepad.exe\r\n\r\n"
                       "[Archiv]\r\n";
    for (int i = 0; i < 1500; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "Eintrag" + n + "=\"/opt/archiv/programm" + n + "\" --option\r\n";
    }
    return bytes + "[Ende]\nSchluss=ganz unten";
}

std::string describe(const StressOperation& operation) {
    const char* kinds[] = {"WriteString", "EraseSection", "DeleteKey"};
    return std::string(kinds[int(operation.kind)]) + "(" + operation.section.toStdString() + ", " +
           operation.key.toStdString() + ", " +
           QString::number(operation.value.size()).toStdString() + " characters)";
}

// The file is long; a failure shows where it departs from the expected content.
std::string difference(const QByteArray& actual, const QByteArray& expected) {
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return "file of " + std::to_string(actual.size()) + " bytes, expected " +
           std::to_string(expected.size()) + ", first difference at byte " + std::to_string(at) +
           ": \"" + actual.mid(at, 60).toStdString() + "\" instead of \"" +
           expected.mid(at, 60).toStdString() + "\"";
}

// A writer killed while it wrote leaves its half-written copy beside the file. The test
// removes these so that hundreds of kills do not fill a small RAM disk; what they say about the
// file is checked by the comparison of the file itself.
int removeHalfWrittenCopies(const QString& path) {
    const QFileInfo file(path);
    QDir dir = file.dir();
    const QStringList copies =
        dir.entryList({file.fileName() + QStringLiteral(".??????")}, QDir::Files);
    for (const QString& copy : copies)
        dir.remove(copy);
    return int(copies.size());
}

// What the killing process said about a writer that ended otherwise; it ends after that.
std::string errorsOf(QProcess& killer) {
    killer.waitForFinished(5000);
    return killer.readAllStandardError().toStdString();
}

bool isNumber(const QString& line) {
    bool number = false;
    line.toLongLong(&number);
    return number;
}

TEST(KilledWriter, EveryKillLeavesTheFileAsBeforeOrAfterTheInterruptedOperation) {
    // On a real disk, as the entry file is: the slower writes spread the kills over every
    // step of the locking, where a RAM disk let some steps go untested.
    TempEntryFile file;
    writeBytes(file.path(), initialFile());
    // The file as the writer must have left it after all operations before `next`.
    IniDocument model = parseIni(initialFile());
    qint64 next = 0;
    QRandomGenerator random(Seed);
    int finishedUnreported = 0;
    int halfWritten = 0;

    // One process starts the writers and kills them as told (KilledWriter.h).
    QProcess killer;
    startStoreWriter(killer,
                     {QStringLiteral("--killed-writers"), file.path(), QString::number(Seed)});

    const int kills = killsToMake();
    for (int kill = 0; kill < kills; ++kill) {
        // At least one completed operation puts the kill in the writing loop rather than in
        // the start of the process; the random wait spreads it over the next operation.
        killer.write(QByteArray::number(next) + ' ' + QByteArray::number(1 + random.bounded(2)) +
                     ' ' + QByteArray::number(random.bounded(3000)) + '\n');
        // The numbers of the operations completed, then what became of the writer.
        QStringList lines;
        while (lines.isEmpty() || isNumber(lines.last())) {
            ASSERT_TRUE(waitForLines(killer, lines, lines.size() + 1))
                << killer.readAllStandardError().toStdString();
        }
        ASSERT_EQ(lines.takeLast(), u"killed")
            << "kill " << kill << ": the writer ended on its own: " << errorsOf(killer);

        for (const QString& line : lines) {
            ASSERT_EQ(line.toLongLong(), next) << "kill " << kill;
            applyStressOperation(model, stressOperation(Seed, next));
            ++next;
        }
        const QByteArray before = serializeIni(model);
        const StressOperation interrupted = stressOperation(Seed, next);
        IniDocument afterDocument = model;
        applyStressOperation(afterDocument, interrupted);
        const QByteArray after = serializeIni(afterDocument);

        const QByteArray bytes = file.bytes();
        if (bytes != before) {
            // Done but not yet reported when the kill came.
            ASSERT_TRUE(bytes == after)
                << "kill " << kill << " in operation " << next << ", " << describe(interrupted)
                << "; against the file before it: " << difference(bytes, before)
                << "; against the file after it: " << difference(bytes, after);
            model = std::move(afterDocument);
            ++next;
            ++finishedUnreported;
        }
        halfWritten += removeHalfWrittenCopies(file.path());
    }
    killer.closeWriteChannel();
    QStringList rest;
    waitForExit(killer, rest);
    std::cout << kills << " kills over " << next << " operations, " << finishedUnreported
              << " of them done but unreported, " << halfWritten << " copies half written\n";
}

} // namespace
