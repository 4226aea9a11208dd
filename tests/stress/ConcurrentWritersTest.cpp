#include "StoreTestSupport.h"
#include "StressSupport.h"
#include "store/IniDocument.h"

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Writes = 300;
constexpr int Padding = 20;

class ConcurrentWriters : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentWriters, EveryWriteOfEveryProcessIsInTheFinalFile) {
    const int count = GetParam();
    TempEntryFile file({}, fastDirectory());
    const QByteArray below = "[Ende]\r\nSchluss=Ende\r\n";
    writeBytes(file.path(), "[Werkzeuge]\r\nEditor=notepad.exe\r\n" + below);

    // All write into the same section, each its own keys: every write rewrites the lines of
    // all the others, so a write that read the file before another's write had replaced it
    // would drop that write.
    QStringList prefixes;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < count; ++w) {
        prefixes.append(QChar(u'A' + w));
        writers.push_back(std::make_unique<QProcess>());
        startStoreWriter(*writers.back(),
                         {file.path(), QStringLiteral("Werkzeuge"), prefixes[w],
                          QStringLiteral("0"), QString::number(Writes), QString::number(Padding)});
    }
    for (int w = 0; w < count; ++w) {
        QStringList reported;
        waitForExit(*writers[w], reported);
        EXPECT_EQ(reported.size(), Writes) << "writer " << prefixes[w].toStdString();
    }

    const QByteArray bytes = file.bytes();
    EXPECT_TRUE(bytes.endsWith(below));
    const IniDocument document = parseIni(bytes);
    EXPECT_EQ(iniSectionNames(document), QStringList({u"Werkzeuge"_s, u"Ende"_s}));
    EXPECT_EQ(iniValue(document, u"Werkzeuge", u"Editor"), u"notepad.exe"_s);
    const QStringList keys = iniKeyNames(document, u"Werkzeuge");
    EXPECT_EQ(keys.size(), 1 + count * Writes);
    for (const QString& prefix : prefixes) {
        // Each writer appends its keys one after the other, so they stand in its order.
        QStringList own;
        for (const QString& key : keys) {
            if (key.startsWith(prefix))
                own.append(key);
        }
        ASSERT_EQ(own.size(), Writes) << "writes of " << prefix.toStdString() << " are missing";
        for (int i = 0; i < Writes; ++i) {
            const QString key = prefix + QString::number(i);
            ASSERT_EQ(own[i], key);
            ASSERT_EQ(iniValue(document, u"Werkzeuge", key),
                      u'"' + key + u':' + QString(Padding, u'x') + u'"');
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Processes, ConcurrentWriters, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
