#include "tools/common/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tempfile {

namespace {

// The signals whose default ends the program.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// The files to remove (null: a free slot): the trainer writes a picture while its dump
// is being written. A handler only exchanges these pointers and calls unlink, both safe
// in a signal handler.
constexpr int kSlots = 4;
std::atomic<const char*> Registered[kSlots] = {};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Puts name on the list; false when every slot is taken (never so in these tools,
// which hold at most two temporary files at once).
bool Register(const char* name)
{
    for (std::atomic<const char*>& slot : Registered) {
        const char* expected = nullptr;
        if (slot.compare_exchange_strong(expected, name)) {
            return true;
        }
    }
    return false;
}

// Takes name off the list; true when it was on it.
bool Unregister(const char* name)
{
    for (std::atomic<const char*>& slot : Registered) {
        const char* expected = name;  // a failed exchange overwrites it
        if (slot.compare_exchange_strong(expected, nullptr)) {
            return true;
        }
    }
    return false;
}

extern "C" void RemoveAndEnd(int signal)
{
    RemoveTemporary();
    // The signal's own default then ends the program, with the status it always gives.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Holds the ending signals back while the file comes into being or goes, so that none
// falls between the file and its registration.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kEndingSignals) {
            sigaddset(&set, signal);
        }
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Signals at their default get the handler; ignored ones (nohup) and those the
// program catches itself stay as they are.
void CatchEndingSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

}  // namespace

void RemoveTemporary() noexcept
{
    for (std::atomic<const char*>& slot : Registered) {
        if (const char* name = slot.exchange(nullptr)) {
            ::unlink(name);
        }
    }
}

TemporaryFile::TemporaryFile(const std::string& finalPath)
{
    const std::size_t slash = finalPath.rfind('/');
    name_ = (slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1)) + ".tmp-XXXXXX";
    {
        const SignalsHeld held;
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0) {
            throw std::system_error(errno, std::generic_category());
        }
        if (!Register(name_.c_str())) {
            ::close(fd_);
            ::unlink(name_.c_str());
            fd_ = -1;
            throw std::system_error(EMFILE, std::generic_category());
        }
        CatchEndingSignals();
    }
    // mkstemp makes the file readable by its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) {
        const int error = errno;
        Discard();
        throw std::system_error(error, std::generic_category());
    }
}

TemporaryFile::~TemporaryFile() { Discard(); }

void TemporaryFile::Discard()
{
    const SignalsHeld held;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (Unregister(name_.c_str())) {
        ::unlink(name_.c_str());
    }
}

int TemporaryFile::TakeFd() { return std::exchange(fd_, -1); }

void TemporaryFile::Renamed()
{
    const SignalsHeld held;
    Unregister(name_.c_str());
}

}  // namespace tempfile
