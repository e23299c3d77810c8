// Where an output is written and when two names lead to one file: through symbolic
// links, dangling ones too, and in folders that cannot be looked into; names shown in
// messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "tool_files.h"
#include "tools/common/output_place.h"
#include "tools/common/visible_text.h"
#include "tools/common/whole_file.h"

namespace {

namespace fs = std::filesystem;
using tooltest::FilesIn;
using tooltest::ReadAll;
using tooltest::TempFolder;

TEST(OutputPlace, TwoNamesOfOneFileThroughLinksDanglingOrNot)
{
    const TempFolder folder;
    folder.Write("sub/x.txt", "x");
    fs::create_symlink("sub/x.txt", folder / "to-x");              // to an existing file
    fs::create_symlink("missing.txt", folder / "sub/to-missing");  // dangling, relative to its own folder
    fs::create_symlink(folder / "sub/to-missing", folder / "chain");
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {folder / "to-x", folder / "sub/x.txt", true},
        {folder / "to-x", folder / "sub/../sub/./x.txt", true},
        {folder / "sub/to-missing", folder / "sub/missing.txt", true},
        {folder / "chain", folder / "sub/missing.txt", true},
        {folder / "chain", folder / "sub/../sub/missing.txt", true},
        {folder / "chain", folder / "missing.txt", false},
        {folder / "to-x", folder / "sub/to-missing", false},
        {folder / "loop-a", folder / "loop-a", true},
        {folder / "loop-a", folder / "loop-b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(common::SameFile(c.b, c.a), c.same) << c.b << " " << c.a;
    }
    EXPECT_EQ(common::PlaceOf(folder / "chain").Path, folder / "sub/missing.txt");
    EXPECT_EQ(common::PlaceOf(folder / "loop-a").Error, ELOOP);
}

// Names in folders that cannot be searched, or too long for the system, cannot be
// looked at: two different ones are not one file for that.
TEST(OutputPlace, DifferentNamesThatCannotBeLookedAtAreDifferent)
{
    const TempFolder folder;
    fs::create_directories(folder / "closed");
    folder.Write("a file", "");
    const std::string longName = folder / (std::string(300, 'a') + "/" + std::string(4100, 'b'));
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {folder / "closed/one.txt", folder / "closed/two.txt", false},
        {folder / "closed/one.txt", folder / "closed/./one.txt", true},
        {folder / "a file/one.txt", folder / "a file/two.txt", false},
        {longName + "1", longName + "2", false},
        {longName, longName, true},
    };
    ::chmod((folder / "closed").c_str(), 0);
    for (const auto& c : cases) {
        EXPECT_EQ(common::SameFile(c.a, c.b), c.same) << c.a.substr(0, 80) << " " << c.b.substr(0, 80);
    }
    ::chmod((folder / "closed").c_str(), 0700);
}

TEST(OutputPlace, SystemNamesAreThoseUnderDevAndProc)
{
    EXPECT_TRUE(common::PlaceOf("/dev/stdout").System);
    EXPECT_EQ(common::PlaceOf("/dev/stdout").Path, "/dev/stdout");  // not followed to the file behind it
    EXPECT_TRUE(common::PlaceOf("/proc/self/fd/1").System);
    EXPECT_TRUE(common::PlaceOf("/dev/null").System);
    const TempFolder folder;
    fs::create_symlink("/dev/stdout", folder / "out");
    EXPECT_TRUE(common::PlaceOf(folder / "out").System);
    EXPECT_FALSE(common::PlaceOf(folder / "plain").System);
}

// A link is written through: the file it leads to gets the bytes, the link stays,
// and the temporary file is made where the file is.
TEST(WholeFileThroughLinks, TheFileALinkLeadsToIsWrittenAndTheLinkStays)
{
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "to an existing file" : "dangling");
        const TempFolder folder;
        if (existing) {
            folder.Write("target/out.txt", "old");
        } else {
            fs::create_directories(folder / "target");
        }
        fs::create_directories(folder / "links");
        fs::create_symlink("../target/out.txt", folder / "links/out.txt");
        common::WriteWhole(folder / "links/out.txt", "new");
        EXPECT_TRUE(fs::is_symlink(folder / "links/out.txt"));
        EXPECT_EQ(ReadAll(folder / "target/out.txt"), "new");
        EXPECT_EQ(FilesIn(folder / "target"), std::vector<std::string>{"out.txt"});
        EXPECT_EQ(FilesIn(folder / "links"), std::vector<std::string>{"out.txt"});
    }
}

// /proc/self/fd/N leads to the open file itself (as /dev/stdout to standard output):
// written directly, the file that was open is the file written, not one renamed over it.
TEST(WholeFileThroughLinks, ASystemNameIsWrittenDirectly)
{
    const TempFolder folder;
    const std::string path = folder.Write("stdout.txt", "old old old");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat before{}, after{};
    ::fstat(fd, &before);
    for (const bool devicesDirectly : {false, true}) {
        EXPECT_NO_THROW(
            common::WriteWhole("/proc/self/fd/" + std::to_string(fd), "new", {.DevicesDirectly = devicesDirectly}));
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(ReadAll(path), "new");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"stdout.txt"});
    }
    ::close(fd);
}

// A FIFO that no one reads is waited for, with the caller asked whether to go on,
// until a reader comes or the wait is given up.
TEST(OpenForWriting, AFifoWithoutAReaderIsWaitedForAsTheCallerSays)
{
    const TempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int asked = 0;
    EXPECT_EQ(common::OpenForWriting(fifo, [&] { return ++asked < 3; }), -1);
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(asked, 3);

    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char byte = 0;
        EXPECT_EQ(::read(fd, &byte, 1), 1);
        ::close(fd);
    });
    const int fd = common::OpenForWriting(fifo, [] { return true; });
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    reader.join();
}

TEST(VisibleText, ControlBytesAndBrokenUtf8AsHex)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain ascii.dcd", "plain ascii.dcd"},
        {"minták/ő ű.dcd", "minták/ő ű.dcd"},
        {"a\nb\tc\x1b[2J\x7f", "a\\x0ab\\x09c\\x1b[2J\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},                      // cut short
        {"\xc3(", "\\xc3("},                    // a second byte that is none
        {"\xc0\xaf", "\\xc0\\xaf"},             // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},    // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\xc2\x9b", "\\xc2\\x9b"},             // a C1 control (CSI)
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::Visible(c.text), c.shown);
        EXPECT_EQ(common::Visible(c.shown), c.shown);
    }
}

}  // namespace
