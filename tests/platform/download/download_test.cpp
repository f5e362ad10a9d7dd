/*
 * Tests DownloadUrlToFile against a loopback HTTP server that each test starts from its own
 * scratch folder. SetUp builds a "served" tree the server exposes and a "target" tree where
 * downloads land, and TearDown removes both. The cases check that a success replaces an earlier
 * copy and follows redirects. They also check that every failure leaves the earlier copy byte for
 * byte: HTTP errors, short or oversized bodies, refused schemes, a body the caller's check
 * refuses, slow or silent servers, cancellation. The target folder must never keep a temporary
 * file. Limits, the body check and a cancel flag are passed as the third, fourth and fifth
 * arguments.
 */
#include "platform/core/download.h"

#include "loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, since
// the stream gives no characters.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the next line reads it; an existing file is truncated first.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class DownloadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The folder name carries the process id and the test name, so concurrent runs and
        // separate tests never share a folder.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                ("tarnel-download-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what a run that died before TearDown may have left under the same name.
        fs::remove_all(base_);
        fs::create_directories(base_ / "served");
        fs::create_directories(base_ / "target");
        // Every success case expects exactly these 14 bytes back.
        WriteFile(base_ / "served" / "hello.txt", "hello, banner\n");
    }
    void TearDown() override { fs::remove_all(base_); }

    // Files in the target folder other than `name`: a failed or finished
    // download must leave no temporary file behind.
    [[nodiscard]] int StrayFiles(const std::string& name) const
    {
        // With an empty `name` every entry counts, which is how the tests that expect no target at
        // all demand an empty folder.
        int stray = 0;
        for (const auto& entry : fs::directory_iterator(base_ / "target"))
            stray += entry.path().filename() != name;
        return stray;
    }

    fs::path base_;
};

TEST_F(DownloadTest, CopiesTheResourceAndReplacesAnEarlierCopy)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    const fs::path target = base_ / "target" / "SetConfig.ini";
    // The earlier contents make the assertion below prove a replacement, not just a creation.
    WriteFile(target, "earlier copy");
    ASSERT_TRUE(tarnel::DownloadUrlToFile(server.Url("hello.txt"), target.string()));
    EXPECT_EQ(ReadFile(target), "hello, banner\n");
    EXPECT_EQ(StrayFiles("SetConfig.ini"), 0);
}

TEST_F(DownloadTest, FollowsAWebRedirect)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    const fs::path target = base_ / "target" / "fname1.jpg";
    // The server answers "redirect?to=X" with a redirect to X; here X is the server's own
    // hello.txt, so the body must match the file.
    ASSERT_TRUE(tarnel::DownloadUrlToFile(server.Url("redirect?to=" + server.Url("hello.txt")),
                                          target.string()));
    EXPECT_EQ(ReadFile(target), "hello, banner\n");
}

// Every failure leaves an earlier good copy exactly as it was and no
// temporary file behind.
TEST_F(DownloadTest, FailuresKeepTheEarlierCopy)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    // Only the two "over the limit" cases use these limits; every other case runs with the
    // defaults.
    tarnel::DownloadLimits small;
    small.max_bytes = 1000;
    small.stall_window_s = 1;
    struct Case {
        const char* what;
        std::string url;
        tarnel::DownloadLimits limits;
    };
    // 1001 is one byte over max_bytes 1000, and 10485761 is one byte over 10 MiB (10 × 1048576 =
    // 10485760). Port 1 on loopback has no listener, so the connection is refused.
    const Case cases[] = {
        {"missing file (404)", server.Url("nothing-here.txt"), {}},
        {"server error (500)", server.Url("status/500"), {}},
        {"client error (400)", server.Url("status/400"), {}},
        {"body shorter than announced", server.Url("partial"), {}},
        {"announced body over the limit", server.Url("big?bytes=1001"), small},
        {"chunked body over the limit", server.Url("bigchunked?bytes=1001"), small},
        {"chunked body over the default 10 MiB", server.Url("bigchunked?bytes=10485761"), {}},
        {"redirect to a local file", server.Url("redirect?to=file:///etc/hostname"), {}},
        {"redirect to another scheme", server.Url("redirect?to=ftp://127.0.0.1/x"), {}},
        {"local file", "file:///etc/hostname", {}},
        {"script address", "javascript:alert(1)", {}},
        {"empty address", "", {}},
        {"nobody listening", "http://127.0.0.1:1/hello.txt", {}},
    };
    const fs::path target = base_ / "target" / "fname2.gif";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten before each case so every case starts from the same earlier copy, whatever the
        // case before it did.
        WriteFile(target, "good earlier copy");
        EXPECT_FALSE(tarnel::DownloadUrlToFile(c.url, target.string(), c.limits));
        EXPECT_EQ(ReadFile(target), "good earlier copy");
        EXPECT_EQ(StrayFiles("fname2.gif"), 0);
    }
}

TEST_F(DownloadTest, BodyRefusedByTheCallersCheckKeepsTheEarlierCopy)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    const fs::path target = base_ / "target" / "SetConfig.ini";
    WriteFile(target, "good earlier copy");
    std::string seen;
    // Records the body it was shown and refuses it, proving the check sees the whole body before
    // the target is touched.
    const auto refuse = [&](std::string_view body) {
        seen = body;
        return false;
    };
    EXPECT_FALSE(tarnel::DownloadUrlToFile(server.Url("hello.txt"), target.string(), {}, refuse));
    EXPECT_EQ(seen, "hello, banner\n");
    EXPECT_EQ(ReadFile(target), "good earlier copy");
    EXPECT_EQ(StrayFiles("SetConfig.ini"), 0);
    // The same download is accepted once the check returns true, so the refusal above came from
    // the check alone.
    const auto accept = [](std::string_view body) { return body.starts_with("hello"); };
    EXPECT_TRUE(tarnel::DownloadUrlToFile(server.Url("hello.txt"), target.string(), {}, accept));
    EXPECT_EQ(ReadFile(target), "hello, banner\n");
}

// Exactly max_bytes is allowed: 1000 bytes with max_bytes 1000 succeeds, while 1001 is refused in
// FailuresKeepTheEarlierCopy.
TEST_F(DownloadTest, BodyOfExactlyTheLimitIsAccepted)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    tarnel::DownloadLimits small;
    small.max_bytes = 1000;
    const fs::path target = base_ / "target" / "fname1.bmp";
    ASSERT_TRUE(
        tarnel::DownloadUrlToFile(server.Url("bigchunked?bytes=1000"), target.string(), small));
    EXPECT_EQ(fs::file_size(target), 1000u);
}

TEST_F(DownloadTest, MissingTargetFolderFails)
{
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    EXPECT_FALSE(
        tarnel::DownloadUrlToFile(server.Url("hello.txt"), (base_ / "no-such-dir" / "x").string()));
}

// Slow and silent servers are given up on within the limits, not waited for.
TEST_F(DownloadTest, SlowServersAreAbandonedWithinTheLimits)
{
    using Clock = std::chrono::steady_clock;
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    tarnel::testing::LoopbackServer silent((base_ / "served").string(), /*hang=*/true);

    // A one-second stall window makes both silent cases give up quickly.
    tarnel::DownloadLimits stall;
    stall.stall_window_s = 1;
    tarnel::DownloadLimits total;
    // With a zero-byte minimum, a trickle always counts as progress, so only the 1.5 s total
    // timeout can end the third case.
    total.stall_min_bytes = 0; // the trickle is never "stalled": only the total limit applies
    total.total_timeout_ms = 1500;
    struct Case {
        const char* what;
        std::string url;
        tarnel::DownloadLimits limits;
    };
    const Case cases[] = {
        {"accepts and never answers", silent.Url("kelvo.rar"), stall},
        {"headers, then silence", server.Url("stall"), stall},
        {"a byte now and then, past the total time", server.Url("trickle"), total},
    };
    const fs::path target = base_ / "target" / "fname1.jpg";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        EXPECT_FALSE(tarnel::DownloadUrlToFile(c.url, target.string(), c.limits));
        // Four seconds leaves room above the 1 s window and the 1.5 s total, while still failing a
        // download that waits without limit.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
        // The target never existed in this test, so it must still be absent and the folder must be
        // empty.
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(StrayFiles(""), 0);
    }
}

// A download on a worker thread is stopped when its window closes: whatever
// the server does, it ends promptly, fails and leaves nothing behind. Until
// it is told to stop it runs as any other download.
TEST_F(DownloadTest, ACancelledDownloadEndsPromptlyAndLeavesNothing)
{
    using Clock = std::chrono::steady_clock;
    tarnel::testing::LoopbackServer server((base_ / "served").string());
    tarnel::testing::LoopbackServer silent((base_ / "served").string(), /*hang=*/true);
    const fs::path target = base_ / "target" / "fname1.jpg";

    // With the flag still false, the first download must behave like an ordinary one and succeed.
    std::atomic<bool> cancel{false};
    ASSERT_TRUE(
        tarnel::DownloadUrlToFile(server.Url("hello.txt"), target.string(), {}, {}, &cancel));
    EXPECT_EQ(ReadFile(target), "hello, banner\n");
    // Removed so each cancelled case below can check that nothing is created.
    fs::remove(target);

    for (const std::string& url :
         {silent.Url("kelvo.rar"), server.Url("stall"), server.Url("trickle")}) {
        SCOPED_TRACE(url);
        cancel = false;
        Clock::time_point stopped;
        // Sets the flag 300 ms in, and records the moment it did, so the download can be timed
        // from the stop request rather than from its start.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stopped = Clock::now();
            cancel = true;
        });
        EXPECT_FALSE(tarnel::DownloadUrlToFile(url, target.string(), {}, {}, &cancel));
        const auto ended = Clock::now();
        stopper.join();
        // The download must end within 300 ms of the flag being set, for a silent server, a
        // stalled body and a trickle alike.
        EXPECT_LT(ended - stopped, std::chrono::milliseconds(300));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(StrayFiles(""), 0);
    }
}

} // namespace
