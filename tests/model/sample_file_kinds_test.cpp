// What the reader makes of files that are no sample database: a path that names no
// regular file is refused at once when only regular files are asked for, and a file
// that looks binary is read by the usual rules but told as such.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#endif
#include <unistd.h>

#include "model/samples.h"

namespace {

namespace fs = std::filesystem;
using Kind = samples::NotRegularFile::Kind;

class SampleFileKinds : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("sample_kinds_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        samples::SampleCount = samples::TrainCount = samples::UsedCount = 3;
        samples::CurrentSample = 2;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    samples::ReadOutcome Read(const std::string& bytes)
    {
        const std::string path = Path("file.dcd");
        std::ofstream(path, std::ios::binary) << bytes;
        return samples::ReadSampleFile(path, {}, nullptr, samples::Accept::RegularFileOnly);
    }

    fs::path dir_;
};

// Windows has no pipes, devices or sockets under a file name.
#ifndef _WIN32

// A reader that blocked on the FIFO would wait for a writer for ever: the read runs
// aside, and a writer is let in after the time allowed, so the test ends either way.
TEST_F(SampleFileKinds, APipeADeviceAndASocketAreRefusedAtOnceAndChangeNothing)
{
    const std::string fifo = Path("pipe.dcd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = Path("socket.dcd");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path;
        Kind kind;
    } cases[] = {{fifo, Kind::Fifo}, {"/dev/null", Kind::CharacterDevice}, {socketPath, Kind::Socket}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool opened = false;
        auto read = std::async(std::launch::async, [&] {
            try {
                samples::ReadSampleFile(c.path, [&] { opened = true; }, nullptr, samples::Accept::RegularFileOnly);
            } catch (const samples::NotRegularFile& error) {
                EXPECT_EQ(error.FileKind(), c.kind);
                EXPECT_EQ(error.Path(), c.path);
                return true;
            }
            return false;
        });
        if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            ADD_FAILURE() << "the reader waits on the file";
            ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_TRUE(read.get()) << "not refused";
        EXPECT_FALSE(opened);
        EXPECT_EQ(samples::SampleCount, 3);
        EXPECT_EQ(samples::CurrentSample, 2);
    }
    ::close(listener);
}

// The tools still read whatever can be opened: a pipe's contents are read as a file's.
TEST_F(SampleFileKinds, AnyFileStillReadsAPipe)
{
    const std::string fifo = Path("pipe.dcd");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto writer = std::async(std::launch::async, [&] {
        std::ofstream(fifo, std::ios::binary) << "1\n......\n......\n......\n......\n......\n......\n......\n";
    });
    samples::ReadSampleFile(fifo);
    writer.get();
    EXPECT_EQ(samples::SampleCount, 1);
}

#endif

struct BinaryCase {
    const char* name;
    std::string bytes;
    int samples;
    bool binary;
};

TEST_F(SampleFileKinds, AFileWithNulBytesOrMostlyStrangeCharactersLooksBinary)
{
    const std::string good = "1\r\n..##..\r\n#...#.\r\n#...#.\r\n..##..\r\n......\r\n######\r\n......\r\n";
    std::string nul = good;
    nul[5] = '\0';  // one cell of a well-formed sample
    std::string elf("\x7f" "ELF\x02\x01\x01", 7);
    elf += std::string(200, '\0');
    const std::string letters(86, 'x');  // two samples of nothing but unknown characters
    std::string halfStrange = good;      // 21 of 43 characters unknown: not most
    for (std::size_t i = 0, changed = 0; changed < 21; ++i) {
        if (halfStrange[i] == '.') {
            halfStrange[i] = '?';
            ++changed;
        }
    }
    std::string mostlyStrange = halfStrange;  // 22 of 43
    mostlyStrange[mostlyStrange.find('.')] = '?';
    const BinaryCase cases[] = {
        {"well formed", good, 1, false},
        {"one NUL byte", nul, 1, true},
        {"program file", elf, 5, true},
        {"letters", letters, 2, true},
        {"half strange", halfStrange, 1, false},
        {"mostly strange", mostlyStrange, 1, true},
        {"empty", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const samples::ReadOutcome outcome = Read(c.bytes);
        EXPECT_EQ(samples::SampleCount, c.samples);
        EXPECT_EQ(outcome.LooksBinary(), c.binary);
    }
}

// A sample cut off by the end of the data is no sign of a binary file: the cells that
// were never there are not counted as unknown characters.
TEST_F(SampleFileKinds, CellsCutOffByTheEndCountForNothing)
{
    const samples::ReadOutcome outcome = Read("7\n#.");
    EXPECT_EQ(outcome.Characters, 3u);
    EXPECT_EQ(outcome.Unrecognised, 0u);
    EXPECT_FALSE(outcome.LooksBinary());
}

// A Ctrl+Z ends the data as it always did; the reader tells whether bytes were left
// after it, also where the Ctrl+Z ends the first buffer of 64 KiB.
TEST_F(SampleFileKinds, BytesAfterACtrlZAreToldAsUnread)
{
    const std::string sample = "1\n" + std::string(42, '.') + "\n";
    std::string atBufferEnd;  // whole samples, then one more cut by the end of the buffer
    while (atBufferEnd.size() < 65535) {
        atBufferEnd += sample;
    }
    atBufferEnd.resize(65535);
    const struct {
        const char* name;
        std::string bytes;
        bool unread;
    } cases[] = {
        {"no Ctrl+Z", sample, false},
        {"a Ctrl+Z last", sample + "\x1a", false},
        {"samples after it", sample + "\x1a" + sample, true},
        {"one byte after it", sample + "\x1a\n", true},
        {"a Ctrl+Z ending the first buffer", atBufferEnd + "\x1a" + sample, true},
        {"a Ctrl+Z ending the first buffer and the file", atBufferEnd + "\x1a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes).UnreadAfterEndMark, c.unread);
    }
}

}  // namespace
