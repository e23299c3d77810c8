#include "view/networkview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "numbers/extendedtext.h"
#include "model/grid.h"
#include "model/network.h"
#include "model/samples.h"
#include "model/training.h"

namespace view {

std::atomic<bool> SplashShown{true};

namespace {

using network::HiddenCount;
using network::Inputs;
using network::OutputCount;

constexpr int kRows = grid::Rows;
constexpr int kColumns = grid::Columns;

// Rounds y half to even and clamps it to -255..255; NaN gives 0. The clamping comes
// before the conversion, so no value is out of the integer's range.
int ClampLevel(Extended y)
{
    if (numbers::IsNaN(y)) {
        return 0;
    }
    if (y >= 255.0L) {
        return 255;
    }
    if (y <= -255.0L) {
        return -255;
    }
    return static_cast<int>(numbers::NearbyInt(y));
}

// The digit code of the current sample: 1..10, or 0 while its slot has none.
int CurrentDigit() { return samples::SampleAt(samples::CurrentSample).Digit; }

// A digit code as the view writes it: the digit it stands for.
QString DigitText(int code) { return QString::number(digitcode::DigitOf(code)); }

void InputLine(Canvas& image1, int r, int c, int h)
{
    image1.MoveTo(30 * c + 22, 30 * r + 72);
    image1.LineTo(332, 30 * h + 12);
}

// The colour of output o's bar and circle at level v.
TColor OutputColour(int o, int v) { return o == CurrentDigit() ? TargetColour(v) : LevelColour(v); }

// The bar length p: 100 * output rounded half to even, kept within the box's 0..100
// also for values no sigmoid gives (NaN counts as 0).
int BarLength(Extended output) { return static_cast<int>(numbers::NearbyInt(ClampPercent(100.0L * output))); }

// The first part of the drawing: the lines, the output boxes and the bars (under the
// caller's lock).
void DrawLinesAndBars(Canvas& image1)
{
    image1.Brush.Color = clWhite;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const int k = grid::CellIndex(r, c);
            for (int h = 1; h <= HiddenCount; ++h) {
                const int v = LineLevel(network::InputWeights[h][k], Inputs[k]);
                image1.Pen.Color = LevelColour(v);
                if (v != 0) {
                    InputLine(image1, r, c, h);
                }
            }
        }
    }
    network::CalculateNeuralNetwork();
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int o = 1; o <= OutputCount; ++o) {
            const int v = LineLevel(network::OutputWeights[o][h], network::Hidden[h]);
            image1.Pen.Color = LevelColour(v);
            if (v != 0) {
                image1.MoveTo(332, 30 * h + 12);
                image1.LineTo(462, 30 * o + 32);
            }
        }
    }
    image1.Pen.Color = clBlack;
    for (int o = 1; o <= OutputCount; ++o) {
        const int y = 30 * o;
        image1.Font.Color = clBlack;
        image1.Brush.Color = clWhite;
        image1.MoveTo(475, y + 32);
        image1.LineTo(485, y + 32);
        image1.Rectangle(485, y + 20, 587, y + 45);
        const QString text = PercentText(network::Outputs[o]);
        image1.TextOut(520, y + 26, text);
        image1.Brush.Color = OutputColour(o, Level(network::Outputs[o]));
        const TRect bar{486, y + 21, 487 + BarLength(network::Outputs[o]), y + 44};
        image1.FillRect(bar);
        image1.Font.Color = clWhite;
        image1.TextRect(bar, 520, y + 26, text);
    }
}

// Writes text at (30, y) on a white field as wide as the widest text the field can
// hold, so that a shorter text ("#1") leaves nothing of a longer one ("#1797") behind
// it: the four trailing blanks alone are narrower than three digits.
void WriteField(Canvas& image1, int y, const QString& text, const QString& widest)
{
    image1.TextOut(30, y, text);  // paints its own cell white
    image1.FillRect({30 + image1.TextWidth(text), y, 30 + image1.TextWidth(widest), y + image1.TextHeight()});
}

// The last part, after the input grid: the neurons over the lines, with the output
// labels (under the caller's lock).
void DrawNeurons(Canvas& image1)
{
    for (int h = 1; h <= HiddenCount; ++h) {
        image1.Brush.Color = LevelColour(Level(network::Hidden[h]));
        image1.Ellipse(320, 30 * h, 345, 30 * h + 25);
    }
    for (int o = 1; o <= OutputCount; ++o) {
        const int v = Level(network::Outputs[o]);
        image1.Brush.Color = OutputColour(o, v);
        image1.Ellipse(450, 30 * o + 20, 475, 30 * o + 45);
        const bool white = (o == CurrentDigit() && v >= 128) || v > 150;
        image1.Font.Color = white ? clWhite : clBlack;
        image1.TextOut(459, 30 * o + 26, DigitText(o));
    }
    image1.Brush.Color = clWhite;
}

// Copies the numbers the drawing has just shown into the canvas's record (under the
// caller's lock); only the first drawing allocates it.
void KeepShown(Canvas& image1)
{
    auto* shown = std::any_cast<NetworkShown>(&image1.Record());
    if (shown == nullptr) {
        shown = &image1.Record().emplace<NetworkShown>();
    }
    std::memcpy(shown->Inputs, network::Inputs, sizeof shown->Inputs);
    std::memcpy(shown->Hidden, network::Hidden, sizeof shown->Hidden);
    std::memcpy(shown->Outputs, network::Outputs, sizeof shown->Outputs);
    std::memcpy(shown->InputWeights, network::InputWeights, sizeof shown->InputWeights);
    std::memcpy(shown->OutputWeights, network::OutputWeights, sizeof shown->OutputWeights);
}

// The ends of the connections, as InputLine and DrawLinesAndBars draw them.
QPoint InputLineStart(int k) { return {30 * grid::ColumnOf(k) + 22, 30 * grid::RowOf(k) + 72}; }
QPoint HiddenPoint(int h) { return {332, 30 * h + 12}; }
QPoint OutputPoint(int o) { return {462, 30 * o + 32}; }

// Whether (x, y) lies in the ellipse that Ellipse(x1, y1, x1 + 25, y1 + 25) fills, its
// outline included: pixel centres within the circle through the square's pixel edges.
bool InCircle(int x, int y, int x1, int y1)
{
    const double dx = x + 0.5 - (x1 + 12.5);
    const double dy = y + 0.5 - (y1 + 12.5);
    return dx * dx + dy * dy <= 12.5 * 12.5;
}

// The squared distance from (x, y) to the segment from a to b.
double SquaredDistance(int x, int y, QPoint a, QPoint b)
{
    const double vx = b.x() - a.x();
    const double vy = b.y() - a.y();
    const double t = std::clamp(((x - a.x()) * vx + (y - a.y()) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    const double dx = x - (a.x() + t * vx);
    const double dy = y - (a.y() + t * vy);
    return dx * dx + dy * dy;
}

// An input as the tooltips name it.
QString InputName(int k)
{
    return QStringLiteral("bemenet (%1. sor, %2. oszlop)").arg(grid::RowOf(k)).arg(grid::ColumnOf(k));
}
QString HiddenName(int h) { return QStringLiteral("%1. rejtett neuron").arg(h); }
// "5-ös kimenet": the digit with the suffix it takes when read out.
QString OutputName(int o)
{
    static const char* const kSuffix[] = {"s", "es", "es", "as", "es", "ös", "os", "es", "as", "es"};
    const int digit = digitcode::DigitOf(o);
    return QStringLiteral("%1-%2 kimenet").arg(digit).arg(QString::fromUtf8(kSuffix[digit]));
}

QString ConnectionText(const QString& from, const QString& to, Extended weight, Extended activation)
{
    return QStringLiteral("Kapcsolat: %1 → %2; súlya: %3, jele: %4")
        .arg(from, to, ValueText(weight), ValueText(weight * activation));
}

}  // namespace

QString ValueText(Extended value)
{
    if (numbers::IsNaN(value)) {
        return QStringLiteral("nem szám");
    }
    char buffer[128];
    const bool large = numbers::Abs(value) >= 1e6L;
    const auto result = numbers::ToChars(buffer, buffer + sizeof buffer, value,
                                large ? std::chars_format::scientific : std::chars_format::fixed, 4);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (text.startsWith(u'-')) {
        const bool zero = text.count(u'0') + 2 == text.size();  // "-0.0000"
        text = zero ? text.mid(1) : QChar(0x2212) + text.mid(1);
    }
    return text;
}

NetworkItem NetworkItemAt(const NetworkShown& shown, int x, int y)
{
    using Kind = NetworkItem::Kind;
    // The neurons and the cells are drawn over the lines, the boxes after them.
    for (int k = 1; k <= network::InputCount; ++k) {
        if (InputCellRect(grid::RowOf(k), grid::ColumnOf(k)).contains(x, y)) {
            return {Kind::Input, k, 0, 0};
        }
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        if (InCircle(x, y, 320, 30 * h)) {
            return {Kind::Hidden, 0, h, 0};
        }
    }
    for (int o = 1; o <= OutputCount; ++o) {
        if (InCircle(x, y, 450, 30 * o + 20) || (x >= 475 && x < 587 && y >= 30 * o + 20 && y < 30 * o + 45)) {
            return {Kind::Output, 0, 0, o};
        }
    }
    constexpr double kReach = 2.0 * 2.0;
    NetworkItem nearest;
    double best = kReach;
    const auto consider = [&](double distance, const NetworkItem& item) {
        if (distance <= best) {
            best = distance;
            nearest = item;
        }
    };
    for (int k = 1; k <= network::InputCount; ++k) {
        for (int h = 1; h <= HiddenCount; ++h) {
            if (LineLevel(shown.InputWeights[h][k], shown.Inputs[k]) != 0) {
                consider(SquaredDistance(x, y, InputLineStart(k), HiddenPoint(h)), {Kind::InputLine, k, h, 0});
            }
        }
    }
    for (int h = 1; h <= HiddenCount; ++h) {
        for (int o = 1; o <= OutputCount; ++o) {
            if (LineLevel(shown.OutputWeights[o][h], shown.Hidden[h]) != 0) {
                consider(SquaredDistance(x, y, HiddenPoint(h), OutputPoint(o)), {Kind::OutputLine, 0, h, o});
            }
        }
    }
    return nearest;
}

QString NetworkItemText(const NetworkShown& shown, const NetworkItem& item)
{
    using Kind = NetworkItem::Kind;
    switch (item.What) {
    case Kind::None:
        break;
    case Kind::Input:
        return QStringLiteral("Bemenet (%1. sor, %2. oszlop): %3")
            .arg(grid::RowOf(item.Input))
            .arg(grid::ColumnOf(item.Input))
            .arg(ValueText(shown.Inputs[item.Input]));
    case Kind::Hidden:
        return QStringLiteral("%1 aktivációja: %2").arg(HiddenName(item.Hidden), ValueText(shown.Hidden[item.Hidden]));
    case Kind::Output:
        return QStringLiteral("%1 értéke: %2 (%3)")
            .arg(OutputName(item.Output), ValueText(shown.Outputs[item.Output]),
                 PercentText(shown.Outputs[item.Output]).trimmed());
    case Kind::InputLine:
        return ConnectionText(InputName(item.Input), HiddenName(item.Hidden),
                              shown.InputWeights[item.Hidden][item.Input], shown.Inputs[item.Input]);
    case Kind::OutputLine:
        return ConnectionText(HiddenName(item.Hidden), OutputName(item.Output),
                              shown.OutputWeights[item.Output][item.Hidden], shown.Hidden[item.Hidden]);
    }
    return {};
}

QString NetworkValueAt(Canvas& image1, int x, int y)
{
    std::lock_guard lock(image1.Mutex());
    const auto* shown = std::any_cast<NetworkShown>(&image1.Record());
    if (SplashShown || shown == nullptr) {
        return {};
    }
    return NetworkItemText(*shown, NetworkItemAt(*shown, x, y));
}

int Level(Extended x)
{
    // Beyond +-1 the level is clamped anyway; testing first keeps 256 * x from
    // overflowing. A NaN fails both tests and ClampLevel gives it 0.
    if (x >= 1.0L || x <= -1.0L) {
        return x > 0.0L ? 255 : -255;
    }
    return ClampLevel(256.0L * x);
}

Extended ClampPercent(Extended percent)
{
    if (numbers::IsNaN(percent) || percent <= 0.0L) {
        return 0.0L;
    }
    return percent >= 100.0L ? 100.0L : percent;
}

int LineLevel(Extended weight, Extended activation)
{
    if (numbers::IsNaN(weight) || numbers::IsNaN(activation) || weight == 0.0L || activation == 0.0L) {
        return 0;
    }
    const bool positive = (weight > 0.0L) == (activation > 0.0L);
    if (numbers::IsInf(weight) || numbers::IsInf(activation)) {
        return positive ? 255 : -255;
    }
    // Far beyond any trained value (256 * w) * a could overflow: the same product is
    // then formed from the mantissas and scaled by the exponents, which is exact.
    constexpr Extended kLarge = 1e2000L;
    if (numbers::Abs(weight) > kLarge || numbers::Abs(activation) > kLarge) {
        int weightExponent = 0;
        int activationExponent = 0;
        const Extended product = 256.0L * numbers::Frexp(weight, &weightExponent) *
                                 numbers::Frexp(activation, &activationExponent);
        const int exponent = weightExponent + activationExponent;
        if (exponent > 16) {
            return positive ? 255 : -255;
        }
        return ClampLevel(numbers::Ldexp(product, exponent));
    }
    return ClampLevel(256.0L * weight * activation);
}

TColor LevelColour(int v)
{
    v = std::clamp(v, -255, 255);
    if (v > 0) {
        return static_cast<TColor>(0xFFFFFF - v * 0x010100);
    }
    return static_cast<TColor>(0xFFFFFF + v * 0x000101);
}

TColor TargetColour(int v)
{
    const auto u = static_cast<TColor>(std::clamp(v, 0, 255));
    return (255 - u) | (255 - u / 2) << 8 | (255 - u) << 16;
}

QString PercentText(Extended output)
{
    if (numbers::IsNaN(output)) {
        output = 0.0L;  // like its level: the view never shows "nan"
    }
    return PercentValueText(100.0L * output);
}

QString PercentValueText(Extended percent)
{
    char buffer[64];
    const auto result = numbers::ToChars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 2);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text.rightJustified(4, u' ') + QStringLiteral(" %");
}

QString NetworkDescription()
{
    const int digit = CurrentDigit();
    int largest = 1;
    for (int o = 2; o <= OutputCount; ++o) {
        if (network::Outputs[o] > network::Outputs[largest]) {
            largest = o;
        }
    }
    return QStringLiteral("Minta: #%1, számjegye: %2. Legnagyobb kimenet: %3, %4.")
        .arg(samples::CurrentSample)
        .arg(digit == 0 ? QStringLiteral("nincs") : DigitText(digit))
        .arg(DigitText(largest), PercentText(network::Outputs[largest]));
}

void DrawNeuralNetwork(Canvas& image1)
{
    // One lock over the whole drawing, so that the window never shows half a frame.
    std::lock_guard lock(image1.Mutex());
    DrawLinesAndBars(image1);
    DrawInput(image1);
    DrawNeurons(image1);
    image1.SetDescription(NetworkDescription());
    KeepShown(image1);
}

void DrawInput(Canvas& image1)
{
    std::lock_guard lock(image1.Mutex());
    const bool test = samples::CurrentSample > samples::TrainCount;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const bool set = Inputs[grid::CellIndex(r, c)] == 1.0L;
            image1.Brush.Color = !set ? clWhite : test ? clRed : clGreen;
            const QRect cell = InputCellRect(r, c);
            image1.Rectangle(cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1);  // ends exclusive
        }
    }
    image1.Brush.Color = clWhite;
    image1.Font.Color = clBlack;
    const QString pad = QStringLiteral("    ");
    // Before any file is read this is "#1" and the digit "0" of the empty slot 1.
    WriteField(image1, 30, u'#' + QString::number(samples::CurrentSample) + pad, QStringLiteral("#65535") + pad);
    WriteField(image1, 50, DigitText(CurrentDigit()) + pad, QStringLiteral("0") + pad);
}

void EraseEdges(Canvas& image1)
{
    std::lock_guard lock(image1.Mutex());
    image1.Pen.Color = clWhite;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (Inputs[grid::CellIndex(r, c)] == 0.0L) {
                continue;
            }
            for (int h = 1; h <= HiddenCount; ++h) {
                InputLine(image1, r, c, h);
            }
        }
    }
}

void RedrawNetworkView(Canvas& image1)
{
    std::lock_guard lock(image1.Mutex());
    image1.FillRect(image1.ClientRect());
    DrawNeuralNetwork(image1);
    SplashShown = false;
}

QPoint InputCellAt(int x, int y)
{
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            // The outline's left and top miss; its right and bottom (QRect's, inclusive) hit.
            if (InputCellRect(r, c).adjusted(1, 1, 0, 0).contains(x, y)) {
                return {c, r};
            }
        }
    }
    return {};
}

bool InputCellShownSet(Canvas& image1, int r, int c)
{
    const QPoint middle = InputCellRect(r, c).center();
    std::lock_guard lock(image1.Mutex());
    const TColor inside = image1.Pixel(middle.x(), middle.y());
    return inside == clGreen || inside == clRed;
}

bool CellsEditable() { return !training::TrainingActive && !SplashShown; }

void Image1MouseDown(Canvas& image1, int x, int y)
{
    if (!CellsEditable()) {
        return;
    }
    EraseEdges(image1);
    if (const QPoint cell = InputCellAt(x, y); !cell.isNull()) {
        Extended& input = Inputs[grid::CellIndex(cell.y(), cell.x())];
        input = 1.0L - input;
    }
    DrawNeuralNetwork(image1);
}

void Image1Click(Canvas& image1)
{
    if (SplashShown) {
        RedrawNetworkView(image1);
        SplashShown = false;
    }
}

}  // namespace view
