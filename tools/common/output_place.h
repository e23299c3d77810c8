// Where an output named on the command line is written, and whether two names lead
// to one file, through symbolic links (dangling ones too) and whatever folders can or
// cannot be searched.
//
// Decisions of this tool:
//  - An output name that is a symbolic link is written through: the file written is
//    the one the link leads to (through a chain of links), made there if missing; the
//    link stays a link.
//  - A name under /dev or /proc (/dev/stdout, /dev/null, /proc/self/fd/1), or a link
//    that leads through one, is a system name: written directly, never replaced by a
//    renamed file (as root, a rename over /dev/stdout would replace the system's own).
//    A file system mounted there of its own (/dev/shm) holds plain files: written as
//    anywhere else.
#pragma once

#include <string>

namespace common {

struct Place {
    // The name the file is written under: path with the links of its last part
    // followed. A relative link is taken from the link's own folder.
    std::string Path;
    // A /dev or /proc name on the way: written directly.
    bool System = false;
    // Not 0: the links cannot be followed (ELOOP: a loop or too long a chain; the
    // system's reason for an unreadable link).
    int Error = 0;
};

Place PlaceOf(const std::string& path);

// Whether a and b lead to one file: the same file where both exist, else the same
// name in the same folder (the folder known by its identity, not by its spelling).
// Where the folder cannot be looked at (it cannot be searched, or the name is too
// long), the names with their links followed are compared as written, made absolute
// and without dots: different spellings are taken for different files, and the write
// itself then says why it fails.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace common
