// Whether a picture file is whole, told from its own structure before any decoder sees
// it. Qt's decoders read past the end of a cut GIF, XBM, RLE bitmap or progressive
// JPEG without a word and leave the rest of the picture to chance, so their report
// proves nothing; the structure does: every format taken has an end that a cut file
// lacks (PNG's IEND chunk, JPEG's end-of-image marker, GIF's trailer, an RLE bitmap's
// end-of-bitmap code) or a size that its header fixes (an uncompressed bitmap's rows,
// PBM, PGM and PPM samples, XBM bytes and XPM rows, counted to their closing brace).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dcdtool {

// The formats whose structure is known, told by their first bytes (never by the name).
enum class PictureFormat { Png, Jpeg, Gif, Bmp, Pnm, Xbm, Xpm };

// The format of bytes, or nothing for any other content (an ICO, a TIFF, text...).
std::optional<PictureFormat> FormatOf(std::string_view bytes);

// Qt's name of the format, which its reader is given.
const char* QtFormatName(PictureFormat format);

// What the formats taken are called in a message: "PNG, JPEG, GIF, BMP, ...".
extern const char* const kFormatsTaken;

// Nothing when bytes hold a whole picture of format as far as its structure tells;
// otherwise why not ("it ends before its end-of-image marker").
std::optional<std::string> WhyNotWhole(PictureFormat format, std::string_view bytes);

}  // namespace dcdtool
