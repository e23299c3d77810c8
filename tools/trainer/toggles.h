// The three drawing toggles of the window's tool bar, for runs without the window.
#pragma once

namespace trainer {

struct Toggles {
    bool Network = false;  // SpeedButton7
    bool Graph = false;    // SpeedButton1
    bool Bars = false;     // SpeedButton11
};

// The toggles as a new window has them: the error graph and the bars drawn, the network
// not.
inline constexpr Toggles WindowStart{false, true, true};

}  // namespace trainer
