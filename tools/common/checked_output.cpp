/*
 * Bytes from Write, Print or an attached stream collect in one buffer, which Drain passes to
 * WriteAll when it fills or on Flush, sync or Close. The first error number stays in error_, and
 * from then on Drain discards what is buffered instead of writing it.
 */
#include "tools/common/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/common/visible_text.h"
#include "tools/common/whole_file.h"

namespace common {

std::string CannotWrite(const std::string& name, int error)
{
    return "cannot write " + Visible(name) + ": " + std::strerror(error);
}

CheckedOutput::CheckedOutput(int fd, std::string name) : fd_(fd), name_(std::move(name))
{
    if (::fcntl(fd_, F_GETFD) == -1) {
        error_ = errno;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool CheckedOutput::Write(std::string_view bytes)
{
    const auto size = static_cast<std::streamsize>(bytes.size());
    // sputn can succeed on buffer space alone, so error_ is checked too: after a failure even
    // bytes that fit give false.
    return sputn(bytes.data(), size) == size && error_ == 0;
}

bool CheckedOutput::Print(const char* format, ...)
{
    std::va_list args, again;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    char text[256];  // the lines both programs print, mostly; a longer text is formatted again
    const int length = std::vsnprintf(text, sizeof text, format, args);
    std::string longer;
    // A length of 255 still fits with its terminator; 256 would be cut and is formatted again.
    if (length >= static_cast<int>(sizeof text)) {
        longer.resize(static_cast<std::size_t>(length));
        std::vsnprintf(longer.data(), longer.size() + 1, format, again);
    }
    va_end(again);
    va_end(args);
    if (length < 0) {
        error_ = error_ != 0 ? error_ : errno;
        return false;
    }
    return Write(longer.empty() ? std::string_view(text, static_cast<std::size_t>(length)) : longer);
}

bool CheckedOutput::Flush() { return Drain(); }

bool CheckedOutput::Close()
{
    Drain();
    if (::close(std::exchange(fd_, -1)) != 0 && error_ == 0) {
        error_ = errno;
    }
    return error_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c)
{
    if (!Drain()) {
        return traits_type::eof();
    }
    // Called with eof, overflow only makes room and stores nothing.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CheckedOutput::sync() { return Drain() ? 0 : -1; }

bool CheckedOutput::Drain()
{
    if (error_ == 0) {
        error_ = WriteAll(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    }
    // Emptied after a failure too, so the same bytes are never tried twice.
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
}

}  // namespace common
