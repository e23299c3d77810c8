#include "tools/dcd/whole_picture.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <variant>
#include <vector>

namespace dcdtool {

const char* const kFormatsTaken = "PNG, JPEG, GIF, BMP, PBM, PGM, PPM, XBM or XPM";

namespace {

using Why = std::optional<std::string>;

// No picture of more pixels is taken; it also keeps the sizes below from overflowing.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 32;

// The bytes with bounds-checked reads: every reader first asks Has.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : b_(bytes) {}
    std::size_t Size() const { return b_.size(); }
    bool Has(std::size_t at, std::uint64_t count) const { return at <= b_.size() && b_.size() - at >= count; }
    unsigned At(std::size_t at) const { return static_cast<unsigned char>(b_[at]); }
    std::uint32_t Le16(std::size_t at) const { return At(at) | At(at + 1) << 8; }
    std::uint32_t Le32(std::size_t at) const { return Le16(at) | Le16(at + 2) << 16; }
    std::uint32_t Be16(std::size_t at) const { return At(at) << 8 | At(at + 1); }
    std::uint32_t Be32(std::size_t at) const { return Be16(at) << 16 | Be16(at + 2); }
    std::string_view Text(std::size_t at, std::size_t count) const { return b_.substr(at, count); }

private:
    std::string_view b_;
};

std::string Cut(const std::string& before) { return "it ends before " + before + ": the file is cut short"; }
std::string Damaged(const char* what, std::size_t at)
{
    return std::string("damaged: ") + what + " at byte " + std::to_string(at + 1);
}

// Chunks of a length, a type, the data and a CRC, to the IEND chunk.
Why Png(const Bytes& b)
{
    for (std::size_t at = 8;;) {
        if (!b.Has(at, 12)) {
            return Cut("its IEND chunk");
        }
        const std::uint32_t length = b.Be32(at);
        if (length > 0x7fffffffu) {
            return Damaged("a chunk's length out of range", at);
        }
        if (!b.Has(at, std::uint64_t{12} + length)) {
            return Cut("the end of a chunk and its IEND chunk");
        }
        if (b.Text(at + 4, 4) == "IEND") {
            return std::nullopt;
        }
        at += 12 + length;
    }
}

// Segments of a stated length; after each start of scan the entropy-coded data, in
// which a 0xFF byte is followed by 0 or a restart marker, up to the next marker; the
// end-of-image marker ends the file. A progressive file has several scans: by then
// they must have given every coefficient of every component its last bit (a scan of
// it with a successive approximation of 0), as one scan of a baseline file does. A
// progressive file ended after its first scans would leave the rest to the decoder.
Why Jpeg(const Bytes& b)
{
    // The components of a baseline, extended or progressive frame, and the coefficients
    // of each that a scan has finished.
    std::map<unsigned, std::bitset<64>> finished;
    for (std::size_t at = 2;;) {
        if (!b.Has(at, 1)) {
            return Cut("its end-of-image marker");
        }
        if (b.At(at) != 0xff) {
            return Damaged("a marker expected", at);
        }
        while (b.Has(at, 1) && b.At(at) == 0xff) {
            ++at;  // fill bytes
        }
        if (!b.Has(at, 1)) {
            return Cut("its end-of-image marker");
        }
        const unsigned marker = b.At(at++);
        if (marker == 0xd9) {
            for (const auto& [component, coefficients] : finished) {
                if (!coefficients.all()) {
                    return "its scans end before they finish component " + std::to_string(component) +
                           " (a progressive picture cut after its first scans?), which leaves the rest undefined";
                }
            }
            return std::nullopt;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue;  // no length
        }
        if (marker == 0x00 || marker == 0xd8) {
            return Damaged("a misplaced marker", at - 1);
        }
        if (!b.Has(at, 2) || !b.Has(at, b.Be16(at))) {
            return Cut("the end of a segment and its end-of-image marker");
        }
        if (b.Be16(at) < 2) {
            return Damaged("a segment's length out of range", at);
        }
        const std::size_t length = b.Be16(at);
        if ((marker == 0xc0 || marker == 0xc1 || marker == 0xc2) && length >= 8 && length >= 8 + 3 * b.At(at + 7)) {
            for (unsigned i = 0; i < b.At(at + 7); ++i) {
                finished[b.At(at + 8 + 3 * i)];
            }
        }
        if (marker == 0xda && length >= 3 && length >= 6 + 2 * b.At(at + 2)) {
            const unsigned count = b.At(at + 2), first = b.At(at + 3 + 2 * count), last = b.At(at + 4 + 2 * count);
            const bool lastBit = (b.At(at + 5 + 2 * count) & 15) == 0;
            for (unsigned i = 0; i < count && lastBit; ++i) {
                const auto component = finished.find(b.At(at + 3 + 2 * i));
                for (unsigned k = first; component != finished.end() && k <= std::min(last, 63u); ++k) {
                    component->second.set(k);
                }
            }
        }
        at += length;
        if (marker == 0xda) {
            for (;; ++at) {
                if (!b.Has(at, 2)) {
                    return Cut("the end of a scan and its end-of-image marker");
                }
                const unsigned next = b.At(at + 1);
                if (b.At(at) == 0xff && next != 0 && (next < 0xd0 || next > 0xd7)) {
                    break;
                }
            }
        }
    }
}

// Sub-blocks of a length byte each, ended by an empty one; at moves past them.
bool GifSubBlocks(const Bytes& b, std::size_t& at)
{
    for (;;) {
        if (!b.Has(at, 1)) {
            return false;
        }
        const unsigned length = b.At(at++);
        if (length == 0) {
            return true;
        }
        if (!b.Has(at, length)) {
            return false;
        }
        at += length;
    }
}

// The pixels that an image's LZW data (its sub-blocks from at, after the code size)
// writes up to its end code, or why they cannot be counted. Codes are read as a
// decoder reads them: each adds an entry one pixel longer than the one before it to
// the table, whose codes widen up to 12 bits; a clear code starts it afresh.
std::variant<std::uint64_t, std::string> GifPixels(const Bytes& b, std::size_t at, unsigned codeSize)
{
    if (codeSize < 2 || codeSize > 8) {
        return Damaged("an LZW code size out of range", at - 1);
    }
    std::string data;
    for (unsigned length; b.Has(at, 1) && (length = b.At(at)) != 0; at += 1 + length) {
        data.append(b.Text(at + 1, length));
    }
    const unsigned clear = 1u << codeSize, end = clear + 1;
    std::vector<std::uint32_t> lengths(4096, 1);
    unsigned width = codeSize + 1, next = end + 1;
    int previous = -1;  // none after a clear code
    std::uint64_t pixels = 0, bit = 0;
    for (;;) {
        if (bit + width > 8 * std::uint64_t{data.size()}) {
            return pixels;  // no end code: the data ends with the sub-blocks
        }
        unsigned code = 0;
        for (unsigned i = 0; i < width; ++i, ++bit) {
            code |= (static_cast<unsigned char>(data[bit / 8]) >> (bit % 8) & 1u) << i;
        }
        if (code == clear) {
            width = codeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code == end) {
            return pixels;
        }
        if (code > next || (previous < 0 && code > end)) {
            return std::string("damaged: an LZW code beyond its table");
        }
        const std::uint32_t length = code == next ? lengths[static_cast<unsigned>(previous)] + 1 : lengths[code];
        pixels += length;
        if (previous >= 0 && next < 4096) {
            lengths[next++] = lengths[static_cast<unsigned>(previous)] + 1;
            if (next == 1u << width && width < 12) {
                ++width;
            }
        }
        previous = static_cast<int>(code);
    }
}

// The screen descriptor and its colour table, then extensions and images of
// sub-blocks, to the trailer byte. One image only (an animation's first frame is not
// the picture), whose LZW data writes every one of its pixels.
Why Gif(const Bytes& b)
{
    if (!b.Has(0, 13)) {
        return Cut("its screen descriptor");
    }
    std::size_t at = 13;
    if (b.At(10) & 0x80) {
        at += std::size_t{3} << ((b.At(10) & 7) + 1);
    }
    for (int images = 0;;) {
        if (!b.Has(at, 1)) {
            return Cut("its trailer");
        }
        const unsigned block = b.At(at++);
        if (block == 0x3b) {
            if (images > 1) {
                return "it holds " + std::to_string(images) + " pictures, an animation; make takes one picture a file";
            }
            return images > 0 ? Why{} : Why{"it holds no picture"};
        }
        std::uint64_t area = 0;
        if (block == 0x21) {
            ++at;  // the extension's label
        } else if (block == 0x2c) {
            if (!b.Has(at, 9)) {
                return Cut("the end of an image descriptor and its trailer");
            }
            const unsigned flags = b.At(at + 8);
            area = std::uint64_t{b.Le16(at + 4)} * b.Le16(at + 6);
            at += 9 + ((flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : 0) + 1;  // + the LZW code size
            ++images;
        } else {
            return Damaged("an unknown block", at - 1);
        }
        const std::size_t data = at;
        if (!GifSubBlocks(b, at)) {
            return Cut("the end of a block and its trailer");
        }
        if (block == 0x2c) {
            const auto pixels = GifPixels(b, data, b.At(data - 1));
            if (const std::string* why = std::get_if<std::string>(&pixels)) {
                return *why;
            }
            if (std::get<std::uint64_t>(pixels) < area) {
                return "its picture data ends after " + std::to_string(std::get<std::uint64_t>(pixels)) + " of its " +
                       std::to_string(area) + " pixels, which leaves the rest undefined";
            }
        }
    }
}

// A bitmap of 8 bits or fewer a pixel whose pixel at (x, y) (from the first row stored)
// names a colour beyond its palette: Qt's decoder leaves such a pixel to whatever
// memory held.
std::string UndefinedColour(std::uint64_t x, std::uint64_t y, std::uint64_t colours)
{
    return "pixel " + std::to_string(x + 1) + " of row " + std::to_string(y + 1) + " (as stored) names a colour " +
           "beyond the " + std::to_string(colours) + " of its palette, which leaves it undefined";
}

// An RLE8 or RLE4 bitmap's codes, which must write every pixel of every row, each row
// ended by an end-of-line code (the last may be the end-of-bitmap code itself). A run
// may cover the padding of a row to 32 bits, as ImageMagick writes them. Qt's
// decoder leaves the pixels that a delta code or an early end skips to whatever memory
// held, so such a bitmap is refused as undefined.
Why BmpRle(const Bytes& b, std::size_t at, std::uint64_t width, std::uint64_t height, bool rle8,
           std::uint64_t colours)
{
    const std::uint64_t bits = rle8 ? 8 : 4, padded = (width * bits + 31) / 32 * 32 / bits;
    std::uint64_t x = 0, y = 0;
    // Whether the index, written at (x + i, y), names a colour of the palette.
    auto beyond = [&](unsigned index, std::uint64_t i) { return x + i < width && index >= colours; };
    for (;;) {
        if (!b.Has(at, 2)) {
            return Cut("its end-of-bitmap code");
        }
        const unsigned count = b.At(at), code = b.At(at + 1);
        at += 2;
        if (count > 0 || code >= 3) {  // a run of count pixels, or code pixels given one by one
            const unsigned pixels = count > 0 ? count : code;
            if (y >= height || x + pixels > padded) {
                return Damaged("a run past the end of its row", at - 2);
            }
            if (count == 0) {
                const std::size_t bytes = rle8 ? code : (code + 1) / 2;
                if (!b.Has(at, (bytes + 1) & ~std::size_t{1})) {
                    return Cut("its end-of-bitmap code");
                }
                for (unsigned i = 0; i < pixels; ++i) {
                    const unsigned byte = b.At(at + (rle8 ? i : i / 2));
                    if (beyond(rle8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15), i)) {
                        return UndefinedColour(x + i, y, colours);
                    }
                }
                at += (bytes + 1) & ~std::size_t{1};
            } else {
                for (unsigned i = 0; i < std::min(pixels, rle8 ? 1u : 2u); ++i) {
                    if (beyond(rle8 ? code : (i % 2 == 0 ? code >> 4 : code & 15), i)) {
                        return UndefinedColour(x + i, y, colours);
                    }
                }
            }
            x += pixels;
        } else if (code == 2) {
            return "it skips pixels with a delta code, which leaves them undefined";
        } else if (code == 1) {
            if ((x == 0 && y == height) || (x >= width && y + 1 == height)) {
                return std::nullopt;
            }
            return "it ends before its last pixel, which leaves the rest undefined";
        } else if (x < width) {
            return "a row ends before its last pixel, which leaves the rest undefined";
        } else {
            x = 0;
            if (++y > height) {
                return Damaged("a row past the last", at - 2);
            }
        }
    }
}

// The headers, then rows of a fixed size, or RLE codes.
Why Bmp(const Bytes& b)
{
    if (!b.Has(0, 26)) {
        return Cut("the end of its header");
    }
    const std::uint32_t pixels = b.Le32(10), header = b.Le32(14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    if (header == 12) {
        width = b.Le16(18);
        height = b.Le16(20);
        bits = b.Le16(24);
    } else if (header >= 40) {
        if (!b.Has(0, 54)) {
            return Cut("the end of its header");
        }
        width = static_cast<std::int32_t>(b.Le32(18));
        height = static_cast<std::int32_t>(b.Le32(22));
        bits = b.Le16(28);
        compression = b.Le32(30);
    } else {
        return Damaged("an unknown header size", 14);
    }
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    if (width <= 0 || rows == 0 || static_cast<std::uint64_t>(width) * rows > kMostPixels) {
        return "its header gives " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    }
    if (!b.Has(pixels, 0)) {
        return Cut("its pixels");
    }
    const auto columns = static_cast<std::uint64_t>(width);
    // The palette of a bitmap of 8 bits or fewer a pixel: as many colours as the header
    // gives, or as the depth can name when it gives 0.
    const std::uint64_t colours =
        bits > 8 ? 0 : header >= 40 && b.Le32(46) != 0 ? b.Le32(46) : std::uint64_t{1} << bits;
    if (compression == 1 || compression == 2) {
        if (height < 0 || bits != (compression == 1 ? 8u : 4u)) {
            return Damaged("an RLE bitmap stored top down or of the wrong depth", 22);
        }
        return BmpRle(b, pixels, columns, rows, compression == 1, colours);
    }
    if (compression != 0 && compression != 3 && compression != 6) {
        return "its compression (" + std::to_string(compression) + ") is not taken";
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return "its depth (" + std::to_string(bits) + " bits a pixel) is not taken";
    }
    const std::uint64_t stride = (columns * bits + 31) / 32 * 4;
    if (!b.Has(pixels, stride * rows)) {
        return Cut("the last of its " + std::to_string(rows) + " rows");
    }
    if (bits <= 8 && colours < (std::uint64_t{1} << bits)) {
        for (std::uint64_t y = 0; y < rows; ++y) {
            for (std::uint64_t x = 0; x < columns; ++x) {
                const std::uint64_t bit = x * bits;
                const unsigned byte = b.At(static_cast<std::size_t>(pixels + y * stride + bit / 8));
                if ((byte >> (8 - bits - bit % 8) & ((1u << bits) - 1)) >= colours) {
                    return UndefinedColour(x, y, colours);
                }
            }
        }
    }
    return std::nullopt;
}

bool IsSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }

// The numbers of a PBM, PGM or PPM file, comments skipped. A number counts only when
// a white-space byte ends it: one that runs to the end of the file may be cut.
class PnmNumbers {
public:
    explicit PnmNumbers(const Bytes& b) : b_(b) {}
    std::size_t At() const { return at_; }
    void SkipSpace()
    {
        while (b_.Has(at_, 1) && (IsSpace(b_.At(at_)) || b_.At(at_) == '#')) {
            if (b_.At(at_) == '#') {
                while (b_.Has(at_, 1) && b_.At(at_) != '\n') {
                    ++at_;
                }
            } else {
                ++at_;
            }
        }
    }
    // The next number, or nothing at the end or before anything else.
    std::optional<std::uint64_t> Next(std::size_t digits = 20)
    {
        SkipSpace();
        std::uint64_t value = 0;
        const std::size_t start = at_;
        while (b_.Has(at_, 1) && IsDigit(b_.At(at_)) && at_ - start < digits) {
            value = value * 10 + (b_.At(at_++) - '0');
        }
        // A lone digit of a plain PBM is whole even at the end of the file.
        if (at_ == start || at_ - start > 9 || (digits > 1 && (!b_.Has(at_, 1) || !IsSpace(b_.At(at_))))) {
            return std::nullopt;
        }
        return value;
    }

private:
    const Bytes& b_;
    std::size_t at_ = 2;
};

// The header's size and range, then every sample: raw ones counted in bytes, plain
// ones one by one (a plain PBM's digits may stand together).
Why Pnm(const Bytes& b)
{
    const unsigned kind = b.At(1) - '0';
    PnmNumbers numbers(b);
    const std::optional<std::uint64_t> width = numbers.Next(), height = numbers.Next();
    const std::optional<std::uint64_t> most = kind == 1 || kind == 4 ? std::optional<std::uint64_t>(1) : numbers.Next();
    if (!width || !height || !most) {
        return Cut("the end of its header");
    }
    if (*width == 0 || *height == 0 || *width * *height > kMostPixels || *most == 0 || *most > 65535) {
        return "its header gives " + std::to_string(*width) + " x " + std::to_string(*height) +
               " pixels of values up to " + std::to_string(*most);
    }
    const std::uint64_t channels = kind == 3 || kind == 6 ? 3 : 1;
    if (kind >= 4) {
        const std::uint64_t bytes = kind == 4 ? (*width + 7) / 8 * *height
                                              : *width * *height * channels * (*most > 255 ? 2 : 1);
        return b.Has(numbers.At() + 1, bytes) ? Why{} : Cut("its last pixel");
    }
    for (std::uint64_t n = *width * *height * channels; n > 0; --n) {
        if (!numbers.Next(kind == 1 ? 1 : 20)) {
            numbers.SkipSpace();
            if (n == 1 && !b.Has(numbers.At(), 1) && IsDigit(b.At(b.Size() - 1))) {
                return std::string("its last value runs to the end of the file, so it may be cut short; end the "
                                   "file with a newline if it is whole");
            }
            return b.Has(numbers.At(), 1) ? Damaged("a pixel value expected", numbers.At()) : Cut("its last pixel");
        }
    }
    return std::nullopt;
}

// The position just after the next "/* ... */" comment, white space and commas from
// at, in the C text of XBM and XPM files.
std::size_t SkipCFiller(const Bytes& b, std::size_t at)
{
    while (b.Has(at, 1)) {
        if (IsSpace(b.At(at)) || b.At(at) == ',') {
            ++at;
        } else if (b.Has(at, 2) && b.Text(at, 2) == "/*") {
            const std::size_t end = std::string_view(b.Text(at + 2, b.Size())).find("*/");
            at = end == std::string_view::npos ? b.Size() : at + 2 + end + 2;
        } else {
            break;
        }
    }
    return at;
}

// Whether the closing brace at at is followed by the semicolon that ends the C text.
bool Closed(const Bytes& b, std::size_t at)
{
    at = SkipCFiller(b, at + 1);
    return b.Has(at, 1) && b.At(at) == ';';
}

// Walks the items of a C initialiser "{ item, item, ... };" whose brace is at brace:
// item reads the one at its position and moves past it, or says why it cannot. Why
// the walk fails, or nothing when it reaches the closing brace and the semicolon.
template <typename Item>
Why CItems(const Bytes& b, std::size_t brace, const std::string& what, Item item)
{
    for (std::size_t at = SkipCFiller(b, brace + 1);; at = SkipCFiller(b, at)) {
        if (!b.Has(at, 1)) {
            return Cut("the closing brace of its " + what);
        }
        if (b.At(at) == '}') {
            return Closed(b, at) ? Why{} : Cut("the semicolon after its " + what);
        }
        if (Why why = item(at)) {
            return why;
        }
    }
}

// The whole number after "NAME_key" in a "#define", or nothing.
std::optional<std::uint64_t> XbmDefine(std::string_view text, std::string_view key)
{
    for (std::size_t at = 0; (at = text.find(key, at)) != std::string_view::npos; ++at) {
        std::size_t digit = at + key.size();
        while (digit < text.size() && (text[digit] == ' ' || text[digit] == '\t')) {
            ++digit;
        }
        std::uint64_t value = 0;
        std::size_t end = digit;
        for (; end < text.size() && IsDigit(static_cast<unsigned char>(text[end])) && end - digit < 10; ++end) {
            value = value * 10 + static_cast<unsigned>(text[end] - '0');
        }
        if (end > digit && end < text.size() && IsSpace(static_cast<unsigned char>(text[end]))) {
            return value;
        }
    }
    return std::nullopt;
}

// The size from the defines, then exactly its bytes between the braces.
Why Xbm(const Bytes& b)
{
    const std::string_view text = b.Text(0, b.Size());
    const std::size_t brace = text.find('{', SkipCFiller(b, 0));  // not one in a leading comment
    const std::string_view head = text.substr(0, brace);
    const std::optional<std::uint64_t> width = XbmDefine(head, "_width"), height = XbmDefine(head, "_height");
    if (brace == std::string_view::npos || !width || !height) {
        return Cut("its size and the brace of its bytes");
    }
    if (*width == 0 || *height == 0 || *width * *height > kMostPixels) {
        return "its header gives " + std::to_string(*width) + " x " + std::to_string(*height) + " pixels";
    }
    std::uint64_t count = 0;
    const Why walk = CItems(b, brace, "bytes", [&](std::size_t& at) -> Why {
        const std::size_t start = at;
        while (b.Has(at, 1) && (std::isxdigit(b.At(at)) || b.At(at) == 'x' || b.At(at) == 'X')) {
            ++at;
        }
        if (at == start) {
            return Damaged("a byte value expected", at);
        }
        ++count;
        return std::nullopt;
    });
    if (walk) {
        return walk;
    }
    const std::uint64_t wanted = (*width + 7) / 8 * *height;
    if (count != wanted) {
        return "it holds " + std::to_string(count) + " bytes of pixels where its size needs " + std::to_string(wanted);
    }
    return std::nullopt;
}

// The strings between the braces: the values, the colours, then a row of pixels each,
// every row as long as the values say; the closing brace ends it.
Why Xpm(const Bytes& b)
{
    const std::size_t brace = b.Text(0, b.Size()).find('{');
    if (brace == std::string_view::npos) {
        return Cut("the brace of its strings");
    }
    std::vector<std::string_view> strings;
    const Why walk = CItems(b, brace, "strings", [&](std::size_t& at) -> Why {
        if (b.At(at) != '"') {
            return Damaged("a string expected", at);
        }
        const std::size_t end = b.Text(at + 1, b.Size()).find('"');
        if (end == std::string_view::npos) {
            return Cut("the end of a string");
        }
        strings.push_back(b.Text(at + 1, end));
        at += end + 2;
        return std::nullopt;
    });
    if (walk) {
        return walk;
    }
    std::uint64_t width = 0, height = 0, colours = 0, perPixel = 0;
    const std::string values(strings.empty() ? std::string_view() : strings[0]);
    if (std::sscanf(values.c_str(), "%lu %lu %lu %lu", &width, &height, &colours, &perPixel) != 4 || width == 0 ||
        height == 0 || perPixel == 0 || width * height > kMostPixels || colours > kMostPixels) {
        return std::string("its values string is not 'WIDTH HEIGHT COLOURS CHARACTERS' of a picture");
    }
    if (strings.size() < 1 + colours + height) {
        return "it holds " + std::to_string(strings.size() - std::min<std::uint64_t>(strings.size(), 1 + colours)) +
               " rows of pixels where its size needs " + std::to_string(height);
    }
    for (std::uint64_t row = 0; row < height; ++row) {
        if (strings[1 + colours + row].size() != width * perPixel) {
            return "row " + std::to_string(row + 1) + " of its pixels is not " + std::to_string(width) + " pixels long";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureFormat> FormatOf(std::string_view bytes)
{
    const auto begins = [&](std::string_view magic) { return bytes.starts_with(magic); };
    if (begins("\x89PNG\r\n\x1a\n")) {
        return PictureFormat::Png;
    }
    if (begins("\xff\xd8\xff")) {
        return PictureFormat::Jpeg;
    }
    if (begins("GIF87a") || begins("GIF89a")) {
        return PictureFormat::Gif;
    }
    if (begins("BM")) {
        return PictureFormat::Bmp;
    }
    if (bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
        IsSpace(static_cast<unsigned char>(bytes[2]))) {
        return PictureFormat::Pnm;
    }
    if (begins("/* XPM */")) {
        return PictureFormat::Xpm;
    }
    // An XBM file may begin with a comment ("/* Created with GIMP */").
    if (bytes.substr(SkipCFiller(Bytes(bytes), 0)).starts_with("#define")) {
        return PictureFormat::Xbm;
    }
    return std::nullopt;
}

const char* QtFormatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Pnm:
        return "pbm";  // Qt's one handler of the three
    case PictureFormat::Xbm:
        return "xbm";
    case PictureFormat::Xpm:
        return "xpm";
    }
    return "";
}

std::optional<std::string> WhyNotWhole(PictureFormat format, std::string_view bytes)
{
    const Bytes b(bytes);
    switch (format) {
    case PictureFormat::Png:
        return Png(b);
    case PictureFormat::Jpeg:
        return Jpeg(b);
    case PictureFormat::Gif:
        return Gif(b);
    case PictureFormat::Bmp:
        return Bmp(b);
    case PictureFormat::Pnm:
        return Pnm(b);
    case PictureFormat::Xbm:
        return Xbm(b);
    case PictureFormat::Xpm:
        return Xpm(b);
    }
    return "an unknown format";
}

}  // namespace dcdtool
