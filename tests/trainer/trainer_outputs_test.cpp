// The trainer's outputs where their names are not plain files: symbolic links (to
// another output, into the pictures' folder, dangling), FIFOs that no one reads,
// names that cannot be looked at, a saved network's name taken during the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "trainer_folder.h"
#include "program_process.h"

namespace trainer_test {
namespace {

using namespace program_test;

namespace fs = std::filesystem;

class TrainerOutputs : public FolderTest {
protected:
    std::vector<std::string> Files(const std::string& under = {}) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Folder() / under)) {
            names.push_back(fs::relative(entry.path(), Folder() / under).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Args(std::vector<std::string> more)
    {
        std::vector<std::string> args{kShipped, "--steps", "200", "--seed", "7"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// "No two outputs may name one file" holds through links, dangling ones too: a link to
// another output, a link into the pictures' folder, a picture's name that is a link to
// an input or an output. Refused before the run; nothing is written.
TEST_F(TrainerOutputs, OutputsThatMeetThroughALinkAreRefused)
{
    File("x.txt", "x\n");
    fs::create_directories(Path("pictures"));
    fs::create_symlink("x.txt", Path("to-x"));
    fs::create_symlink("y.txt", Path("to-y"));  // dangling
    fs::create_symlink("pictures/graph.png", Path("to-graph"));
    const std::string samples = File("s.dcd", ReadFile(kShipped));
    const struct {
        std::vector<std::string> args;
        std::string link;    // made in pictures/, to this
        std::string says;
    } cases[] = {
        {{"--log", Path("to-x"), "--dump", Path("x.txt")}, "",
         "--dump " + Path("x.txt") + " and --log " + Path("to-x") + " name one file; give each its own"},
        {{"--log", Path("to-y"), "--dump", Path("y.txt")}, "",
         "--dump " + Path("y.txt") + " and --log " + Path("to-y") + " name one file; give each its own"},
        {{"--save", Path("to-y"), "--dump", Path("./y.txt")}, "",
         "--dump " + Path("./y.txt") + " and --save " + Path("to-y") + " name one file; give each its own"},
        {{"--dump", Path("to-graph"), "--images", Path("pictures")}, "",
         "--dump " + Path("to-graph") + " is among the pictures that --images writes into " + Path("pictures") +
             "; give it another name"},
        {{"--dump", Path("d.txt"), "--images", Path("pictures")}, "../d.txt",
         "the picture " + Path("pictures") + "/network.png is a link to --dump " + Path("d.txt") +
             ", which it would replace; remove the link or give --images another folder"},
        {{"--images", Path("pictures")}, "../s.dcd",
         "the picture " + Path("pictures") + "/network.png is a link to the sample file " + samples +
             ", which it would replace; remove the link or give --images another folder"},
        {{"--images", Path("pictures")}, "graph.png",
         "the pictures " + Path("pictures") + "/network.png and " + Path("pictures") +
             "/graph.png name one file (a link); remove the link or give --images another folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        if (!c.link.empty()) {
            fs::create_symlink(c.link, Path("pictures/network.png"));
        }
        const std::vector<std::string> before = Files();
        std::vector<std::string> args{samples, "--steps", "10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunTrainer(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "\n");
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(Files(), before);
        fs::remove(Path("pictures/network.png"));
    }
    EXPECT_EQ(ReadFile(Path("x.txt")), "x\n");
    EXPECT_EQ(ReadFile(samples), ReadFile(kShipped));
}

// A link as an output's name is written through to where it leads, which gets the
// same bytes as when named itself; the link stays a link.
TEST_F(TrainerOutputs, AnOutputThatIsALinkIsWrittenWhereItLeads)
{
    ASSERT_EQ(RunTrainer(Args({"--dump", Path("plain.dump"), "--save", Path("plain.net"), "--log", Path("plain.csv"),
                               "--images", Path("plain")}))
                  .Status,
              0);
    fs::create_directories(Path("elsewhere"));
    fs::create_directories(Path("pictures"));
    File("elsewhere/old.dump", "an older dump\n");
    fs::create_symlink("elsewhere/old.dump", Path("dump-link"));   // to an existing file
    fs::create_symlink("elsewhere/new.net", Path("save-link"));    // dangling
    fs::create_symlink("../elsewhere/log.csv", Path("pictures/log-link"));
    fs::create_symlink("../elsewhere/bars-all.png", Path("pictures/bars-all.png"));
    const Result r = RunTrainer(Args({"--dump", Path("dump-link"), "--save", Path("save-link"), "--log",
                                      Path("pictures/log-link"), "--images", Path("pictures")}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* link : {"dump-link", "save-link", "pictures/log-link", "pictures/bars-all.png"}) {
        EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
    }
    EXPECT_EQ(ReadFile(Path("elsewhere/old.dump")), ReadFile(Path("plain.dump")));
    EXPECT_EQ(ReadFile(Path("elsewhere/new.net")), ReadFile(Path("plain.net")));
    EXPECT_EQ(ReadFile(Path("elsewhere/log.csv")), ReadFile(Path("plain.csv")));
    EXPECT_EQ(ReadFile(Path("elsewhere/bars-all.png")), ReadFile(Path("plain/bars-all.png")));
    EXPECT_EQ(Files("elsewhere"), (std::vector<std::string>{"bars-all.png", "log.csv", "new.net", "old.dump"}));
}

// /dev/fd/3 (as /dev/stdout) leads to a file the shell opened: written directly, that
// file gets the dump. A rename would put another file at a name under /dev, or fail.
TEST_F(TrainerOutputs, ADevNameIsWrittenDirectly)
{
    ASSERT_EQ(RunTrainer(Args({"--dump", Path("plain.dump")})).Status, 0);
    ProgramProcess shell(Spawn{{"-c", "exec \"$0\" \"$1\" --steps 200 --seed 7 --dump /dev/fd/3 3>\"$2\"", SZ_TRAINER,
                                kShipped, Path("out.txt")},
                               {},
                               StandardOutput::Pipe,
                               std::nullopt},
                         "/bin/sh");
    ASSERT_EQ(shell.Wait(), 0) << shell.err;
    EXPECT_EQ(ReadFile(Path("out.txt")), ReadFile(Path("plain.dump")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"out.txt", "plain.dump"}));
}

// Two jobs saving under one name: without --force the one that finishes second keeps
// the first one's network, as make keeps a database that appeared meanwhile.
TEST_F(TrainerOutputs, ASaveWithoutForceKeepsAFileThatAppearedDuringTheRun)
{
    ProgramProcess trainer({kShipped, "--steps", "100000000", "--save", Path("a.net"), "--log", Path("a.csv")});
    for (int i = 0; i < 2000 && !fs::exists(Path("a.csv")); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    File("a.net", "another job's network\n");
    trainer.Signal(SIGINT);
    EXPECT_EQ(trainer.Wait(), 2);
    EXPECT_TRUE(Contains(trainer.out, "ended by: SIGINT")) << "the report of the finished run: " << trainer.out;
    EXPECT_EQ(trainer.err, "szamjegy-trainer: --save " + Path("a.net") +
                               " appeared during the run and is kept: the network was not saved (--force "
                               "replaces it)\n");
    EXPECT_EQ(ReadFile(Path("a.net")), "another job's network\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.csv", "a.net"}));
}

// A FIFO that no one reads: the trainer says that it waits, one Ctrl+C ends the wait
// (nothing run, no report), and a reader that comes lets the run go on.
TEST_F(TrainerOutputs, AFifoWithoutAReaderIsWaitedForAndCtrlCEndsTheWait)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* option : {"--dump", "--log", "--save"}) {
        SCOPED_TRACE(option);
        ProgramProcess trainer(Args({option, fifo}));
        const std::string waits = "szamjegy-trainer: " + fifo + " is a FIFO that no one reads yet: waiting for a "
                                  "reader (Ctrl+C stops)\n";
        ASSERT_TRUE(trainer.WaitFor(waits, 10s)) << trainer.err;
        trainer.Signal(SIGINT);
        EXPECT_EQ(trainer.Wait(5s), 130);
        EXPECT_EQ(trainer.err, waits + "szamjegy-trainer: stopped by SIGINT while waiting for a reader of " + fifo +
                                   "; nothing was run\n");
        EXPECT_EQ(trainer.out, "");
    }
    ProgramProcess trainer(Args({"--dump", fifo}));
    ASSERT_TRUE(trainer.WaitFor("waiting for a reader", 10s));
    std::string dumped;
    std::thread reader([&] { dumped = ReadFile(fifo); });
    EXPECT_EQ(trainer.Wait(), 0) << trainer.err;
    reader.join();
    EXPECT_TRUE(dumped.starts_with("# initial weights\n")) << dumped.substr(0, 40);
    EXPECT_EQ(Files(), std::vector<std::string>{"fifo"});
}

// Outputs whose folders cannot be looked at are not "one file" for that: the system's
// reason is told.
TEST_F(TrainerOutputs, NamesThatCannotBeLookedAtAreToldWhyTheyCannotBeWritten)
{
    const std::string deep = Path(std::string(250, 'd') + "/" + std::string(4000, 'e'));
    File("a file", "");
    const struct {
        std::string dump, log, says;
    } cases[] = {
        {deep + "/a.txt", deep + "/b.txt", "cannot write " + deep + "/a.txt: File name too long"},
        {Path("a file/a.txt"), Path("a file/b.txt"), "cannot write " + Path("a file/a.txt") + ": Not a directory"},
    };
    for (const auto& c : cases) {
        const Result r = RunTrainer(Args({"--dump", c.dump, "--log", c.log}));
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "\n") << r.Err.substr(0, 200);
    }
    // A name with control bytes and broken UTF-8 is shown with those bytes as \xNN.
    const std::string odd = "no\nsuch\x1b[2J\xff/ő", shown = "no\\x0asuch\\x1b[2J\\xff/ő";
    const struct {
        std::vector<std::string> args;
        std::string says;
    } named[] = {
        {Args({"--dump", Path(odd + ".txt")}), "cannot write " + Path(shown + ".txt") + ": No such file or directory"},
        {{Path(odd + ".dcd")}, "cannot read " + Path(shown + ".dcd") + ": No such file or directory"},
        {Args({"--images", Path(odd)}), "cannot write pictures into " + Path(shown) + ": No such file or directory"},
        {{kShipped, "--load", Path(odd + ".net")},
         "cannot read " + Path(shown + ".net") + ": No such file or directory"},
    };
    for (const auto& c : named) {
        const Result r = RunTrainer(c.args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: " + c.says + "\n");
    }
}

// The pictures' folder is checked before the run, as the manual says: a link to a
// missing folder, a picture's name that is a folder.
TEST_F(TrainerOutputs, APicturesFolderThatCannotTakeThemIsRefusedBeforeTheRun)
{
    fs::create_symlink("missing", Path("dangling"));
    fs::create_directories(Path("pictures/graph.png"));
    fs::create_directories(Path("frames/network-00000100.png"));
    fs::create_directories(Path("linked"));
    fs::create_symlink("nowhere/bars-test.png", Path("linked/bars-test.png"));
    const struct {
        std::string folder, says;
    } cases[] = {
        {Path("dangling"),
         "a symbolic link to " + Path("missing") + ", which does not exist; make that folder or give another"},
        {Path("pictures"), Path("pictures/graph.png") + " is a folder; a picture cannot be written there"},
        {Path("frames"), Path("frames/network-00000100.png") + " is a folder; a picture cannot be written there"},
        {Path("linked"), Path("linked/bars-test.png") + " is a link to " + Path("linked/nowhere/bars-test.png") +
                             ", where no file can be made (No such file or directory); a picture cannot be "
                             "written there"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Result r = RunTrainer({kShipped, "--images", c.folder, "--images-every", "100"});  // a long run
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "szamjegy-trainer: cannot write pictures into " + c.folder + ": " + c.says + "\n");
        EXPECT_EQ(r.Out, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
    EXPECT_FALSE(fs::exists(Path("missing")));
}

// Without --steps the last step is not known: the frames' numbers have the width of
// the largest step count, so that their names sort in order however long the run.
TEST_F(TrainerOutputs, FramesOfARunWithoutStepsSortInOrderHoweverLongItGoes)
{
    const Result r =
        RunTrainer({kShipped, "--error-minimum", "100", "--images", Path("frames"), "--images-every", "1000"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(fs::is_regular_file(Path("frames/graph-00000000000000001000.png")));
    for (const std::string& name : Files("frames")) {
        const bool frame = std::isdigit(static_cast<unsigned char>(name[name.size() - 5]));
        EXPECT_TRUE(!frame || name.size() == name.find_last_of('-') + 1 + 20 + 4) << name;
    }
}

// A trainer killed outright leaves its temporary file; the next trainer that writes
// into that folder removes it, while a running trainer's stays.
TEST_F(TrainerOutputs, ATemporaryFileThatAKilledTrainerLeftIsRemovedByTheNext)
{
    const auto temporaries = [this] {
        std::vector<std::string> names;
        for (const std::string& name : Files()) {
            if (name.starts_with(".tmp-")) {
                names.push_back(name);
            }
        }
        return names;
    };
    const auto begun = [&] {
        for (int i = 0; i < 2000 && temporaries().empty(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return temporaries();
    };
    ProgramProcess killed({kShipped, "--steps", "100000000", "--dump", Path("a.dump")});
    const std::vector<std::string> left = begun();
    ASSERT_EQ(left.size(), 1u);
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
    ProgramProcess running({kShipped, "--steps", "100000000", "--dump", Path("b.dump")});
    // The new trainer makes its own file and removes the stale one, in either order.
    for (int i = 0; i < 2000; ++i) {
        const std::vector<std::string> names = temporaries();
        if (names.size() == 1 && names != left) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    const std::vector<std::string> now = temporaries();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now, left);
    EXPECT_EQ(RunTrainer(Args({"--dump", Path("c.dump")})).Status, 0);
    EXPECT_EQ(temporaries(), now) << "the running trainer's file stays";
}

}  // namespace
}  // namespace trainer_test
