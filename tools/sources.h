// The sources a database is made from: folders of images, IDX image and label files
// (the format of the classic 28 x 28 handwritten-digit collections) and CSV rows of a
// label and grey values. Each picture is reduced to cells as it is read.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/reduce.h"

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

struct ImageFolderResult {
    std::vector<Sample> Samples;
    std::vector<std::string> Skipped;  // files that are not images, left alone
};

// The images under path (a folder, searched through its sub-folders, or one image
// file), in the order of their paths. A file counts as an image by its extension
// (any format QImage reads); hidden files and folders are left out. The digit of an
// image is the name of its folder when that is a single digit, otherwise the first
// character of its file name when that is a digit not followed by another digit
// ("7_scan.png", "7.png"; not "12.png").
ImageFolderResult ReadImages(const std::string& path, double threshold);

// An IDX image file (magic 0x00000803, unsigned bytes, count x rows x columns) and its
// IDX label file (magic 0x00000801, count labels 0..9), read as pairs of the same index.
std::vector<Sample> ReadIdx(const std::string& imagesPath, const std::string& labelsPath, double threshold);

// The first four bytes of a file as the IDX magic number, or nothing when the file is
// shorter or cannot be opened. Used to tell IDX files among the sources.
std::optional<std::uint32_t> IdxMagic(const std::string& path);
inline constexpr std::uint32_t kIdxImages = 0x00000803;
inline constexpr std::uint32_t kIdxLabels = 0x00000801;

// CSV rows "label,grey,grey,...": the label 0..9, then the grey values 0..255 of a
// picture row by row, width values a row (without a width the picture must be square).
// A first row whose label is not a number is a header and is skipped, as are empty rows.
std::vector<Sample> ReadCsv(const std::string& path, std::optional<int> width, double threshold);

// Turns a grey picture into a sample, or says why not (blank picture).
Sample Reduced(int digit, const GreyImage& image, double threshold, const std::string& item);

}  // namespace dcdtool
