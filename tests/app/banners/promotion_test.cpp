#include "app/site/promotion.h"

#include "app/notes/stored_values.h"
#include "tests/platform/download/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SafePictureExtension, KeepsOnlyAnExtensionThatStaysInTheFolder)
{
    struct Case {
        const char* address;
        const char* extension;
    };
    const Case cases[] = {
        {"http://127.0.0.1/banners/top.jpg", ".jpg"},
        {"http://127.0.0.1/banners/Top.GIF", ".GIF"},
        {"http://127.0.0.1/a.b/top.jpeg", ".jpeg"},
        {"http://127.0.0.1/picture?id=7.png", ".png"},
        {"", ""},
        {"http://127.0.0.1/banners/top", ""},              // the dot is in the host
        {"http://127.0.0.1/x.jpg/../../outside", ""},      // a "/" follows the last dot
        {"http://127.0.0.1/x./..\\..\\outside", ""},       // "\" after the dot
        {"http://127.0.0.1/x.\\..\\..\\evil.bat", ".bat"}, // the last dot is harmless
        {"http://127.0.0.1/x.jpg:stream", ""},             // ":" after the dot
        {"http://127.0.0.1/x..", "."},                     // only the last dot counts
        {"http://127.0.0.1/top.", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(tarnel::SafePictureExtension(c.address), c.extension);
    }
}

class PromotionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                ("tarnel-promotion-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "data");
        fs::create_directories(base_ / "site");
        ::setenv("TARNEL_DATA_DIR", (base_ / "data").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TARNEL_DATA_DIR");
        ::unsetenv("TARNEL_SITE_BASE");
        fs::remove_all(base_);
    }
    fs::path base_;
};

TEST_F(PromotionTest, SiteBaseComesFromTheEnvironmentWhenSet)
{
    ::unsetenv("TARNEL_SITE_BASE");
    EXPECT_EQ(tarnel::SiteBaseAddress(), std::string(tarnel::kDefaultSiteBase));
    ::setenv("TARNEL_SITE_BASE", "http://127.0.0.1:8000/promo", 1);
    EXPECT_EQ(tarnel::SiteBaseAddress(), "http://127.0.0.1:8000/promo/");
}

TEST_F(PromotionTest, FetchesTheSettingsFileAndKeepsItWhenTheSiteIsGone)
{
    tarnel::writeScrambled((base_ / "site" / "kelvo.rar").string(), "kelvopath", "fname1",
                           "http://127.0.0.1/top.jpg");
    const fs::path settings = base_ / "data" / "SetConfig.ini";
    {
        tarnel::testing::LoopbackServer site((base_ / "site").string());
        ::setenv("TARNEL_SITE_BASE", site.Url().c_str(), 1);
        ASSERT_TRUE(tarnel::FetchPromotionSettings("kelvo"));
        EXPECT_EQ(ReadFile(settings), ReadFile(base_ / "site" / "kelvo.rar"));
        EXPECT_EQ(tarnel::ReadBannerSettings("kelvo", "fname1").pictureAddress,
                  "http://127.0.0.1/top.jpg");
        EXPECT_EQ(tarnel::LocalPictureFileName("fname1", "http://127.0.0.1/top.jpg"),
                  (base_ / "data" / "fname1.jpg").string());
    }
    // The site is gone: the fetch fails and the earlier copy still answers.
    EXPECT_FALSE(tarnel::FetchPromotionSettings("kelvo"));
    EXPECT_EQ(tarnel::ReadBannerSettings("kelvo", "fname1").pictureAddress,
              "http://127.0.0.1/top.jpg");
    EXPECT_EQ(tarnel::ReadBannerSettings("kelvo", "fname2").pictureAddress, "");
}

TEST_F(PromotionTest, ASiteThatNeverAnswersIsGivenUpOnQuickly)
{
    tarnel::testing::LoopbackServer silent((base_ / "site").string(), /*hang=*/true);
    ::setenv("TARNEL_SITE_BASE", silent.Url().c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(tarnel::FetchPromotionSettings("kelvo"));
    // Well inside the 15 s allowed for a whole transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_FALSE(fs::exists(base_ / "data" / "SetConfig.ini"));
}

} // namespace
