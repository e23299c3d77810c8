// A file written beside its final name and renamed to it at the end, so that the final
// name holds its old content or the whole new one, never a part. While the temporary
// file exists, every signal whose default ends the program (ending_signals.h) removes
// it first, whichever thread takes it; a signal that the program catches itself is
// left to its handler, which calls RemoveTemporary. WholeFile (whole_file.h) writes
// through it; up to four may exist at once. A process killed outright (SIGKILL, a
// crash) leaves its file: the next one to make a temporary file in that folder removes
// it, as the name tells which process made it and that process is gone (see
// RemoveStale in temporary_file.cpp for what is proof enough).
#pragma once

#include <string>

namespace common {

class TemporaryFile {
public:
    // Creates the file, with the usual permissions, in the folder of finalPath under a
    // name of its own, ".tmp-szamjegy-KEY-PID-XXXXXX" (KEY: this boot and pid
    // namespace, 16 hexadecimal digits; PID: this process). Throws
    // std::system_error with the system's reason when it cannot (EMFILE: four exist).
    explicit TemporaryFile(const std::string& finalPath);
    // Removes the file unless it was renamed.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Name() const { return name_; }
    // The open file, which the caller then closes.
    int TakeFd();
    // The file now has its final name (renamed by the caller): nothing is left to remove.
    void Renamed();

private:
    void Discard();
    std::string name_;
    int fd_ = -1;
};

// Removes the temporary files that exist now, if any. Safe in a signal handler.
void RemoveTemporary() noexcept;

}  // namespace common
