// The network view (Image1): the input grid of the current sample, the hidden and
// output neurons, every connection with a non-zero level, and the output bars. It is
// also the input editor: a press on a cell toggles it.
#pragma once

#include <QRect>
#include <atomic>

#include "model/network.h"
#include "model/types.h"
#include "view/canvas.h"

namespace view {

// True while the start-up picture is shown: until the first click replaces it, or
// until anything else wipes the view and draws the whole network (opening a file, the
// end of a run). Once the network is on screen, a press on a cell toggles it. Atomic,
// as the end of a run redraws on the worker thread.
extern std::atomic<bool> SplashShown;

// Whether a press may change the input cells now: not while a run owns the inputs, nor
// while the start-up picture waits for its first click. Every cell edit asks this.
bool CellsEditable();

// The cell in row r and column c as drawn, outline included: 25 x 25 pixels on a
// 30-pixel pitch. A press toggles it only strictly inside the outline's left and top.
inline QRect InputCellRect(int r, int c) { return {30 * c, 30 * r + 60, 25, 25}; }
// The cell that a press at (x, y) hits, as (column, row), or a null point for none.
QPoint InputCellAt(int x, int y);
// True when the view shows input cell (row r, column c) set: its inside in a sample's
// colour. Takes the lock, so a run's worker may be drawing meanwhile.
bool InputCellShownSet(Canvas& image1, int r, int c);

// 256 * x rounded half to even and clamped to -255..255; NaN gives 0.
int Level(Extended x);
// The level of a line: (256 * weight) * activation, rounded and clamped like Level.
int LineLevel(Extended weight, Extended activation);
// White at 0, towards red for positive levels and towards blue for negative ones.
TColor LevelColour(int v);
// White at 0 towards green at 255, for the output of the current sample's digit.
TColor TargetColour(int v);
// A percentage kept within 0..100, as the bars draw it; NaN counts as 0.
Extended ClampPercent(Extended percent);
// The percentage text of an output: fixed-point with two decimals, then " %".
QString PercentText(Extended output);
// The same text for a value already in percent.
QString PercentValueText(Extended percent);
// The view in words: the current sample's number and digit, and the largest output with
// its percentage. DrawNeuralNetwork gives it to the canvas as its description.
QString NetworkDescription();

// A value under the pointer as a teacher reads it: fixed-point with four decimals and a
// decimal point, as the view's percentages are written ("0.8731", "−0.0421" with a
// minus sign U+2212, never a minus before a zero); beyond a million in magnitude in
// scientific form ("1.2346e+07"). Four decimals of an output are the two decimals of
// its drawn percentage.
QString ValueText(Extended value);

// The numbers of the network as the last drawing showed them: DrawNeuralNetwork keeps
// them in the canvas's record, so that the values under the pointer are those of the
// picture on screen, also while a run's worker owns the network itself. Numbered from 1.
struct NetworkShown {
    Extended Inputs[network::InputCount + 1];
    Extended Hidden[network::HiddenCount + 1];
    Extended Outputs[network::OutputCount + 1];
    Extended InputWeights[network::HiddenCount + 1][network::InputCount + 1];
    Extended OutputWeights[network::OutputCount + 1][network::HiddenCount + 1];
};

// What the view shows at a pixel, topmost first as drawn: an input cell (its outline
// included), a hidden neuron's or an output's circle, an output's box with its bar (and
// the short line to it), else a connection drawn there (one whose level is not 0),
// within two pixels of its line, the nearest one, of equals the one drawn last.
struct NetworkItem {
    enum class Kind { None, Input, Hidden, Output, InputLine, OutputLine };
    Kind What = Kind::None;
    int Input = 0;   // the input (cell index) of an Input or an InputLine
    int Hidden = 0;  // the hidden neuron of a Hidden, an InputLine or an OutputLine
    int Output = 0;  // the output of an Output or an OutputLine

    bool operator==(const NetworkItem&) const = default;
};
NetworkItem NetworkItemAt(const NetworkShown& shown, int x, int y);
// The item's value line: an input's or hidden neuron's activation, an output's value
// (also as its percentage), a connection's weight and signal (weight x activation of
// the neuron it leaves). Empty for None.
QString NetworkItemText(const NetworkShown& shown, const NetworkItem& item);
// The value line under (x, y) of the picture on image1, empty over nothing, on the
// start-up picture and before the first drawing. Takes the lock.
QString NetworkValueAt(Canvas& image1, int x, int y);

// Runs the forward pass and draws every element of the view over what is there.
void DrawNeuralNetwork(Canvas& image1);
// Draws the 42 input cells, the sample number and its digit.
void DrawInput(Canvas& image1);
// Paints white the input-to-hidden lines of every input that is not 0.
void EraseEdges(Canvas& image1);
// Fills the whole image with the brush, then draws the whole network; the start-up
// picture is gone after it.
void RedrawNetworkView(Canvas& image1);
// A press at (x, y): toggles the input cell under it (strictly inside its outline)
// and redraws; refused while training runs or the start-up picture is shown.
void Image1MouseDown(Canvas& image1, int x, int y);
// The first click wipes the start-up picture and draws the network; later ones do nothing.
void Image1Click(Canvas& image1);

}  // namespace view
