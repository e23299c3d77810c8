/*
 * Reads a saved network's file whole into memory, within a fixed limit, and hands the text to
 * networkfile, turning each way this can fail into a call of Fail that names the path.
 */
#include "tools/trainer/saved_network.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/common/visible_text.h"
#include "tools/trainer/ending.h"

namespace trainer {

using common::Visible;

std::optional<networkfile::RunParameters> LoadNetwork(const std::string& path)
{
    constexpr std::size_t kLargest = 1 << 20;
    // O_NONBLOCK lets the open of a FIFO return without a writer; the type test below, on this
    // same descriptor, then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0) {
        Fail("cannot read " + Visible(path) + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        Fail("cannot read " + Visible(path) + ": " +
             (S_ISDIR(info.st_mode) ? std::string("a folder") : std::string("not a regular file (a pipe or a device)")) +
             "; --load takes a file that --save wrote");
    }
    // One byte more than allowed: a file of exactly 1048576 bytes still passes, while a longer one
    // fills the buffer and is refused without its rest being read.
    std::string text(kLargest + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        const ssize_t n = read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail("cannot read " + Visible(path) + ": " + std::strerror(errno));
        }
        size += static_cast<std::size_t>(n);
        if (n == 0 || size == text.size()) {
            break;
        }
    }
    close(fd);
    if (size > kLargest) {
        Fail("cannot read " + Visible(path) + ": larger than 1 MiB, so not a saved network");
    }
    text.resize(size);
    try {
        return networkfile::LoadNetworkText(text, Visible(path));
    } catch (const networkfile::NetworkFileError& error) {
        Fail(error.what());
    }
}

}  // namespace trainer
