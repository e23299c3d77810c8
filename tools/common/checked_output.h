// Output to a file descriptor, buffered, whose every write is checked: the first
// failure's reason is kept and nothing is written after it, so that a full disk or a
// closed output is told, not ignored. Both programs write standard output through it,
// the trainer its dump too; an std::ostream can take it as its buffer.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace common {

// "cannot write NAME: REASON", REASON the system's words for error, NAME as Visible
// (visible_text.h) shows it.
std::string CannotWrite(const std::string& name, int error);

class CheckedOutput : public std::streambuf {
public:
    // name is told in Reason ("standard output"). A descriptor that is not open fails
    // at once: a closed standard output is so told before another file is opened and
    // takes its number.
    CheckedOutput(int fd, std::string name);
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Each gives whether the output has not failed yet. What is still buffered is
    // written by Flush or Close, not by the destructor.
    bool Write(std::string_view bytes);
    [[gnu::format(printf, 2, 3)]] bool Print(const char* format, ...);
    bool Flush();
    // Flushes, then closes the descriptor.
    bool Close();

    bool Failed() const { return error_ != 0; }
    std::string Reason() const { return CannotWrite(name_, error_); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes out the buffer and empties it.
    bool Drain();
    int fd_;
    std::string name_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace common
