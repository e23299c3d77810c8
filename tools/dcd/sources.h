// The sources a database is made from: folders of images, IDX image and label files
// (the format of the classic 28 x 28 handwritten-digit collections) and CSV rows of a
// label and grey values. Each picture is reduced to cells as it is read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/common/visible_text.h"
#include "tools/dcd/reduce.h"

namespace dcdtool {

struct Sample {
    int Digit = 0;  // 0..9
    CellGrid Cells{};
};

// A source that cannot be used: the message names the file and the item.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most pixels a picture of an IDX file or a CSV row may have (4096 x 4096).
inline constexpr std::uint64_t kLargestPicture = std::uint64_t{1} << 24;
// The largest source file read.
inline constexpr std::uint64_t kLargestSource = std::uint64_t{1} << 32;

// A source file's bytes, read whole, with its path for the messages and the file's
// identity (device and inode) as it was opened.
struct SourceFile {
    std::string Path;
    std::string Bytes;
    dev_t Device = 0;
    ino_t Inode = 0;
};

// The files one make has read, by identity: one file reached twice (through a link in
// a folder, or as a folder's picture and a source of its own) would give its samples
// twice, and as a training and a test picture the test would measure a sample the
// network trained on.
class FilesRead {
public:
    // Notes file as read for half ("a", "a training" or "a test" source); throws
    // SourceError when the same file was read before.
    void Add(const SourceFile& file, const char* half);

private:
    struct Earlier {
        std::string Path;
        const char* Half;
    };
    std::map<std::pair<dev_t, ino_t>, Earlier> read_;
};

// Opens path once, refuses anything but a regular file (a FIFO or a device could
// block or never end) and reads it whole. Throws SourceError with the system's reason.
SourceFile ReadSourceFile(const std::string& path);

// Text as a message quotes it (tools/common/visible_text.h).
using common::Visible;
// A field as a message quotes it: visible, in quotes, a long one by its first 40 bytes
// and its length.
std::string Quoted(std::string_view field);

// A file left out of a folder, and why.
struct SkippedFile {
    std::string Path;
    std::string Why;  // "not an image", "a loop of symbolic links", ...
    friend bool operator==(const SkippedFile&, const SkippedFile&) = default;
};

struct ImageFolderResult {
    std::vector<Sample> Samples;
    std::vector<SkippedFile> Skipped;  // files that are not images, left alone
};

// The images under path (a folder, searched through its sub-folders, or one image
// file), in the order of their paths. A file counts as an image by its extension: one
// of a format whose structure tells whether a picture is whole (PNG, JPEG, GIF, BMP,
// PBM/PGM/PPM, XBM, XPM); any other, an icon's or a TIFF's too, is skipped, whatever
// Qt's plugins read. Hidden files and folders are left out, links to folders are not
// followed. The digit of an image is the name of its folder when that is a
// single digit, otherwise the first character of its file name when that is a digit
// not followed by another digit ("7_scan.png", "7.png"; not "12.png").
// Each image read is added to read, when given, for half.
ImageFolderResult ReadImages(const std::string& path, double threshold, FilesRead* read = nullptr,
                             const char* half = "a");

// Whether a file of this name counts as an image.
bool HasImageExtension(const std::string& path);

// An image file's sample. Its format is told by its content and must be one whose
// structure proves the picture whole (whole_picture.h); then the decoder of that
// format must read it cleanly: an error or a warning, or pixels it left unset, make it
// unreadable.
Sample ReadImage(const SourceFile& file, double threshold);

// An IDX image file (magic 0x00000803, unsigned bytes, count x rows x columns) and its
// IDX label file (magic 0x00000801, count labels 0..9), read as pairs of the same index.
std::vector<Sample> ReadIdx(const SourceFile& images, const SourceFile& labels, double threshold);
std::vector<Sample> ReadIdx(const std::string& imagesPath, const std::string& labelsPath, double threshold);

// The first four bytes of a file as the IDX magic number, or nothing when it is shorter.
std::optional<std::uint32_t> IdxMagic(const SourceFile& file);
// Throws SourceError, saying to unpack it, for a file compressed with gzip.
void RefuseGzip(const SourceFile& file);
// Whether the file begins as IDX files do: two zero bytes, a type code, 1 to 4 dimensions.
bool LooksLikeIdx(const SourceFile& file);
inline constexpr std::uint32_t kIdxImages = 0x00000803;
inline constexpr std::uint32_t kIdxLabels = 0x00000801;

// CSV rows "label,grey,grey,...": the label 0..9, then the grey values 0..255 of a
// picture row by row, width values a row (without a width the picture must be square).
// A byte-order mark is skipped; a first row none of whose fields is a number is a
// header and is skipped, as are empty rows. Rows end in LF, CR LF or a lone CR; a
// field in double quotes ("7") is read without them. Commas separate the fields, or, when the
// first row has none, semicolons or tabs (as spreadsheets save under locales with a
// decimal comma).
std::vector<Sample> ReadCsv(const SourceFile& file, std::optional<int> width, double threshold);
std::vector<Sample> ReadCsv(const std::string& path, std::optional<int> width, double threshold);

// Turns a grey picture into a sample, or says why not: a blank picture, or strokes too
// thin for any cell to reach the threshold.
Sample Reduced(int digit, const GreyImage& image, double threshold, const std::string& item);

}  // namespace dcdtool
