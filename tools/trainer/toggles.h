// The three drawing toggles of the window's tool bar, for runs without the window.
#pragma once

namespace trainer {

struct Toggles {
    bool Network = false;  // SpeedButton7
    bool Graph = false;    // SpeedButton1
    bool Bars = false;     // SpeedButton11
};

}  // namespace trainer
