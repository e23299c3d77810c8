// The log of --log, written in place as the run goes (never through a temporary file),
// so that a plot can follow it: a row is written whole or not at all. A row that the
// system takes only in part (a full disk) is cut off again, so the log ends at its last
// whole row; the failure's reason is kept.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace trainer {

class LogFile {
public:
    // Opens path as common::OpenForWriting does (waitForReader: for a FIFO no one reads
    // yet). Throws std::system_error with the system's reason when it cannot.
    LogFile(const std::string& path, const std::function<bool()>& waitForReader);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Writes row whole; false when it or an earlier row failed.
    bool Append(const std::string& row);
    bool Failed() const { return error_ != 0; }
    std::string Reason() const;

private:
    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    off_t whole_ = 0;  // the length of the whole rows
    int error_ = 0;
};

}  // namespace trainer
