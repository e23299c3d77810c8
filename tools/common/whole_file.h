// A file written whole or not at all: into a temporary file beside its name (see
// temporary_file.h: removed by the destructor and by every signal that ends the
// program), synced, then renamed to the name, which so holds its old content or the
// whole new one, also after a crash. Failures throw std::system_error with the
// system's reason; each program words them in its own way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/temporary_file.h"

namespace common {

// Writes all of bytes to fd, through short and interrupted writes: 0, or the reason
// (an errno value) of the write that failed; a write that takes nothing gives EIO.
int WriteAll(int fd, std::string_view bytes);

// Opens path for writing as it is (O_CREAT, O_TRUNC), for a device, a pipe or a file
// written in place. A FIFO that no reader has opened keeps the system's open waiting,
// maybe for ever; with waitForReader, open does not wait: waitForReader is called, and
// then every tenth of a second, until a reader comes or it gives false (EINTR), so
// that the caller can say why it waits and end the wait. Gives the descriptor, or -1
// with errno set.
int OpenForWriting(const std::string& path, const std::function<bool()>& waitForReader = {});

struct Rules {
    // Without it, Commit refuses (EEXIST) a file at the name, also one that appeared
    // after the file was made, and leaves it as it is.
    bool Replace = true;
    // Something other than a regular file at the name (a device, a pipe) is opened and
    // written as it is, never synced nor removed. A system name (output_place.h) is
    // always so written.
    bool DevicesDirectly = false;
    // For a FIFO written as it is: see OpenForWriting.
    std::function<bool()> WaitForReader = nullptr;
};

// A name that is a symbolic link is written through (output_place.h): the temporary
// file is made beside the file the link leads to and renamed to it.
class WholeFile {
public:
    // Throws when the file cannot be made (or, written directly, opened).
    WholeFile(std::string path, Rules rules = {});
    // An uncommitted file is closed and its temporary file removed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The open file, for writes of the caller's own (WriteAll).
    int Fd() const { return fd_; }
    void Write(std::string_view bytes);
    // Syncs and closes the file and gives it its name. Afterwards, whether it throws or
    // not, no temporary file is left.
    void Commit();

private:
    int Rename();
    std::string path_;  // the links followed
    bool replace_;
    std::optional<common::TemporaryFile> temporary_;  // none for a device or a pipe
    int fd_ = -1;
};

// Writes bytes to path through a WholeFile.
void WriteWhole(const std::string& path, std::string_view bytes, Rules rules = {});

}  // namespace common
