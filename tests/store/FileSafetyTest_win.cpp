#include "StoreTestSupport.h"
#include "store/IniFile.h"

#include <QDir>
#include <chrono>
#include <string>
#include <thread>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

DWORD attributesOf(const QString& path) {
    return GetFileAttributesW(nativePath(path).c_str());
}

// Another program's handle on the file, open until the object goes.
class OpenHandle {
public:
    OpenHandle(const QString& path, DWORD share)
        : m_handle(CreateFileW(nativePath(path).c_str(), GENERIC_READ, share, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenHandle() { close(); }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close() {
        if (isOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    QByteArray readAll() const {
        QByteArray bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(m_handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, qsizetype(got));
        return bytes;
    }

private:
    HANDLE m_handle;
};

// Windows has no mode bits; what a user sets on the file itself are its attributes. A
// rewrite keeps them, as it keeps the mode bits on POSIX.
TEST(IniFileSafety, RewriteKeepsTheAttributes) {
    TempEntryFile file(u"entries.ini"_s);
    const DWORD chosen = FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(SetFileAttributesW(nativePath(file.path()).c_str(), chosen));
    ASSERT_EQ(attributesOf(file.path()) & chosen, chosen);

    IniFile(file.path()).WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame.exe\""_s);
    EXPECT_EQ(IniFile(file.path()).ReadString(u"Spiele"_s, u"Dame"_s, {}), u"dame.exe"_s);
    EXPECT_EQ(attributesOf(file.path()) & (chosen | FILE_ATTRIBUTE_READONLY), chosen);
    EXPECT_EQ(
        QDir(file.dirPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
        QStringList{u"Executables.ini"_s});
}

// However the attribute was set (Explorer, attrib +r), it stops the write.
TEST(IniFileSafety, TheReadOnlyAttributeStopsAWrite) {
    TempEntryFile file(u"entries.ini"_s);
    const QByteArray before = file.bytes();
    ASSERT_TRUE(SetFileAttributesW(nativePath(file.path()).c_str(), FILE_ATTRIBUTE_READONLY));
    IniFile ini(file.path());
    EXPECT_THROW(ini.WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame.exe\""_s), EIniFileException);
    EXPECT_EQ(file.bytes(), before);
    SetFileAttributesW(nativePath(file.path()).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A launcher reads the entry file while the editor writes it, and other programs (a virus
// scanner, an indexer) open it too. Windows replaces no file that is open, so the write
// waits for them rather than failing: each holds the file only briefly.
TEST(IniFileSafety, AWriteWaitsOutProgramsThatBrieflyHoldTheFile) {
    for (const DWORD share : {DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
                              DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
        TempEntryFile file(u"entries.ini"_s);
        const QByteArray before = file.bytes();
        OpenHandle holder(file.path(), share);
        ASSERT_TRUE(holder.isOpen());
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // What it opened stays what it reads.
            EXPECT_EQ(holder.readAll(), before);
            holder.close();
        });
        EXPECT_NO_THROW(
            IniFile(file.path()).WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame.exe\""_s));
        release.join();
        EXPECT_EQ(IniFile(file.path()).ReadString(u"Spiele"_s, u"Dame"_s, {}), u"dame.exe"_s);
        EXPECT_EQ(QDir(file.dirPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{u"Executables.ini"_s});
    }
}

} // namespace
