#include "tools/common/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "tools/common/ending_signals.h"

namespace common {

namespace {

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

// The permissions a new file takes away (the umask), read once at start from the
// system's account of this process, since asking umask for it sets it for a moment, to
// every thread's files. Where the system gives no account, it is asked so at start,
// before main, while the process has one thread.
const mode_t CreationMask = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// The start of this process's temporary files' names: ".tmp-szamjegy-KEY-PID-", KEY
// telling this boot of this machine and this pid namespace apart from the others whose
// processes may share a folder (another machine over the network, a container), so
// that PID names a process that can be asked whether it still runs. "" when the key
// cannot be known: the files are then named ".tmp-XXXXXX" and never taken for stale.
const std::string& OwnPrefix()
{
    static const std::string prefix = [] {
        std::ifstream boot("/proc/sys/kernel/random/boot_id");
        std::string key{std::istreambuf_iterator<char>(boot), {}};
        char space[64];
        const ssize_t length = ::readlink("/proc/self/ns/pid", space, sizeof space);
        if (key.size() < 32 || length <= 0) {
            return std::string();
        }
        key.append(space, static_cast<std::size_t>(length));
        std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
        for (const char c : key) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return ".tmp-szamjegy-" + std::string(text) + "-";
    }();
    return prefix;
}

// Removes, once per folder and process, the temporary files there that a process of
// this boot and namespace left behind when it was killed (SIGKILL, a crash): named
// with OwnPrefix and the process's number, that process gone, a regular file of this
// user's. Nothing else is touched: a file of another machine, container or user, or of
// a process that still runs, stays.
void RemoveStale(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> cleaned;
    const std::string& prefix = OwnPrefix();
    {
        const std::lock_guard held(lock);
        if (prefix.empty() || !cleaned.insert(folder).second) {
            return;
        }
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    for (const dirent* entry; (entry = ::readdir(dir)) != nullptr;) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) {
            continue;
        }
        name.remove_prefix(prefix.size());
        const std::size_t dash = name.find('-');
        if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6 ||
            name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos || dash > 9) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
        struct stat status{};
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH &&
            ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid()) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

void RemoveTemporary() noexcept
{
    WaitUntilNothingIsHeld();
    for (std::atomic<const char*>& slot : Registered) {
        if (const char* name = slot.exchange(nullptr)) {
            ::unlink(name);
        }
    }
}

TemporaryFile::TemporaryFile(const std::string& finalPath)
{
    const std::size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    RemoveStale(folder);
    name_ = folder + (OwnPrefix().empty() ? ".tmp-" : OwnPrefix() + std::to_string(::getpid()) + "-") + "XXXXXX";
    // Nothing is allocated while the signals are held: a handler may be waiting for it.
    int error = 0;
    {
        const SignalsHeld held;
        // Caught before the file exists: another thread may take a signal meanwhile.
        CatchEndingSignals(RemoveAndEnd);
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0) {
            error = errno;
        } else if (!Register(name_.c_str())) {
            ::close(fd_);
            ::unlink(name_.c_str());
            fd_ = -1;
            error = EMFILE;
        }
    }
    if (error != 0) {
        throw std::system_error(error, std::generic_category());
    }
    // mkstemp makes the file readable by its owner only; give it the usual permissions.
    if (::fchmod(fd_, 0666 & ~CreationMask) != 0) {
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

}  // namespace common
