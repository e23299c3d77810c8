// A command-line program of this build (the headless trainer unless another is named)
// run as a process, as a user's shell would run it: its arguments, environment and
// standard streams set up, its output and exit status collected.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace program_test {

using namespace std::chrono_literals;

enum class StandardOutput { Pipe, DevFull, Closed };

struct Spawn {
    std::vector<std::string> Args;
    // Variables set (or, without a value, removed) in the trainer's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> Env;
    StandardOutput Out = StandardOutput::Pipe;
    std::optional<rlim_t> FileSizeLimit;  // bytes
};

class ProgramProcess {
public:
    explicit ProgramProcess(std::vector<std::string> args)
        : ProgramProcess(Spawn{std::move(args), {}, StandardOutput::Pipe, std::nullopt})
    {
    }
    // program: the trainer when not given.
    explicit ProgramProcess(const Spawn& spawn, const std::string& program = {})
    {
        std::vector<std::string> args{program.empty() ? Trainer() : program};
        args.insert(args.end(), spawn.Args.begin(), spawn.Args.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = Environment(spawn.Env);
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(err[1], STDERR_FILENO);
            switch (spawn.Out) {
            case StandardOutput::Pipe:
                dup2(out[1], STDOUT_FILENO);
                break;
            case StandardOutput::DevFull:
                dup2(open("/dev/full", O_WRONLY | O_CLOEXEC), STDOUT_FILENO);
                break;
            case StandardOutput::Closed:
                close(STDOUT_FILENO);
                break;
            }
            if (spawn.FileSizeLimit) {
                const rlimit limit{*spawn.FileSizeLimit, *spawn.FileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ProgramProcess()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {out_, err_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Reads both streams until text appears on stdout or stderr; false after the timeout
    // or once both streams have ended without it.
    bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (out.find(text) == std::string::npos && err.find(text) == std::string::npos) {
            if (!ReadSome(end)) {
                return false;
            }
        }
        return true;
    }

    void Signal(int signal) const { kill(pid_, signal); }

    // True when the process has ended (and its status is known).
    bool Ended()
    {
        int status = 0;
        if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = Status(status);
        }
        return status_.has_value();
    }

    // Reads the streams to their end and returns the exit status as a shell reports
    // it (128 + the signal when a signal ended the process); -1 after the timeout.
    int Wait(std::chrono::milliseconds timeout = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (ReadSome(end)) {
        }
        if (std::chrono::steady_clock::now() >= end) {
            return -1;
        }
        int status = 0;
        if (!status_ && waitpid(pid_, &status, 0) == pid_) {
            status_ = Status(status);
        }
        return status_.value_or(-1);
    }

    std::string out;  // standard output
    std::string err;  // standard error

private:
    static std::string Trainer()
    {
#ifdef SZ_TRAINER
        return SZ_TRAINER;
#else
        return {};
#endif
    }
    static int Status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

    static std::vector<std::string> Environment(
        const std::vector<std::pair<std::string, std::optional<std::string>>>& changes)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry = *e;
            const std::string_view name = entry.substr(0, entry.find('='));
            bool changed = false;
            for (const auto& change : changes) {
                changed = changed || change.first == name;
            }
            if (!changed) {
                env.emplace_back(entry);
            }
        }
        for (const auto& [name, value] : changes) {
            if (value) {
                env.push_back(name + "=" + *value);
            }
        }
        return env;
    }

    // Reads what is there on either stream; false once both have ended or at the end time.
    bool ReadSome(std::chrono::steady_clock::time_point end)
    {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        Drain(fds[0], out_, out);
        Drain(fds[1], err_, err);
        return true;
    }

    static void Drain(const pollfd& polled, int& fd, std::string& into)
    {
        if (fd < 0 || polled.revents == 0) {
            return;
        }
        char buffer[65536];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else {
            close(fd);
            fd = -1;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::optional<int> status_;
};

struct Result {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs the trainer to its end.
inline Result RunTrainer(const Spawn& spawn)
{
    ProgramProcess process(spawn);
    const int status = process.Wait();
    return {status, process.out, process.err};
}

inline Result RunTrainer(std::vector<std::string> args)
{
    return RunTrainer(Spawn{std::move(args), {}, StandardOutput::Pipe, std::nullopt});
}

}  // namespace program_test
