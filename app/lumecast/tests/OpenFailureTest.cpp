/*
 * Checks that each failure reason comes from a real file. A small JPEG is written, then broken,
 * text, folder, unreadable and missing files are opened over it in turn, and the document must
 * keep the good picture each time. Under root, the test reruns itself as nobody so that the
 * permission case holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lumecast/OpenFailure.h"
#include "lumecast/PictureDocument.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace {

using lumecast::OpenFailure;

constexpr int kJpeg = 10;

// Root reads a mode-000 file, so there the test runs again as nobody, for
// whom the permission holds; true when this process is that second run's parent.
bool RanAsNobody() {
    // Other users run the cases directly; only root needs the second run.
    if (geteuid() != 0) return false;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Limits the child run to this one test, by suite name and test name.
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    lumeshot::test::ChildProcess child({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                        std::filesystem::read_symlink("/proc/self/exe").string(), filter});
    EXPECT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0) << "the run as nobody failed";
    return true;
}

TEST(OpenFailure, EachReasonIsToldFromTheFileItself) {
    if (RanAsNobody()) return;
    const lumeshot::test::TempDir dir;
    const lumeshot::test::TempDir trials;
    lumeimaging::Picture picture;
    ASSERT_EQ(picture.CreatePicture(64, 48, 24), 0);
    ASSERT_EQ(picture.SaveFile(dir / "good.jpg", kJpeg, 24, 12), 0);
    const std::string jpeg = lumeshot::test::ReadFileText(dir / "good.jpg");
    const auto locked = dir.Write("locked.jpg", jpeg);
    // Mode 0 clears every permission bit on the copy.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const struct {
        std::filesystem::path file;
        OpenFailure reason;
    } cases[] = {
        {dir.Write("truncated.jpg", jpeg.substr(0, jpeg.size() / 2)), OpenFailure::Damaged},
        {dir.Write("notes.txt", "Projector room 4: lamp changed in May.\n"), OpenFailure::NotAPicture},
        {dir.Write("notes.jpg", "Projector room 4: lamp changed in May.\n"), OpenFailure::NotAPicture},
        {dir.Path(), OpenFailure::NotAPicture},
        {locked, OpenFailure::NoPermission},
        {dir / "missing.jpg", OpenFailure::Missing},
    };
    lumecast::PictureDocument document(trials.Path(), dir / "text.pj1");
    // A good open comes first, so each failed open has a picture to leave in place.
    ASSERT_EQ(document.Open(dir / "good.jpg"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const int code = document.Open(c.file);
        EXPECT_EQ(lumecast::OpenFailureOf(code), c.reason) << "kit code " << code;
        EXPECT_EQ(document.Opened().name, "good.jpg");  // the picture shown stays
    }
}

}  // namespace
