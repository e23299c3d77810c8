/*
 * Turns image folders, IDX pairs and CSV rows into samples of a digit and its cells. Each of the
 * three readers finds the label in its own way and builds a GreyImage with one byte per pixel, row
 * by row, then hands both to Reduced, which does the reduction and refuses blank pictures. A
 * single bad item throws a SourceError naming it, so the caller gets either the full result or
 * none of it. The functions share no state; the helpers that check sizes and numbers run before
 * any pixel is indexed.
 */
#include "tools/sources.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <set>

namespace dcdtool {

namespace fs = std::filesystem;

namespace {

std::set<std::string> ImageExtensions()
{
    // Stored in lower case with the leading dot, such as ".png", because that is the form
    // LowerExtension returns; the lookup in ReadImages is an exact match.
    std::set<std::string> extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        extensions.insert(std::string(".").append(format.toLower().toStdString()));
    }
    return extensions;
}

std::string LowerExtension(const fs::path& file)
{
    std::string extension = file.extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit of an image from its folder's name or its own, as ReadImages says.
std::optional<int> DigitOf(const fs::path& file)
{
    // Made absolute first so that a bare "scan.png", given while working inside folder 7, still
    // has a parent named "7". The folder wins over the file name: 7/3_a.png is a 7.
    const std::string folder = fs::absolute(file).parent_path().filename().string();
    if (folder.size() == 1 && IsDigit(folder[0])) {
        return folder[0] - '0';
    }
    const std::string name = file.filename().string();
    // "7_scan.png" gives 7, while "12.png" gives nothing because its second character is a digit
    // too. The size test lets a file named just "7" through without looking at a second character.
    if (!name.empty() && IsDigit(name[0]) && (name.size() == 1 || !IsDigit(name[1]))) {
        return name[0] - '0';
    }
    return std::nullopt;
}

// The picture as grey levels, transparent parts seen against white paper.
GreyImage GreyOf(const QImage& loaded)
{
    // This format holds one 32-bit QRgb per pixel, which the cast of each scan line relies on, and
    // its colours are not premultiplied by alpha, so the blend below applies alpha exactly once.
    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    GreyImage grey{image.width(), image.height(), {}};
    grey.Grey.reserve(static_cast<std::size_t>(grey.Width) * grey.Height);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Weighted mean of the grey and white 255, with 127 added to round to nearest. Black
            // at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127; a fully transparent pixel
            // gives 255 whatever its colour.
            grey.Grey.push_back(static_cast<std::uint8_t>((qGray(line[x]) * alpha + 255 * (255 - alpha) + 127) / 255));
        }
    }
    return grey;
}

Sample ReadImage(const fs::path& file, double threshold)
{
    // Settled before decoding, so a file without a digit is refused without reading its pixels.
    const std::optional<int> digit = DigitOf(file);
    if (!digit) {
        throw SourceError(file.string() +
                          ": cannot tell its digit: put it in a folder named after the digit (7/) or begin its "
                          "name with the digit (7_scan.png)");
    }
    QImageReader reader(QString::fromStdString(file.string()));
    const QImage image = reader.read();
    if (image.isNull()) {
        throw SourceError(file.string() + ": not a readable image (" + reader.errorString().toStdString() + ")");
    }
    return Reduced(*digit, GreyOf(image), threshold, file.string());
}

std::vector<unsigned char> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SourceError(path + ": cannot be opened");
    }
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw SourceError(path + ": cannot be read");
    }
    return bytes;
}

std::uint32_t BigEndian(const std::vector<unsigned char>& bytes, std::size_t at)
{
    // The caller must make sure that four bytes exist from at onwards. Each byte is widened before
    // its shift, since a plain unsigned char would become a signed int and a high first byte would
    // run into the sign bit.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

bool Gzipped(const std::vector<unsigned char>& bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

// An IDX file's bytes after checking its magic and that its size is what the header
// promises: dimensions counts, each of them 32 bits, then their product in bytes.
std::vector<unsigned char> ReadIdxFile(const std::string& path, std::uint32_t magic, const char* what,
                                       std::vector<std::uint32_t>& dimensions)
{
    std::vector<unsigned char> bytes = ReadWhole(path);
    // Tested before the magic, so a packed file gets the advice to unpack it rather than the
    // message that it is not IDX.
    if (Gzipped(bytes)) {
        throw SourceError(path + ": compressed with gzip; unpack it first (gunzip -k '" + path + "')");
    }
    // The low byte of the magic is the number of dimensions: 0x00000803 gives 3 and a header of 16
    // bytes, 0x00000801 gives 1 and a header of 8.
    const std::size_t count = magic & 0xff;
    const std::size_t header = 4 + 4 * count;
    // The size test comes first so that BigEndian stays within the bytes; it also keeps the
    // subtraction of header below from wrapping.
    if (bytes.size() < header || BigEndian(bytes, 0) != magic) {
        throw SourceError(path + ": not an IDX " + what + " file (it must begin with the bytes 00 00 08 0" +
                          std::to_string(count) + ")");
    }
    std::uint64_t size = 1;
    dimensions.clear();
    for (std::size_t d = 0; d < count; ++d) {
        dimensions.push_back(BigEndian(bytes, 4 + 4 * d));
        size *= dimensions.back();
    }
    // An exact match is required, so trailing bytes are refused as well as missing ones.
    if (bytes.size() - header != size) {
        throw SourceError(path + ": its header promises " + std::to_string(size) + " bytes of data, the file holds " +
                          std::to_string(bytes.size() - header));
    }
    // With the header gone, offset 0 is the first pixel or label, as the index arithmetic in
    // ReadIdx expects.
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header));
    return bytes;
}

// A whole number within [low, high] spelled by text, or nothing.
std::optional<int> Number(std::string_view text, int low, int high)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring end to reach the end of the text refuses partial numbers: "12a" and "3.5" stop
    // early and give nothing.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Sample Reduced(int digit, const GreyImage& image, double threshold, const std::string& item)
{
    const std::optional<CellGrid> cells = ReduceToCells(image, threshold);
    if (!cells) {
        throw SourceError(item + ": no ink to be seen: the picture is blank");
    }
    return {digit, *cells};
}

ImageFolderResult ReadImages(const std::string& path, double threshold)
{
    ImageFolderResult result;
    const std::set<std::string> extensions = ImageExtensions();
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        if (!fs::exists(path, error)) {
            throw SourceError(path + ": no such file or folder");
        }
        // A file named directly skips the extension test, but it still needs a digit and must
        // decode.
        result.Samples.push_back(ReadImage(path, threshold));
        return result;
    }
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(path, error), end;
    // The error_code forms report a failing folder through error instead of throwing, and the
    // check after the loop turns that into a SourceError.
    for (; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory()) {
                it.disable_recursion_pending();  // nothing under a hidden folder either
            }
        } else if (it->is_regular_file()) {
            files.push_back(it->path());
        }
    }
    if (error) {
        throw SourceError(path + ": cannot be searched (" + error.message() + ")");
    }
    // Directory iteration has no specified order; sorting gives the same samples in the same order
    // on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (extensions.count(LowerExtension(file))) {
            result.Samples.push_back(ReadImage(file, threshold));
        } else {
            // Only the extension leads here. A file with an image extension that has no digit or
            // does not decode stops the whole read instead.
            result.Skipped.push_back(file.string());
        }
    }
    return result;
}

std::optional<std::uint32_t> IdxMagic(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[4];
    // Fails both for a file that did not open and for one shorter than four bytes.
    if (!in.read(reinterpret_cast<char*>(head), 4)) {
        return std::nullopt;
    }
    return BigEndian(std::vector<unsigned char>(head, head + 4), 0);
}

std::vector<Sample> ReadIdx(const std::string& imagesPath, const std::string& labelsPath, double threshold)
{
    std::vector<std::uint32_t> imageDims, labelDims;
    const std::vector<unsigned char> pixels = ReadIdxFile(imagesPath, kIdxImages, "image", imageDims);
    const std::vector<unsigned char> labels = ReadIdxFile(labelsPath, kIdxLabels, "label", labelDims);
    // ReadIdxFile leaves three dimensions for the images and one for the labels, so these indexes
    // exist. Once the counts agree, labels.size() is also the number of pictures, which bounds the
    // slices taken below.
    if (imageDims[0] != labelDims[0]) {
        throw SourceError(imagesPath + " holds " + std::to_string(imageDims[0]) + " images but " + labelsPath +
                          " holds " + std::to_string(labelDims[0]) + " labels");
    }
    const int rows = static_cast<int>(imageDims[1]);
    const int columns = static_cast<int>(imageDims[2]);
    // Pixels per picture: 28 x 28 gives 784, so the picture at i = 2 covers bytes 1568 to 2351.
    const std::size_t area = static_cast<std::size_t>(rows) * columns;
    std::vector<Sample> samples;
    samples.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string item = " item " + std::to_string(i + 1);
        if (labels[i] > 9) {
            throw SourceError(labelsPath + ":" + item + ": label " + std::to_string(labels[i]) + " is outside 0-9");
        }
        // IDX collections store ink as high values on 0; the reduction tells either way.
        GreyImage image{columns, rows, {pixels.begin() + static_cast<std::ptrdiff_t>(i * area),
                                        pixels.begin() + static_cast<std::ptrdiff_t>((i + 1) * area)}};
        samples.push_back(Reduced(labels[i], image, threshold, imagesPath + ":" + item));
    }
    return samples;
}

std::vector<Sample> ReadCsv(const std::string& path, std::optional<int> width, double threshold)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SourceError(path + ": cannot be opened");
    }
    std::vector<Sample> samples;
    std::string line;
    // Blank lines are counted too, so the row in a message matches the line number in an editor.
    for (int row = 1; std::getline(in, line); ++row) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        // The fields are views into line and hold only until the next getline.
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1)) {
            fields.push_back(rest.substr(0, comma));
        }
        // The text after the last comma, or the whole line when there is none, so fields[0] always
        // exists. A trailing comma leaves an empty last field, which is refused as a grey value.
        fields.push_back(rest);
        const std::string where = path + ": row " + std::to_string(row) + ": ";
        const std::optional<int> label = Number(fields[0], 0, 9);
        if (!label) {
            // The second, unbounded parse separates a header from a bad label: on row 1 "label" is
            // skipped, while "12" is a number out of range and is reported.
            if (row == 1 && !Number(fields[0], std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
                continue;  // a header
            }
            throw SourceError(where + "label '" + std::string(fields[0]) + "' is not a digit 0-9");
        }
        GreyImage image;
        image.Grey.reserve(fields.size() - 1);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::optional<int> grey = Number(fields[i], 0, 255);
            if (!grey) {
                throw SourceError(where + "value " + std::to_string(i) + " ('" + std::string(fields[i]) +
                                  "') is not a whole number from 0 to 255");
            }
            image.Grey.push_back(static_cast<std::uint8_t>(*grey));
        }
        const int count = static_cast<int>(image.Grey.size());
        image.Width = width.value_or(static_cast<int>(std::lround(std::sqrt(count))));
        // Width is tested before the remainder, which would otherwise divide by zero. Without a
        // given width the square test is needed as well: 6 values round to width 2, which divides
        // 6, yet 2 * 2 is not 6. With width 3 the same 6 values make 2 rows.
        if (count == 0 || image.Width <= 0 || count % image.Width != 0 ||
            (!width && image.Width * image.Width != count)) {
            throw SourceError(where + std::to_string(count) + " grey values do not make a picture " +
                              (width ? std::to_string(*width) + " wide" : std::string("square (give --width)")));
        }
        image.Height = count / image.Width;
        samples.push_back(Reduced(*label, image, threshold, path + ": row " + std::to_string(row)));
    }
    // getline ends the loop at the end of the file and on a read failure alike; bad() tells the
    // failure apart.
    if (in.bad()) {
        throw SourceError(path + ": cannot be read");
    }
    return samples;
}

}  // namespace dcdtool
