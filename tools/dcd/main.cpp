// szamjegy-dcd: the command-line companion of the program, which checks, shows and
// makes sample databases. No window: images are read with Qt Gui's QImage alone.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "tools/dcd/commands.h"

namespace {

// Standard output through a buffer whose every write is checked; the reason of the
// first failure is kept, so that a full disk or a closed output is told, not ignored.
class CheckedOutput : public std::streambuf {
public:
    CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        for (char* from = pbase(); from < pptr() && error_ == 0;) {
            const ssize_t n = ::write(STDOUT_FILENO, from, static_cast<std::size_t>(pptr() - from));
            if (n > 0) {
                from += n;
            } else if (n == 0 || errno != EINTR) {
                error_ = n == 0 ? EIO : errno;
            }
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return error_ == 0;
    }
    char buffer_[1 << 16];
    int error_ = 0;
};

void CannotWriteStandardOutput(int error)
{
    std::cerr << "szamjegy-dcd: cannot write standard output: " << std::strerror(error) << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // A closed standard output would hand its number to the next file opened, and
    // what is meant for the terminal would land in a database.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        CannotWriteStandardOutput(errno);
        return 2;
    }
    CheckedOutput buffer;
    std::ostream out(&buffer);
    const int code = dcdtool::Run(argc, argv, out, std::cerr);
    out.flush();
    if (buffer.Error() != 0) {
        CannotWriteStandardOutput(buffer.Error());
        return 2;
    }
    return code;
}
