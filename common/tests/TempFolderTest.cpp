/*
 * Tests TempFolder. The folder is made under the given base with a name starting with its prefix
 * and "-", has mode 0700, and is removed with all its contents when the object is destroyed. A
 * missing base is not created; Path() is empty instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/TempFolder.h"

namespace lumeshot {
namespace {

TEST(TempFolder, IsPrivateUnderItsBaseAndGoesWithItsContents) {
    const TempFolder base("lumeshot-base");
    ASSERT_FALSE(base.Path().empty());
    std::filesystem::path made;
    {
        const TempFolder folder("trials", base.Path());
        made = folder.Path();
        ASSERT_EQ(made.parent_path(), base.Path());
        EXPECT_EQ(made.filename().string().rfind("trials-", 0), 0u);
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        std::filesystem::create_directory(made / "inner");
        std::ofstream(made / "inner" / "file") << "x";
    }
    // The folder's inner subfolder and file do not stop its removal.
    EXPECT_FALSE(std::filesystem::exists(made));

    const TempFolder nowhere("trials", base.Path() / "missing");
    EXPECT_TRUE(nowhere.Path().empty());
}

}  // namespace
}  // namespace lumeshot
