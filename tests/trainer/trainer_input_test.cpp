// What the trainer reads and is given: files that are no sample database are refused
// as the window warns of them, standard input included, however endless; a Ctrl+Z ends
// the samples, and the bytes after it are told as unread; every network that --save
// writes loads back, subnormal weights and parameters too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trainer_folder.h"
#include "program_process.h"

namespace trainer_test {
namespace {

using namespace program_test;

class TrainerInput : public FolderTest {};

TEST_F(TrainerInput, AFileThatIsNoSampleDatabaseIsRefused)
{
    ASSERT_EQ(RunTrainer({kShipped, "--steps", "10", "--save", Path("a.net")}).Status, 0);
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {Path("a.net"), " is not a sample database: most of its characters do not belong in one"},
        {File("nul.dcd", std::string(5000, '\0')), " is not a sample database: it holds NUL bytes"},
        {File("picture.png", png), " is not a sample database: most of its characters do not belong in one"},
    };
    for (const auto& c : cases) {
        for (const char* steps : {"10", "0"}) {
            SCOPED_TRACE(c.path + " --steps " + steps);
            const Result r = RunTrainer({c.path, "--steps", steps});
            EXPECT_EQ(r.Status, 2);
            EXPECT_EQ(r.Err.rfind("szamjegy-trainer: " + c.path + c.says, 0), 0u) << r.Err;
            EXPECT_EQ(r.Out, "");
        }
    }
    // A name with a control byte is told with the byte escaped, as in every other message.
    const std::string escaped = File("nul\x1b.dcd", std::string(100, '\0'));
    const Result named = RunTrainer({escaped, "--steps", "10"});
    EXPECT_EQ(named.Err.rfind("szamjegy-trainer: " + Path("nul\\x1b.dcd") + " is not a sample database", 0), 0u)
        << named.Err;
    // Standard input that never ends: read up to the store's 10000 samples, then refused.
    ProgramProcess endless(Spawn{{"-c", "\"$0\" - --steps 10 < /dev/zero", SZ_TRAINER}, {}, StandardOutput::Pipe,
                                 std::nullopt},
                           "/bin/sh");
    EXPECT_EQ(endless.Wait(), 2);
    EXPECT_EQ(endless.err.rfind("szamjegy-trainer: standard input is not a sample database: it holds NUL bytes", 0), 0u)
        << endless.err;
}

// A Ctrl+Z ends the samples, as in the window: the bytes after it are unread, and said to be.
TEST_F(TrainerInput, BytesAfterACtrlZAreUnread)
{
    const std::string shipped = ReadFile(kShipped);
    const std::string cut = File("cut.dcd", shipped.substr(0, 59 * 100) + "\x1a" + shipped.substr(59 * 100));
    for (const bool json : {false, true}) {
        std::vector<std::string> args{cut, "--steps", "10"};
        if (json) {
            args.push_back("--json");
        }
        const Result r = RunTrainer(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + cut +
                             ": its samples end at a Ctrl+Z (byte 26), as in the window; the bytes after it are not "
                             "read\n");
        EXPECT_TRUE(Contains(r.Out, json ? "\"samples\": 100, \"training\": 50, \"test\": 50, \"unread_beyond\": "
                                           "10000, \"unread\": true,"
                                         : "samples: 100\ntraining: 50\ntest: 50\nunread beyond 10000: yes\n"))
            << r.Out.substr(0, 300);
    }
    const Result whole = RunTrainer({File("whole.dcd", shipped + "\x1a"), "--steps", "10"});
    EXPECT_EQ(whole.Err, "");
    EXPECT_TRUE(Contains(whole.Out, "unread beyond 10000: no\n"));
}

// Seed 9 with a learning constant of 1e-4931 makes a weight subnormal; 1e-4940 is itself
// one. Both networks are saved, load back and are written again bit for bit.
TEST_F(TrainerInput, SubnormalWeightsAndParametersLoadBack)
{
    for (const char* rate : {"1e-4931", "1e-4940"}) {
        SCOPED_TRACE(rate);
        const std::string saved = Path(std::string(rate) + ".net");
        const Result trained = RunTrainer({kShipped, "--seed", "9", "--rate", rate, "--steps", "2000", "--save", saved});
        ASSERT_EQ(trained.Status, 0) << trained.Err;
        EXPECT_TRUE(Contains(ReadFile(saved), "p-16385 ")) << "no subnormal number";
        const Result loaded = RunTrainer({kShipped, "--load", saved, "--rate", rate, "--steps", "0", "--save",
                                          Path("again.net"), "--force"});
        EXPECT_EQ(loaded.Status, 0) << loaded.Err;
        EXPECT_EQ(loaded.Err, "");
        EXPECT_EQ(ReadFile(Path("again.net")), ReadFile(saved));
    }
}

}  // namespace
}  // namespace trainer_test
