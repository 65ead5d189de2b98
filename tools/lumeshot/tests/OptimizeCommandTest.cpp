/*
 * Runs lumeshot's optimize and info subcommands on pictures made on the fly with libvips or the
 * Picture class, or taken from a test corpus. It checks stdout, stderr, exit codes and the files
 * written. The LumeshotImaging fixture gives each test its own TempDir and points TMPDIR at it, so
 * any trial files the tool leaves behind would show up in that folder. optimize reports
 * "WIDTHxHEIGHT BYTES STEPS" or the same fields as JSON, and tests read the written files back
 * with ReadFileInfo or compare pixels with libvips. Further cases cover unsendable sizes,
 * unreadable inputs, a full filesystem, usage errors and which libvips modules a run loads.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <vips/vips8>

#include "ToolRunner.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/FileInfo.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/VipsModules.h"
#include "testsupport/Corpus.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SmallFilesystem.h"
#include "testsupport/TempDir.h"

namespace {

using namespace lumeimaging;
using lumeshot::test::CorpusPicture;
using lumeshot::test::kNoCorpus;
using lumeshot::test::ReadFileText;
using lumeshot::test::ScopedEnvironment;
using lumeshot::test::TempDir;

// Each test keeps its trial files in its own folder.
class LumeshotImaging : public ::testing::Test {
protected:
    // Declared before m_tmpdir, so the folder exists before TMPDIR is pointed at it. Members are
    // destroyed in reverse order, so TMPDIR is restored before the folder is removed.
    TempDir m_dir;
    ScopedEnvironment m_tmpdir{"TMPDIR", m_dir.Path().string()};

    // Writes a 24-bit JPEG filled with one colour into the test folder and returns its path. A
    // flat fill gives a picture with no detail.
    std::filesystem::path FlatJpeg(const char* name, int width, int height) {
        Picture picture;
        picture.CreatePicture(float(width), float(height), 24);
        picture.FillPicture({30, 120, 220});
        picture.SaveFile(m_dir / name, kFormatJpegSave, 24, 12);
        return m_dir / name;
    }
};

TEST_F(LumeshotImaging, OptimizeFitsALargePictureIntoPj1InOneStep) {
    // 1600 x 1200 has the same 4:3 shape as the 1400 x 1050 PJ1 frame. Scaling by 0.875 gives
    // exactly 1400 x 1050, which the summary must show.
    const auto in = FlatJpeg("hall.jpg", 1600, 1200);
    const ToolResult result = RunLumeshot({"optimize", in.string(), "--pj1", "-o", (m_dir / "hall.pj1").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The byte count in the summary must equal the size of the file actually written.
    const long long bytes = std::filesystem::file_size(m_dir / "hall.pj1");
    EXPECT_EQ(result.out, "1400x1050 " + std::to_string(bytes) + " 1\n");
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(m_dir / "hall.pj1", info), 0);
    // A .pj1 result is read back as GIF; the piped test below also sees the GIF89a signature.
    EXPECT_EQ(info.format, kFormatGif);
    // The trial files had a private folder, which is gone again.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        // TMPDIR points at m_dir, so a trial folder the tool failed to remove would appear here.
        EXPECT_EQ(entry.path().filename().string().find("lumeshot-optimize-"), std::string::npos) << entry.path();
    }

    const ToolResult json =
        RunLumeshot({"optimize", in.string(), "--pj1", "-o", (m_dir / "again.pj1").string(), "--json"});
    // The JSON form reports the same numbers as the text form and adds the sendable flag.
    EXPECT_EQ(json.out, "{\"width\": 1400, \"height\": 1050, \"bytes\": " + std::to_string(bytes) +
                            ", \"steps\": 1, \"sendable\": true}\n");
}

TEST_F(LumeshotImaging, OptimizeWritesToStandardOutputForADash) {
    // The sample picture of the README's examples, with a photo's detail.
    const ToolResult file =
        RunLumeshot({"optimize", LUMESHOT_SAMPLE_PICTURE, "--pj1", "-o", (m_dir / "a.pj1").string()});
    // With "-o -" the picture's bytes go to stdout. The comparison with a.pj1 shows the output is
    // the same as when written to a file.
    const ToolResult piped = RunLumeshot({"optimize", LUMESHOT_SAMPLE_PICTURE, "--pj1", "-o", "-"});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadFileText(m_dir / "a.pj1"));  // the file's bytes, and nothing else
    EXPECT_EQ(piped.out.rfind("GIF89a", 0), 0u);
    // The text the file run printed on stdout must appear in the piped run's stderr.
    EXPECT_NE(piped.err.find(file.out), std::string::npos);  // the summary line went to stderr
}

TEST_F(LumeshotImaging, OptimizeTurnsAnOrientationSixPhotoUprightIntoASendableJpeg) {
    const auto photo = CorpusPicture("photo-large-dragonfly-orient6.jpg");
    // The corpus is optional; without it the test is skipped with the kNoCorpus message.
    if (photo.empty()) GTEST_SKIP() << kNoCorpus;
    const auto out = m_dir / "dragonfly.jpg";
    const ToolResult result = RunLumeshot({"optimize", photo.string(), "--jpeg", "-o", out.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    int width = 0, height = 0, steps = 0;
    long long bytes = 0;
    // All four summary fields must parse, or the test stops and shows the output.
    ASSERT_EQ(std::sscanf(result.out.c_str(), "%dx%d %lld %d", &width, &height, &bytes, &steps), 4) << result.out;
    EXPECT_GT(width, height);  // stored 3168 x 4224, shown lying
    EXPECT_GE(steps, 1);
    FileInfo info;
    ASSERT_EQ(ReadFileInfo(out, info), 0);
    EXPECT_EQ(info.format, kFormatJpeg);
    EXPECT_EQ(info.compression, "baseline");
    EXPECT_EQ(info.orientation, 1);  // turned pixels, so no orientation tag may remain
    EXPECT_EQ(info.width, width);
    EXPECT_LT(std::filesystem::file_size(out), 256000u);

    // Turned clockwise, as libvips shows the photo, not the other way round.
    const vips::VImage ours = vips::VImage::new_from_file(out.c_str()).cast(VIPS_FORMAT_INT);
    const vips::VImage expected =
        vips::VImage::thumbnail(photo.c_str(), width,
                                vips::VImage::option()->set("height", height)->set("size", VIPS_SIZE_FORCE))
            .cast(VIPS_FORMAT_INT);
    // A mean difference under 12 means the pixels match the reference.
    EXPECT_LT((ours - expected).abs().avg(), 12.0);
    // The result turned a further 180 degrees must differ by more than 24, which separates a
    // clockwise turn from an anticlockwise one.
    EXPECT_GT((ours.rot180() - expected).abs().avg(), 24.0);
}

// Worked examples of the expected sizes. 40000 x 32 scaled into 10000 x 10000 by 0.25 gives 10000
// x 8. 66000 x 100 into 1400 x 1050 gives 1400 x 2.12, reported as 2, and into 10000 x 10000 gives
// 10000 x 15.15, reported as 15. The 3 x 3 input stays 3 x 3 because it is not enlarged.
TEST_F(LumeshotImaging, OptimizeExitsOneWhenTheResultIsNotSendable) {
    // None of these has a sendable size in its own proportions; stderr says why.
    const struct {
        const char* name;
        int width, height;
        const char* kind;
        bool written;  // a trial worked, so the unsendable result is kept
        const char* says;
    } cases[] = {
        {"tiny.png", 3, 3, "--pj1", true,
         "as PJ1: its 3 x 3 pixels fit into 1400 x 1050 only as 3 x 3, and a PJ1 "
         "picture needs at least 4 x 3\n"},
        {"wide.png", 40000, 32, "--jpeg", true,
         "as JPEG: its 40000 x 32 pixels fit into 10000 x 10000 only as "
         "10000 x 8, and a JPEG picture needs at least 16 x 16\n"},
        {"strip.png", 66000, 100, "--pj1", false,
         "as PJ1: its 66000 x 100 pixels fit into 1400 x 1050 only as "
         "1400 x 2, and a PJ1 picture needs at least 4 x 3\n"},
        {"strip.png", 66000, 100, "--jpeg", false,
         "as JPEG: its 66000 x 100 pixels fit into 10000 x 10000 only as "
         "10000 x 15, and a JPEG picture needs at least 16 x 16\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.kind);
        const auto in = m_dir / c.name;
        // Writes an all-black picture whose file kind libvips takes from the .png extension.
        vips::VImage::black(c.width, c.height).write_to_file(in.c_str());
        const auto out = m_dir / (std::string(c.name) + c.kind);
        const ToolResult result = RunLumeshot({"optimize", in.string(), c.kind, "-o", out.string()});
        EXPECT_EQ(result.exitCode, 1);
        // The whole of stderr must be this single line, including its line end.
        EXPECT_EQ(result.err, "lumeshot optimize: " + in.string() + " cannot be made sendable " + c.says);
        EXPECT_EQ(std::filesystem::exists(out), c.written);
        if (c.written) {
            // When a file was kept, the summary starts with the input's own width and height.
            EXPECT_EQ(result.out.rfind(std::to_string(c.width) + "x" + std::to_string(c.height) + " ", 0), 0u)
                << result.out;
        }
    }
}

TEST_F(LumeshotImaging, UnreadableInputWritesNothing) {
    const std::string whole = lumeshot::test::ReadFileText(FlatJpeg("whole.jpg", 200, 100));
    std::string overwritten = whole;
    // Overwrites the middle third with bytes from a fixed formula, so the JPEG header stays whole
    // and every run makes the same damaged file.
    for (std::size_t i = whole.size() / 3; i < whole.size() * 2 / 3; ++i) overwritten[i] = char(i * 7919 >> 3);
    // A small file that would decode to 600 megapixels.
    vips::VImage::black(30000, 20000)
        .pngsave((m_dir / "huge.png").c_str(), vips::VImage::option()->set("bitdepth", 1)->set("compression", 1));
    const struct {
        std::filesystem::path in;
        bool headerReadable;  // info reads only the header, so a cut-off file may still pass
        const char* reason;
    } cases[] = {
        {m_dir / "missing.jpg", false, "does not exist"},
        {m_dir.Write("notes.jpg", "meeting notes, not a picture\n"), false, "not a picture"},
        {m_dir.Write("truncated.jpg", whole.substr(0, whole.size() / 2)), true, "truncated or damaged"},
        {m_dir.Write("overwritten.jpg", overwritten), true, "truncated or damaged"},
        {m_dir / "huge.png", true, "larger than 200 megapixels"},
    };
    // Each input must give exit 2, empty stdout and a single stderr line naming both the file and
    // the reason. No output file may be created.
    for (const auto& [in, headerReadable, reason] : cases) {
        SCOPED_TRACE(in.filename());
        const auto out = m_dir / "out.pj1";
        const ToolResult result = RunLumeshot({"optimize", in.string(), "--pj1", "-o", out.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("cannot read " + in.string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out));

        // Only inputs whose header cannot be read make info fail as well; the others would pass
        // info.
        if (!headerReadable) {
            EXPECT_EQ(RunLumeshot({"info", in.string()}).exitCode, 2);
        }
    }
}

// The result replaces an earlier file only once it is whole.
TEST_F(LumeshotImaging, OptimizeOnAFullDiskKeepsTheEarlierFile) {
    // Noise: the result needs more room than the earlier file frees.
    const auto in = m_dir / "noise.png";
    // Three independent noise bands are joined into one three-band picture. This gives the JPEG
    // little to compress, so the result needs more room than the earlier file frees.
    vips::VImage::gaussnoise(800, 600, vips::VImage::option()->set("sigma", 60.0))
        .cast(VIPS_FORMAT_UCHAR)
        .bandjoin({vips::VImage::gaussnoise(800, 600).cast(VIPS_FORMAT_UCHAR),
                   vips::VImage::gaussnoise(800, 600).cast(VIPS_FORMAT_UCHAR)})
        .pngsave(in.c_str());
    std::filesystem::create_directory(m_dir / "full");
    // Mounts a 64 KiB filesystem on the "full" folder. When it cannot be mounted, the test is
    // skipped with the fixture's reason.
    const lumeshot::test::SmallFilesystem disk(m_dir / "full", 64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Error();
    const std::string earlier(10000, 'e');
    const auto out = m_dir.Write("full/hall.jpg", earlier);
    // The filesystem is filled after the earlier 10000-byte file is in place, so no free room
    // remains for a new result.
    disk.Fill();

    const ToolResult result = RunLumeshot({"optimize", in.string(), "--jpeg", "-o", out.string()});
    EXPECT_EQ(result.exitCode, 1);
    // The earlier file's content must be unchanged after the failed write.
    EXPECT_TRUE(lumeshot::test::ReadFileText(out) == earlier);
    EXPECT_NE(result.err.find("cannot write " + out.string()), std::string::npos) << result.err;
    // The message must contain the system's text for ENOSPC.
    EXPECT_NE(result.err.find(std::strerror(ENOSPC)), std::string::npos) << result.err;
    // Nothing but the earlier file and the filler.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "full"), {}), 2);
}

// The tests call FlatJpeg, so the input file exists and each failure comes from the arguments
// alone.
TEST_F(LumeshotImaging, UsageErrors) {
    const std::string in = FlatJpeg("a.jpg", 20, 20).string();
    // The cases, in order: no kind flag, two kind flags, no -o, no input, info with no operand,
    // and info with two operands.
    const std::vector<std::vector<std::string>> bad = {
        {"optimize", in, "-o", "x.pj1"},
        {"optimize", in, "--pj1", "--jpeg", "-o", "x.pj1"},
        {"optimize", in, "--pj1"},
        {"optimize", "--pj1", "-o", "x.pj1"},
        {"info"},
        {"info", in, in},
    };
    for (const auto& arguments : bad) {
        const ToolResult result = RunLumeshot(arguments);
        // The message names the case only by its argument count, since several cases share their
        // last argument.
        EXPECT_EQ(result.exitCode, 2) << arguments.size();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // Both subcommands print a usage text on stdout for --help.
    for (const char* command : {"optimize", "info"}) {
        EXPECT_NE(RunLumeshot({command, "--help"}).out.find("usage: lumeshot"), std::string::npos);
    }
}

TEST_F(LumeshotImaging, InfoPrintsTheStoredHeader) {
    const auto photo = CorpusPicture("photo-large-dragonfly-orient6.jpg");
    if (photo.empty()) GTEST_SKIP() << kNoCorpus;
    const ToolResult text = RunLumeshot({"info", photo.string()});
    EXPECT_EQ(text.exitCode, 0);
    // info reports the header as stored. Width and height are not swapped, and orientation 6 is
    // printed rather than applied.
    EXPECT_EQ(text.out, "format 10 (JPEG)\nbits 24\ncompression progressive\nwidth 3168\nheight 4224\norientation 6\n");
    const ToolResult json = RunLumeshot({"info", photo.string(), "--json"});
    EXPECT_EQ(json.out,
              "{\"format\": 10, \"kind\": \"JPEG\", \"bits\": 24, \"compression\": \"progressive\", \"width\": 3168, "
              "\"height\": 4224, \"orientation\": 6}\n");

    const auto screenshot = CorpusPicture("graphic-screenshot-webmin.png");
    // A PNG is reported with format 3 and marked as not a projector format.
    EXPECT_EQ(RunLumeshot({"info", screenshot.string()}).out.rfind("format 3 (PNG, not a projector format)\n", 0), 0u);
}

// libvips' modules cost as much start-up time as libvips itself, so a
// picture subcommand loads them only for a kind no built-in loader reads; the
// dynamic loader's own log (LD_DEBUG) tells which libraries a run mapped.
TEST_F(LumeshotImaging, PictureCommandsLoadTheLibvipsModulesOnlyForKindsThatNeedThem) {
    // Loads the modules into this test process only, so it can write the BMP and HEIF files. Each
    // tool run is a separate process and decides for itself what to load.
    LoadVipsModules();  // the modules write the test's BMP and HEIF files
    const vips::VImage flat =
        vips::VImage::black(64, 48, vips::VImage::option()->set("bands", 3)).new_from_image({200, 30, 90});
    flat.pngsave((m_dir / "flat.png").c_str());
    Picture bmp;
    ASSERT_EQ(bmp.LoadFile(m_dir / "flat.png"), kKitOk);
    // The BMP is written by Picture from the PNG, at 8 bits.
    ASSERT_EQ(bmp.SaveFile(m_dir / "flat.bmp", kFormatBmp, 8, 0), kKitOk);
    struct ModuleCase {
        const char* file;
        const char* module;  // the module the run maps, nullptr for none
    };
    std::vector<ModuleCase> cases = {{"flat.png", nullptr}, {"flat.bmp", "vips-magick"}};
    // The HEIF case is added only when this libvips has a heifsave operation.
    if (vips_type_find("VipsOperation", "heifsave") != 0) {
        flat.heifsave((m_dir / "flat.heic").c_str());
        cases.push_back({"flat.heic", "vips-heif"});
    }
    // LD_DEBUG=files makes the dynamic loader of each child run log the libraries it opens to
    // stderr. It is set only after the test files exist.
    const ScopedEnvironment loaderLog("LD_DEBUG", "files");
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto in = m_dir / c.file;
        const ToolResult info = RunLumeshot({"info", in.string()});
        EXPECT_EQ(info.exitCode, 0);
        EXPECT_NE(info.out.find("width 64\nheight 48\n"), std::string::npos) << info.out;
        const ToolResult optimized =
            RunLumeshot({"optimize", in.string(), "--jpeg", "-o", (m_dir / "out.jpg").string()});
        EXPECT_EQ(optimized.exitCode, 0);
        // A 64 x 48 picture is already sendable, so the summary reports zero steps.
        EXPECT_EQ(optimized.out, "64x48 " + std::to_string(std::filesystem::file_size(m_dir / "out.jpg")) + " 0\n");
        for (const ToolResult& run : {info, optimized}) {
            // The PNG run must not map any path containing vips-modules, while the other kinds
            // must map their named module.
            if (c.module == nullptr) {
                EXPECT_EQ(run.err.find("vips-modules"), std::string::npos);
            } else {
                EXPECT_NE(run.err.find(c.module), std::string::npos);
            }
        }
    }
}

}  // namespace
