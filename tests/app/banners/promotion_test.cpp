#include "app/site/promotion.h"

#include "app/notes/stored_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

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

// The settings as the updater keeps them: each banner's picture address and
// the file it is kept in beside the notes; a banner the file does not name
// has neither.
TEST_F(PromotionTest, ReadsEachBannersPictureFromTheKeptSettings)
{
    tarnel::writeScrambled((base_ / "data" / "SetConfig.ini").string(), "kelvopath", "fname1",
                           "http://127.0.0.1/top.jpg");
    EXPECT_EQ(tarnel::ReadBannerSettings("kelvo", "fname1").pictureAddress,
              "http://127.0.0.1/top.jpg");
    EXPECT_EQ(tarnel::LocalPictureFileName("fname1", "http://127.0.0.1/top.jpg"),
              (base_ / "data" / "fname1.jpg").string());
    EXPECT_EQ(tarnel::ReadBannerSettings("kelvo", "fname2").pictureAddress, "");
}

// Only a text naming a banner's picture may replace the kept settings.
TEST(PromotionSettings, ADownloadIsUsableOnlyWhenItNamesABannersPicture)
{
    const std::string naming = "[kelvopath]\r\nfname2=41\r\n";
    struct Case {
        const char* name;
        std::string body;
        bool usable;
    };
    const Case cases[] = {
        {"names banner 2", naming, true},
        {"another product's section", "[otherpath]\r\nfname1=41\r\n", false},
        {"error page", "<html>502 Bad Gateway</html>", false},
        {"empty", "", false},
        {"a zero byte", naming + std::string(1, '\0'), false},
        {"over the reader's size limit",
         naming + std::string(tarnel::kMaxPromotionSettingsBytes, '\n'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarnel::IsUsablePromotionSettings(c.body, "kelvo"), c.usable);
    }
}

} // namespace
