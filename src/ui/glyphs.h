// The tool-bar buttons' 16 x 16 pictures, drawn by the program itself, each with a
// normal and a greyed disabled look.
#pragma once

#include <QIcon>

namespace ui {

enum class Glyph {
    Open,             // a folder: open a sample database
    Start,            // a green play triangle: start training
    Stop,             // a red square: stop training
    DrawNetwork,      // neurons and connections: draw the network while training
    ErrorGraph,       // a falling curve: draw the error graph while training
    HitRatio,         // green and red bars: update the hit-ratio bars while training
    Previous,         // an arrow to the left
    Next,             // an arrow to the right
    AllSamples,       // green and red cells: browse all samples
    TrainingSamples,  // green cells: browse training samples only
    TestSamples,      // red cells: browse test samples only
};

// The picture of glyph at 16 x 16, with its disabled look.
QIcon MakeGlyph(Glyph glyph);

}  // namespace ui
