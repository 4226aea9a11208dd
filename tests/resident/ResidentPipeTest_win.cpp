#include "handoff/Executable.h"
#include "handoff/HandOver.h"
#include "handoff/NamedPipe.h"
#include "handoff/ResidentPath.h"
#include "resident/ResidentServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <aclapi.h>
#include <future>
#include <gtest/gtest.h>
#include <sddl.h>

namespace {

// Runs `work` on a thread of its own while this thread's event loop lets the server
// answer; its result, or nothing when it did not end within a minute.
template <class Work> auto whileServing(Work work) -> std::optional<decltype(work())> {
    auto result = std::async(std::launch::async, work);
    const QDeadlineTimer deadline(60000);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (deadline.hasExpired())
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
}

// Long enough for a busy machine to let the server answer; only a client that finds no
// instance, or one that never answers, has to wait for it to pass.
constexpr std::chrono::milliseconds Patience{10000};

// A pipe of this test's own, so that a user's real instance is never touched.
std::string uniquePipe() {
    static int count = 0;
    return "\\\\.\\pipe\\tarnello-test-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++count);
}

// A connection that sends what it is given and tells whether the other end then closed it
// without a word.
bool closedUnanswered(const std::string& pipeName, const std::string& bytes) {
    const std::wstring name = widen(pipeName);
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY &&
        WaitNamedPipeW(name.c_str(), 10000))
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    DWORD count = 0;
    WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
    char byte = 0;
    const bool answered = ReadFile(pipe, &byte, 1, &count, nullptr) && count == 1;
    CloseHandle(pipe);
    return !answered;
}

class ResidentPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen(name)); }

    const std::string name = uniquePipe();
    const Request request{
        currentDisplay(), executablePath(), {"Werkzeuge", "a b"}, "C:\\", {"K=v"}};
    std::vector<Request> served;
    ResidentServer server{currentDisplay(), executablePath(), [this](const Request& r) {
                              served.push_back(r);
                              return std::optional<int>(7);
                          }};
};

TEST_F(ResidentPipe, ARequestIsServedAndItsExitCodeReturned) {
    EXPECT_EQ(whileServing([&] { return handOver(name, request, Patience); }),
              std::optional<int>(7));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], request);
}

TEST_F(ResidentPipe, GarbageIsDroppedUnansweredAndTheNextRequestServed) {
    for (const std::string& garbage :
         {std::string("GET / HTTP/1.0\r\n\r\n"), std::string("TRNL\x07"),
          encodeRequest(request).substr(0, 9) + std::string(8, '\xff')}) {
        SCOPED_TRACE(garbage);
        EXPECT_EQ(whileServing([&] { return closedUnanswered(name, garbage); }), true);
    }
    EXPECT_EQ(whileServing([&] { return handOver(name, request, Patience); }),
              std::optional<int>(7));
    EXPECT_EQ(served.size(), 1u);
}

TEST_F(ResidentPipe, ARequestForAnotherSessionOrExecutableIsRefused) {
    Request otherSession = request;
    otherSession.display = "session=999";
    Request otherExecutable = request;
    otherExecutable.executable = "C:\\other\\tarnello.exe";
    for (const Request& other : {otherSession, otherExecutable})
        EXPECT_EQ(whileServing([&] { return handOver(name, other, Patience); }),
                  std::optional<std::optional<int>>(std::optional<int>()));
    EXPECT_TRUE(served.empty());
}

// A pipe that nobody serves: none at all, or one whose owner is stopped and never answers.
TEST(ResidentPipeClient, GivesUpOnNoInstanceOrOneThatDoesNotAnswer) {
    const Request request{currentDisplay(), executablePath(), {"Werkzeuge"}, "C:\\", {}};
    EXPECT_EQ(handOver(uniquePipe(), request), std::nullopt);

    const std::string name = uniquePipe();
    HANDLE silent = createPipeInstance(widen(name), true);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    EXPECT_EQ(handOver(name, request), std::nullopt);
    CloseHandle(silent);
}

TEST(ResidentPipeClient, OnlyTheUserHasAccessToTheInstancesPipe) {
    HANDLE pipe = createPipeInstance(widen(uniquePipe()), true);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    wchar_t* text = nullptr;
    ASSERT_EQ(GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
    const std::wstring dacl = text;
    LocalFree(text);
    LocalFree(descriptor);
    CloseHandle(pipe);
    const std::wstring sid = currentUserSid();
    ASSERT_FALSE(sid.empty());
    EXPECT_TRUE(dacl == L"D:P(A;;FA;;;" + sid + L")" || dacl == L"D:P(A;;GA;;;" + sid + L")")
        << narrow(dacl);
}

} // namespace
