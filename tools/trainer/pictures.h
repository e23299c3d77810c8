// The pictures of a run as PNG files, so that a lesson can show what the window would
// have shown: the network view, the error graph and the three hit-ratio bars, each
// exactly as drawn on its canvas.
//
// Decisions of this tool:
//  - The names are plain and fixed (network.png, graph.png, bars-training.png,
//    bars-test.png, bars-all.png); a frame's names carry its step, zero-padded to eight
//    digits or to the width of --steps, so that they sort in order
//    (network-00001000.png).
//  - Existing pictures of the same names are replaced, as a dump is: the folder is the
//    run's. Each is written beside its name and renamed, so a picture is whole or old.
//  - A missing folder is made (its parent must exist); one that cannot take files is
//    refused before the run, not after it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "tools/trainer/offscreen_host.h"

namespace trainer {

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Pictures {
public:
    // Makes folder if it is missing and checks that files can be written there.
    // steps: the run's --steps, for the width of the frames' numbers.
    Pictures(std::string folder, std::optional<std::uint64_t> steps);

    // The pictures as they are now: without a step those of the end of the run, with
    // one the frame after that step. Throws PictureError when one cannot be written.
    void Write(const OffscreenHost& host, std::optional<std::uint64_t> step = std::nullopt) const;

    // The path of a picture ("network", "graph", "bars-training", ...).
    std::string Path(const std::string& name, std::optional<std::uint64_t> step = std::nullopt) const;

private:
    std::string folder_;
    int digits_ = 8;
};

}  // namespace trainer
