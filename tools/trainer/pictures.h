// The pictures of a run as PNG files, so that a lesson can show what the window would
// have shown: the network view, the error graph and the three hit-ratio bars, each
// exactly as drawn on its canvas.
//
// Decisions of this tool:
//  - The names are plain and fixed (network.png, graph.png, bars-training.png,
//    bars-test.png, bars-all.png). A frame's names carry the network's steps done
//    (those of a loaded network included, so that a continued run goes on with the
//    numbers where the first stopped), zero-padded to eight digits or to the width of
//    the last step, so that they sort in order (network-00001000.png). Without --steps
//    the last step is not known: the numbers then have the 20 digits of the largest
//    step count, so that a run that goes on past 10^8 steps still sorts.
//  - Pictures of the same names are replaced, as a dump is: the folder is the run's.
//    Each is written beside its name and renamed, so each picture is whole, old or new;
//    after a failed write (the trainer ends with status 2) the set may mix old and new.
//  - A folder that cannot be made or written is refused before anything else is read,
//    as are a link to a missing folder and a name of the pictures that cannot take one
//    (a folder, a link that leads nowhere a file can be made); a missing folder is made
//    only when the run is about to start, so a start that fails leaves no empty folder.
//  - A picture's name that is a symbolic link is written through, as every output is.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/trainer/offscreen_host.h"

namespace trainer {

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether name (the last part of a path) is one of the pictures' names: network.png,
// graph.png, bars-training.png, bars-test.png, bars-all.png, or one of them with a
// frame's number (network-00001000.png).
bool IsPictureName(const std::string& name);

// The names in folder that are pictures' names (folder/name), as they are now; none
// where there is no folder.
std::vector<std::string> PicturesIn(const std::string& folder);

// The fixed names of the pictures in folder (folder/network.png, ...).
std::vector<std::string> EndPictures(const std::string& folder);

class Pictures {
public:
    // Checks that folder is one that files can be written to, or can be made (its
    // parent exists and takes files), and that the pictures' names in it can take
    // them. Throws PictureError with the reason.
    explicit Pictures(std::string folder);

    // Makes the folder if it is missing. lastStep: the largest frame number the run
    // may reach, when known, for the width of the numbers.
    void Prepare(std::optional<std::uint64_t> lastStep);

    // The pictures as they are now, as the frame after the given number of steps.
    void WriteFrame(const OffscreenHost& host, std::uint64_t step) const { Write(host, {Suffix(step)}); }
    // The pictures at the end of the run, and as the frame of its last step too, if given.
    void WriteEnd(const OffscreenHost& host, std::optional<std::uint64_t> lastFrame) const
    {
        Write(host, lastFrame ? std::vector<std::string>{"", Suffix(*lastFrame)} : std::vector<std::string>{""});
    }

private:
    std::string Suffix(std::uint64_t step) const;
    // Each picture, encoded once, under the name with each suffix.
    void Write(const OffscreenHost& host, const std::vector<std::string>& suffixes) const;
    std::string folder_;
    int digits_ = 8;
};

}  // namespace trainer
