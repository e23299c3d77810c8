/*
 * Appends rows straight to a descriptor and, after a failed write, cuts a regular file back to its
 * last whole row.
 */
#include "tools/trainer/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tools/common/checked_output.h"
#include "tools/common/whole_file.h"

namespace trainer {

LogFile::LogFile(const std::string& path, const std::function<bool()>& waitForReader) : path_(path)
{
    fd_ = common::OpenForWriting(path, waitForReader);
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category());
    }
    struct stat info{};
    regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

LogFile::~LogFile() { close(fd_); }

bool LogFile::Append(const std::string& row)
{
    // The first error sticks: no later row can follow a partial one, and Reason keeps the original
    // cause.
    if (error_ != 0) {
        return false;
    }
    error_ = common::WriteAll(fd_, row);
    if (error_ == 0) {
        whole_ += static_cast<off_t>(row.size());
    } else if (regular_) {
        // After whole rows of 20 and 30 bytes, a failed third is cut at 50.
        [[maybe_unused]] const int cut = ftruncate(fd_, whole_);
    }
    return error_ == 0;
}

std::string LogFile::Reason() const { return common::CannotWrite(path_, error_); }

}  // namespace trainer
