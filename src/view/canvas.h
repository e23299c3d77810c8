// Our canvas: the drawing surface of an image, with the pixel rules the drawing
// relies on, over a QImage (RGB32).
//
//  - MoveTo/LineTo paint the start point and every pixel up to, but not including,
//    the end point (our own integer stepping; QPainter would paint the end point).
//  - Rectangle and Ellipse paint the outline in the pen colour and the interior in
//    the brush colour within x = X1..X2-1, y = Y1..Y2-1; FillRect fills the same
//    span with the brush colour.
//  - TextOut paints the whole text cell in the brush colour under the text;
//    TextRect paints its rectangle in the brush colour and clips the text to it.
//    Text is the view font (bold or not) without antialiasing, written from glyph
//    masks that QPainter renders once per character.
//  - Colours are 0x00BBGGRR values, red in the low byte.
//  - Everything that falls outside the image is clipped.
//  - Lock/Unlock is a re-entrant mutex, so that a worker thread's drawing and the
//    GUI thread's painting of the image never interleave. The drawing operations
//    (SetPixel, MoveTo to TextRect, TextWidth, TextHeight) also take it themselves, so
//    one made outside a drawing section is never seen half done; Pixel, Image, the
//    description and the Pen, Brush and Font colours do not: while another thread
//    may draw, use them under the lock.
//    The end of the outermost hold after drawing tells the frame listener that a whole
//    frame is there to be shown.
//
// On a scaled screen (a device pixel ratio above 1) the image alone, enlarged, would
// show each of its pixels as one or two device pixels at random: outlines of uneven
// width, stair-stepped lines, misshapen digits. So at a scale above 1 the canvas keeps
// a second image, ScaledImage(), Scale() times as large, onto which every operation
// is drawn again at that scale: fills and outlines cover the scaled pixels (a
// one-pixel outline is Scale() pixels wide), a line is stepped as in the image at
// Scale() times the resolution and Scale() pixels across, an ellipse is a round
// QPainter outline, text is the view font at Scale() times its size through QPainter,
// each character placed where the image places it. The picture control reduces that
// image smoothly to the device's pixels. The image itself is drawn exactly as at
// scale 1; it stays what the pixel rules above, the tests and Pixel() read. Lines and
// ellipses on the second image are not antialiased, so that drawing the same thing
// twice gives the same pixels: an edge erased by drawing it again in white leaves
// nothing behind, and a circle redrawn in every frame keeps its outline (antialiased
// edges would darken with each frame). Text, whose cell is always filled first, is
// antialiased. At scale 1 there is no second image and no operation does extra work.
#pragma once

#include <QImage>
#include <QString>
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "view/textglyphs.h"

namespace view {

using TColor = std::uint32_t;  // 0x00BBGGRR

inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clGreen = 0x00008000;
inline constexpr TColor clBlue = 0x00FF0000;

// The whole scale at or above a device pixel ratio (1 for 1, 2 for 1.25 .. 2, 3 for
// 2.5): the scale of the second image a canvas keeps for a screen of that ratio.
int ScaleAbove(qreal devicePixelRatio);

// Our colour value as a Qt colour, and back.
QRgb ToRgb(TColor color);
TColor FromRgb(QRgb rgb);

// The canvas's re-entrant lock; std::lock_guard and std::unique_lock take it. When a
// thread's outermost hold ends and something was drawn under it, a frame is complete:
// the lock then calls the canvas's frame listener, before it lets go.
class CanvasLock {
public:
    void lock()
    {
        mutex_.lock();
        ++depth_;
    }
    bool try_lock()
    {
        if (!mutex_.try_lock()) {
            return false;
        }
        ++depth_;
        return true;
    }
    void unlock();

private:
    friend class Canvas;
    std::recursive_mutex mutex_;
    int depth_ = 0;       // holds of the thread that owns the lock
    bool drawn_ = false;  // something was drawn since the outermost hold began
    std::function<void()> frameDrawn_;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;   // exclusive
    int Bottom = 0;  // exclusive
};

class Canvas {
public:
    // A white image of the given size.
    Canvas(int width, int height);
    // A canvas on a copy of picture, converted to RGB32.
    explicit Canvas(const QImage& picture);
    // A canvas on pictureAt(1), converted to RGB32; pictureAt(scale) is the same
    // picture drawn at that scale, taken as the second image while nothing has been
    // drawn on the canvas yet.
    explicit Canvas(std::function<QImage(int scale)> pictureAt);

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    // The lock itself, for std::lock_guard / std::unique_lock.
    CanvasLock& Mutex() { return mutex_; }

    // What the image shows, in words, for a screen reader: set by the drawing that
    // changes it, read by the picture control. Both under the lock.
    QString Description() const { return description_; }
    void SetDescription(const QString& text) { description_ = text; }
    // What the image shows, in numbers, for the values under the pointer: each drawing
    // keeps its own record here beside its pixels (empty until it draws). Under the lock.
    std::any& Record() { return record_; }

    // Called, on the drawing thread and under the lock, each time a frame is complete:
    // when the outermost hold of the lock ends after drawing. Keep it short; a picture
    // control posts itself a repaint from it.
    void SetFrameListener(std::function<void()> listener);

    struct {
        TColor Color = clBlack;
    } Pen;
    struct {
        TColor Color = clWhite;
    } Brush;
    struct {
        TColor Color = clBlack;
        bool Bold = false;
    } Font;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TColor Pixel(int x, int y) const;  // clWhite... of the pixel; 0 outside the image
    void SetPixel(int x, int y, TColor color);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const QString& text);
    void TextRect(const TRect& rect, int x, int y, const QString& text);
    // The size of the cell that TextOut paints for text in the current font style.
    int TextWidth(const QString& text);
    int TextHeight();

    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }

    // The image. Read it only under the lock while another thread may draw.
    const QImage& Image() const { return image_; }

    // Sets the scale of the second image (1 or less drops it), under the lock. A
    // new second image starts as the canvas's picture at that scale while nothing has
    // been drawn, else as the image enlarged pixel by pixel until it is drawn again.
    void SetScale(int scale);
    int Scale() const { return scale_; }
    // The second image, Scale() times the image's size; a null image at scale 1.
    // Read it only under the lock while another thread may draw.
    const QImage& ScaledImage() const { return scaled_; }

    // Grows with every drawing operation, so that a caller can tell cheaply whether
    // anything was drawn since it last looked. May be read without the lock.
    std::uint64_t Changes() const { return changes_.load(std::memory_order_relaxed); }

private:
    bool Inside(int x, int y) const
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    QRgb* Pixels();
    void Drawn();
    // Fills x1..x2-1, y1..y2-1 clipped to the image, on both images.
    void Fill(int x1, int y1, int x2, int y2, QRgb rgb);
    // The same on the image alone.
    void FillImage(int x1, int y1, int x2, int y2, QRgb rgb);
    // Writes text in the font colour with its cell's top-left corner at (x, y), clipped.
    void DrawText(const QRect& clip, int x, int y, const QString& text);
    // The glyphs of the current font style, made on first use.
    TextGlyphs& Glyphs();

    // The same operations on the second image (only while Scale() is above 1), in
    // the image's coordinates.
    void FillScaled(int x1, int y1, int x2, int y2, QRgb rgb);
    void LineScaled(int x0, int y0, int x1, int y1, QRgb rgb);
    void EllipseScaled(int x1, int y1, int x2, int y2, QRgb pen, QRgb brush);
    void TextScaled(const QRect& clip, int x, int y, const QString& text, QRgb rgb);

    QImage image_;
    int width_;
    int height_;
    qsizetype stride_;  // pixels from one row to the next
    CanvasLock mutex_;
    std::atomic<std::uint64_t> changes_{0};
    int penX_ = 0;
    int penY_ = 0;
    std::optional<TextGlyphs> glyphs_[2];  // regular, bold
    QString description_;
    std::any record_;
    std::function<QImage(int scale)> pictureAt_;
    int scale_ = 1;
    QImage scaled_;
};

}  // namespace view
