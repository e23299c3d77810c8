/*
 * Reads samples from pictures, folders of pictures, IDX pairs and CSV files. ReadSourceFile loads
 * a file into memory in one go, and the format readers work on those bytes, so what was checked is
 * also what gets decoded. Each format is brought to a GreyImage with a digit and passes through
 * Reduced, which makes the cells or explains why there are none. Bad input throws SourceError and
 * ends the whole read; only entries of a folder that are not pictures to take are listed as
 * skipped instead. FilesRead, when given, remembers file identities across calls.
 */
#include "tools/dcd/sources.h"

#include "tools/dcd/whole_picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace dcdtool {

namespace fs = std::filesystem;

namespace {

// Takes the error number as an argument, so callers must pass errno before another call can change
// it.
[[noreturn]] void Unreadable(const std::string& path, int error)
{
    throw SourceError(path + ": cannot be read (" + std::strerror(error) + ")");
}

// The extensions of the pictures Qt reads: all of them, or only those of the formats
// whose structure tells whether a picture is whole (whole_picture.h).
std::set<std::string> ImageExtensions(bool takenOnly)
{
    static const std::set<std::string> taken = {".bmp", ".gif", ".jpeg", ".jpg", ".pbm",
                                                ".pgm", ".png", ".ppm", ".xbm", ".xpm"};
    std::set<std::string> extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const std::string extension = std::string(".").append(format.toLower().toStdString());
        // With takenOnly the result is an intersection: an extension in the list above still drops
        // out when the installed Qt has no reader for it.
        if (!takenOnly || taken.count(extension) > 0) {
            extensions.insert(extension);
        }
    }
    return extensions;
}

std::string LowerExtension(const fs::path& file)
{
    std::string extension = file.extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names would be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit of an image from its folder's name or its own, as ReadImages says.
std::optional<int> DigitOf(const fs::path& file)
{
    // The path is made absolute so that a bare scan.png, read while the current folder is named 7,
    // still finds its digit. The folder is asked first: 3/7_scan.png is a 3.
    const std::string folder = fs::absolute(file).parent_path().filename().string();
    if (folder.size() == 1 && IsDigit(folder[0])) {
        return folder[0] - '0';
    }
    const std::string name = file.filename().string();
    // Exactly one leading digit counts: 7_scan.png gives 7, while 12.png gives nothing, since
    // neither 1 nor 12 would be a sure label.
    if (!name.empty() && IsDigit(name[0]) && (name.size() == 1 || !IsDigit(name[1]))) {
        return name[0] - '0';
    }
    return std::nullopt;
}

// The picture as grey levels, transparent parts seen against white paper.
GreyImage GreyOf(const QImage& loaded)
{
    // ARGB32 keeps colours unmultiplied by alpha, which the blending below relies on; a
    // premultiplied format would apply alpha twice.
    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    GreyImage grey{image.width(), image.height(), {}};
    grey.Grey.reserve(static_cast<std::size_t>(grey.Width) * grey.Height);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Blends over white in whole numbers, with 127 added to round to nearest. Black at
            // alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127; a fully transparent pixel gives
            // 255 whatever its colour, and an opaque one keeps its grey.
            grey.Grey.push_back(static_cast<std::uint8_t>((qGray(line[x]) * alpha + 255 * (255 - alpha) + 127) / 255));
        }
    }
    return grey;
}

// Qt's decoders tell of damage they read past (a cut JPEG scan, a corrupt one) only as
// a warning. While one decodes, the first message is kept; any message counts.
class DecoderMessages {
public:
    // Replaces the handler of the whole process for as long as the object lives, so messages from
    // elsewhere in that time are caught too and are not printed. Objects must not overlap: a
    // second one would clear the first one's message.
    DecoderMessages() : previous_(qInstallMessageHandler(Keep)) { first_.clear(); }
    ~DecoderMessages() { qInstallMessageHandler(previous_); }
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;
    static const QString& First() { return first_; }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        // An empty message is stored as a placeholder text, because callers take an empty First()
        // to mean that nothing was reported.
        if (first_.isEmpty()) {
            first_ = message.isEmpty() ? QStringLiteral("a warning") : message;
        }
    }
    // Static because Qt takes a plain function pointer as handler, which has no object to store
    // into.
    static inline QString first_;
    QtMessageHandler previous_;
};

// One decoding into a picture first filled with fill; a null picture and why when
// the decoder fails or warns.
QImage DecodeFilled(const QByteArray& bytes, const QByteArray& format, uint fill, std::string& why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);  // the decoder of the format whose structure was checked
    // Installed before the size is asked for, so that warnings raised while the header is parsed
    // count as well as those from the pixels.
    const DecoderMessages messages;
    QImage image;
    const QSize size = reader.size();
    if (size.isValid()) {
        // Tested before the picture is allocated, so a header with huge dimensions costs no
        // memory. The factors are widened first because their product can overflow an int.
        if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) > kLargestPicture) {
            why = "its header gives " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                  " pixels, more than the " + std::to_string(kLargestPicture) + " of the largest picture taken";
            return {};
        }
        // The reader can decode into a picture passed to it when size and format match its own, so
        // both are taken from the reader. This is what lets the fill show through where no pixel
        // was written.
        image = QImage(size, reader.imageFormat() == QImage::Format_Invalid ? QImage::Format_ARGB32
                                                                             : reader.imageFormat());
        image.fill(fill);
    }
    if (!reader.read(&image) || image.isNull()) {
        why = reader.errorString().toStdString();
        return {};
    }
    if (!DecoderMessages::First().isEmpty()) {
        why = "the decoder says: " + DecoderMessages::First().toStdString();
        return {};
    }
    return image;
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
    // bits. The bytes 00 00 08 03 give 0x803. The caller must make sure that four bytes exist at
    // the position.
    const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(bytes[at + i])}; };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The dimensions of an IDX file after checking its magic, the picture size against
// its range and the file's size against what the header promises: the product of the
// dimensions in bytes. With a picture of at most 2^24 pixels and a count below 2^32,
// the product stays below 2^56.
std::vector<std::uint32_t> IdxDimensions(const SourceFile& file, std::uint32_t magic, const char* what)
{
    RefuseGzip(file);
    // The low byte of the magic is the number of dimensions, each stored in 4 bytes after it:
    // three dimensions make a header of 16 bytes, one makes 8.
    const std::size_t count = magic & 0xff;
    const std::size_t header = 4 + 4 * count;
    // The length is compared first, which keeps BigEndian here and in the loop below inside the
    // data.
    if (file.Bytes.size() < header || BigEndian(file.Bytes, 0) != magic) {
        throw SourceError(file.Path + ": not an IDX " + what + " file (it must begin with the bytes 00 00 08 0" +
                          std::to_string(count) + ")");
    }
    std::vector<std::uint32_t> dimensions;
    for (std::size_t d = 0; d < count; ++d) {
        dimensions.push_back(BigEndian(file.Bytes, 4 + 4 * d));
    }
    std::uint64_t size = dimensions[0];
    if (count == 3) {
        // The area is bounded before it is multiplied by the count; this order is what keeps the
        // 64-bit product from overflowing. A zero area is refused too, since such pictures would
        // have no pixels to reduce.
        const std::uint64_t area = std::uint64_t{dimensions[1]} * dimensions[2];
        if (area == 0 || area > kLargestPicture) {
            throw SourceError(file.Path + ": its header gives pictures of " + std::to_string(dimensions[1]) + " x " +
                              std::to_string(dimensions[2]) + " pixels; a picture has 1 to " +
                              std::to_string(kLargestPicture) + " pixels");
        }
        size *= area;
    }
    // The sizes must match exactly, so trailing bytes are refused like missing ones. For 60000
    // pictures of 28 x 28 that is 47040000 bytes after the header. The subtraction cannot wrap, as
    // the file is known to hold the header.
    if (file.Bytes.size() - header != size) {
        throw SourceError(file.Path + ": its header promises " + std::to_string(size) +
                          " bytes of data, the file holds " + std::to_string(file.Bytes.size() - header));
    }
    return dimensions;
}

// path as one word of a shell command: in single quotes, each of its own quotes
// closed, escaped and reopened.
std::string ShellWord(const std::string& path)
{
    std::string word = "'";
    for (const char c : path) {
        // For example it's.gz becomes 'it'\''s.gz', which a shell reads back as the one original
        // name.
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A field without the white space around it and, when it is quoted ("7"), its quotes,
// as spreadsheets write fields.
std::string_view Unquoted(std::string_view field)
{
    field = Trimmed(field);
    // The size test keeps a lone quote from being taken as both the opening and the closing one.
    // White space inside the quotes stays here; Number and IsAnyNumber trim it afterwards.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    return field;
}

// The next row of CSV text, which rest then follows: rows end in LF, CR LF or a lone
// CR (as older spreadsheets on the Mac save them).
std::string_view NextRow(std::string_view& rest)
{
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view row = rest.substr(0, end);
    // From "1,2\r\n3" the row is "1,2" and rest becomes "3"; CR LF is taken as one ending, so it
    // yields no empty row in between. Without any ending the row is all that is left and rest
    // becomes empty, which ends the callers' loops.
    const std::size_t after = end == std::string_view::npos ? rest.size()
                              : rest.substr(end, 2) == "\r\n" ? end + 2
                                                               : end + 1;
    rest.remove_prefix(after);
    return row;
}

// A whole number within [low, high] spelled by text, or nothing.
std::optional<int> Number(std::string_view text, int low, int high)
{
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must consume the whole text: "7.0" stops at the point and is refused, as is a
    // value too large for an int, which from_chars reports as an error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Any number at all: 7, 7.0, 1e3, nan. A row with one is data, never a header.
bool IsAnyNumber(std::string_view text)
{
    text = Trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond the range of double, such as 1e999, is still spelled as a number and counts.
    return !text.empty() && end == text.data() + text.size() &&
           (error == std::errc{} || error == std::errc::result_out_of_range);
}

// Why a folder's entry that is not a regular file is left out; nothing for a folder,
// which is searched.
std::optional<std::string> NotAFile(const fs::directory_entry& entry)
{
    std::error_code error;
    // Follows links, so the result describes the target; a link that leads nowhere or in circles
    // shows up as an error.
    const fs::file_status target = fs::status(entry.path(), error);
    if (error) {
        if (error == std::errc::too_many_symbolic_link_levels) {
            return "a loop of symbolic links";
        }
        if (error == std::errc::no_such_file_or_directory) {
            return "a symbolic link to nothing";
        }
        return "cannot be read (" + error.message() + ")";
    }
    if (fs::is_directory(target)) {
        // The directory iterator does not descend into linked folders by default, so they are
        // reported here rather than passed over silently.
        if (fs::is_symlink(entry.symlink_status(error))) {
            return std::optional<std::string>("a symbolic link to a folder, not followed");
        }
        return std::nullopt;
    }
    if (!fs::is_regular_file(target)) {
        return "not a regular file";
    }
    // Regular files and real folders both return nothing, and the caller has to tell the two
    // apart.
    return std::nullopt;
}

}  // namespace

SourceFile ReadSourceFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, maybe for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Unreadable(path, errno);
    }
    // Closes the descriptor on each way out, including the exceptions thrown below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so type, size and identity belong to the very file
    // that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        Unreadable(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw SourceError(path + ": is a folder, where a file is wanted");
    }
    if (!S_ISREG(info.st_mode)) {
        throw SourceError(path + ": not a regular file (a pipe, a device or a socket may never end); give a file");
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Refused before the string of that size is allocated.
    if (size > kLargestSource) {
        throw SourceError(path + ": too large (" + std::to_string(size) + " bytes; at most " +
                          std::to_string(kLargestSource) + " are read)");
    }
    // What the file held when it was opened, and no more: a file that grows meanwhile
    // is read to that size.
    SourceFile file{path, std::string(static_cast<std::size_t>(size), '\0'), info.st_dev, info.st_ino};
    std::size_t done = 0;
    while (done < file.Bytes.size()) {
        // One read may deliver less than was asked for, so done advances by what arrived and the
        // loop asks for the remainder. A signal's interruption is simply retried.
        const ssize_t n = ::read(fd, file.Bytes.data() + done, file.Bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Unreadable(path, errno);
        }
        if (n == 0) {
            throw SourceError(path + ": became shorter while it was read");
        }
        done += static_cast<std::size_t>(n);
    }
    return file;
}

void FilesRead::Add(const SourceFile& file, const char* half)
{
    // Device and inode identify the file itself, so two names joined by a hard or symbolic link
    // collide here. try_emplace leaves an earlier entry untouched, which supplies the first path
    // and half for the message.
    const auto [at, added] = read_.try_emplace({file.Device, file.Inode}, Earlier{file.Path, half});
    if (added) {
        return;
    }
    const Earlier& earlier = at->second;
    // Wrapped in a string_view to compare the text; two char pointers would compare addresses.
    if (std::string_view(earlier.Half) == half) {
        throw SourceError(Visible(file.Path) + ": the same file as " + Visible(earlier.Path) + ", read as " + half +
                          " source already (a link?); its sample would be counted twice");
    }
    throw SourceError(Visible(file.Path) + ": the same file as " + Visible(earlier.Path) + ", read as " +
                      earlier.Half + " source (a link?), now as " + half +
                      " source; the test would measure a sample the network trained on");
}

std::string Visible(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string visible;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only control bytes are escaped, so a newline or an escape sequence in a file name cannot
        // disturb the terminal: byte 0x1b becomes \x1b. Bytes from 0x80 up pass unchanged, which
        // keeps UTF-8 names legible.
        if (byte < 0x20 || byte == 0x7f) {
            visible.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        } else {
            visible += c;
        }
    }
    return visible;
}

std::string Quoted(std::string_view field)
{
    constexpr std::size_t kShown = 40;
    // The limit counts bytes of the field before escaping. A field of 100 bytes shows its first
    // 40, then "...' (100 bytes)".
    if (field.size() <= kShown) {
        return "'" + Visible(field) + "'";
    }
    return "'" + Visible(field.substr(0, kShown)) + "...' (" + std::to_string(field.size()) + " bytes)";
}

bool HasImageExtension(const std::string& path)
{
    // Built once, at the first call, since the set of formats is the same for each file.
    static const std::set<std::string> extensions = ImageExtensions(true);
    return extensions.count(LowerExtension(path)) > 0;
}

Sample Reduced(int digit, const GreyImage& image, double threshold, const std::string& item)
{
    // Two failures are kept apart: no result means that nothing stands out from the background,
    // while a result of clear cells only means that there is ink but too little in each cell. Only
    // the second can be helped by a lower threshold.
    const std::optional<CellGrid> cells = ReduceToCells(image, threshold);
    if (!cells) {
        throw SourceError(item + ": no ink to be seen: the picture is blank");
    }
    if (std::all_of(cells->begin(), cells->end(), [](std::uint8_t cell) { return cell == 0; })) {
        throw SourceError(item + ": no cell is " + std::to_string(std::lround(threshold * 100)) +
                          " % ink: the strokes are too thin for 7 x 6 cells (a lower --threshold keeps them)");
    }
    return {digit, *cells};
}

Sample ReadImage(const SourceFile& file, double threshold)
{
    const std::optional<int> digit = DigitOf(file.Path);
    if (!digit) {
        throw SourceError(file.Path +
                          ": cannot tell its digit: put it in a folder named after the digit (7/) or begin its "
                          "name with the digit (7_scan.png)");
    }
    // The format is told by the content, whose structure proves the picture whole
    // before the decoder, which is handed the bytes read once (never the name), sees it.
    const std::optional<PictureFormat> format = FormatOf(file.Bytes);
    // From here on, why holds the reason for refusal; while it is empty the picture is still
    // acceptable and goes on to the decoder.
    std::optional<std::string> why =
        format ? WhyNotWhole(*format, file.Bytes)
               : "its content is no picture make takes (" + std::string(kFormatsTaken) + ")";
    // fromRawData does not copy, so file.Bytes must stay alive and unchanged until both decodings
    // are done.
    const QByteArray bytes = QByteArray::fromRawData(file.Bytes.data(), static_cast<qsizetype>(file.Bytes.size()));
    QImage image;
    if (!why) {
        // Decoded twice, into pictures filled alike but for their every bit: pixels that
        // the decoder left unset differ between the two.
        std::string failure;
        image = DecodeFilled(bytes, QtFormatName(*format), 0u, failure);
        // The second decoding runs only when the first succeeded. If it fails itself, its null
        // picture also differs, and the last test then keeps the decoder's own reason from being
        // overwritten.
        if (failure.empty() && DecodeFilled(bytes, QtFormatName(*format), ~0u, failure) != image && failure.empty()) {
            failure = "its picture data is incomplete: the decoder left pixels unset";
        }
        if (!failure.empty()) {
            why = failure;
        }
    }
    if (why) {
        throw SourceError(Visible(file.Path) + ": not a readable image (" + *why + ")");
    }
    return Reduced(*digit, GreyOf(image), threshold, file.Path);
}

ImageFolderResult ReadImages(const std::string& path, double threshold, FilesRead* read, const char* half)
{
    auto image = [&](const std::string& file) {
        const SourceFile source = ReadSourceFile(file);
        // Without a FilesRead no duplicates are looked for and half is not used. The file is
        // registered before it is decoded.
        if (read) {
            read->Add(source, half);
        }
        return ReadImage(source, threshold);
    };
    ImageFolderResult result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        Unreadable(path, errno);
    }
    // A path given directly is read whatever its extension or leading dot; those filters apply
    // only to entries found in a folder.
    if (!S_ISDIR(info.st_mode)) {
        result.Samples.push_back(image(path));
        return result;
    }
    std::error_code error;
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // Hidden entries are passed over without being listed as skipped.
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                it.disable_recursion_pending();  // nothing under a hidden folder either
            }
        } else if (const std::optional<std::string> why = NotAFile(*it)) {
            result.Skipped.push_back({it->path().string(), *why});
        } else if (!it->is_directory(ignored)) {
            files.push_back(it->path());
        }
    }
    // Covers a failure to open the folder as well as one while stepping through it: either way the
    // list is incomplete, and no picture has been read yet.
    if (error) {
        throw SourceError(path + ": cannot be searched (" + error.message() + ")");
    }
    // Directory order differs between file systems. Sorting makes the order of the samples depend
    // on the names alone, which a seeded shuffle needs to give the same result again.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (HasImageExtension(file.string())) {
            result.Samples.push_back(image(file.string()));
        } else {
            static const std::set<std::string> pictures = ImageExtensions(false);
            result.Skipped.push_back({file.string(), pictures.count(LowerExtension(file)) > 0
                                                         ? "a kind of picture make does not take"
                                                         : "not an image"});
        }
    }
    // Entries were skipped in two passes, during the search and by extension, so they are brought
    // into one order here.
    std::sort(result.Skipped.begin(), result.Skipped.end(),
              [](const SkippedFile& a, const SkippedFile& b) { return a.Path < b.Path; });
    return result;
}

void RefuseGzip(const SourceFile& file)
{
    if (file.Bytes.size() >= 2 && file.Bytes[0] == '\x1f' && file.Bytes[1] == '\x8b') {
        // The -- keeps gunzip from taking a path that begins with a dash as an option.
        throw SourceError(file.Path + ": compressed with gzip; unpack it first (gunzip -k -- " + ShellWord(file.Path) + ")");
    }
}

bool LooksLikeIdx(const SourceFile& file)
{
    const std::string& bytes = file.Bytes;
    // Broader than what ReadIdx accepts: element types 0x08 to 0x0e and one to four dimensions are
    // recognized, so an IDX file of an unsupported kind is still known as one.
    return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] >= 0x08 && bytes[2] <= 0x0e &&
           bytes[3] >= 1 && bytes[3] <= 4;
}

std::optional<std::uint32_t> IdxMagic(const SourceFile& file)
{
    if (file.Bytes.size() < 4) {
        return std::nullopt;
    }
    return BigEndian(file.Bytes, 0);
}

std::vector<Sample> ReadIdx(const SourceFile& images, const SourceFile& labels, double threshold)
{
    const std::vector<std::uint32_t> imageDims = IdxDimensions(images, kIdxImages, "image");
    const std::vector<std::uint32_t> labelDims = IdxDimensions(labels, kIdxLabels, "label");
    // Pictures and labels are paired by position alone, so unequal counts leave no sure pairing.
    if (imageDims[0] != labelDims[0]) {
        throw SourceError(images.Path + " holds " + std::to_string(imageDims[0]) + " images but " + labels.Path +
                          " holds " + std::to_string(labelDims[0]) + " labels");
    }
    // The casts fit: the area is between 1 and 2^24, so neither side can exceed that.
    const int rows = static_cast<int>(imageDims[1]);
    const int columns = static_cast<int>(imageDims[2]);
    const std::size_t area = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // Skips the headers: 4 + 3 * 4 = 16 bytes for pictures and 4 + 4 = 8 for labels. IdxDimensions
    // has matched both sizes, so the loop stays inside the data; with 28 x 28 pixels, picture i
    // starts at 16 + i * 784.
    const char* pixels = images.Bytes.data() + 16;
    const auto* label = reinterpret_cast<const unsigned char*>(labels.Bytes.data() + 8);
    std::vector<Sample> samples;
    samples.reserve(labelDims[0]);
    for (std::size_t i = 0; i < labelDims[0]; ++i) {
        const std::string item = " item " + std::to_string(i + 1);
        if (label[i] > 9) {
            throw SourceError(labels.Path + ":" + item + ": label " + std::to_string(label[i]) + " is outside 0-9");
        }
        // IDX collections store ink as high values on 0; the reduction tells either way.
        GreyImage image{columns, rows, {pixels + i * area, pixels + (i + 1) * area}};
        samples.push_back(Reduced(label[i], image, threshold, images.Path + ":" + item));
    }
    return samples;
}

std::vector<Sample> ReadIdx(const std::string& imagesPath, const std::string& labelsPath, double threshold)
{
    return ReadIdx(ReadSourceFile(imagesPath), ReadSourceFile(labelsPath), threshold);
}

std::vector<Sample> ReadCsv(const SourceFile& file, std::optional<int> width, double threshold)
{
    // Rows and fields are views into file.Bytes, so splitting copies no text.
    std::string_view rest = file.Bytes;
    if (rest.starts_with("\xef\xbb\xbf")) {
        rest.remove_prefix(3);  // a byte-order mark
    }
    // The first row's separator holds for the file: a comma, or else a semicolon or a
    // tab, as spreadsheets save under locales with a decimal comma.
    std::string_view firstRow;
    // Looks ahead on a copy of rest, past leading blank lines, so the main loop still starts at
    // the top and its row numbers stay right.
    for (std::string_view lines = rest; Trimmed(firstRow).empty() && !lines.empty();) {
        firstRow = NextRow(lines);
    }
    const char separator = firstRow.find(',') != std::string_view::npos   ? ','
                           : firstRow.find(';') != std::string_view::npos ? ';'
                           : firstRow.find('\t') != std::string_view::npos ? '\t'
                                                                          : ',';
    std::vector<Sample> samples;
    bool first = true;
    // Blank lines are counted although they are skipped, so that the numbers in messages match the
    // lines of the file.
    for (int row = 1; !rest.empty(); ++row) {
        const std::string_view line = NextRow(rest);
        if (Trimmed(line).empty()) {
            continue;
        }
        // A row with a label and n values has n separators, so the count gives the number of
        // values before memory is spent on the fields. It also keeps count below within an int.
        if (static_cast<std::uint64_t>(std::count(line.begin(), line.end(), separator)) > kLargestPicture) {
            throw SourceError(file.Path + ": row " + std::to_string(row) + ": more than " +
                              std::to_string(kLargestPicture) + " grey values, the most a picture has");
        }
        std::vector<std::string_view> fields;
        std::string_view cells = line;
        for (std::size_t at; (at = cells.find(separator)) != std::string_view::npos; cells.remove_prefix(at + 1)) {
            fields.push_back(Unquoted(cells.substr(0, at)));
        }
        // The last field has no separator after it, and so fields[0] exists for each row.
        fields.push_back(Unquoted(cells));
        // Only the first row that is not blank can be a header, and one number in it makes it
        // data: "x,0,255" is reported for its label instead of being dropped.
        if (std::exchange(first, false) && std::none_of(fields.begin(), fields.end(), IsAnyNumber)) {
            continue;  // a header
        }
        const std::string where = file.Path + ": row " + std::to_string(row) + ": ";
        const std::optional<int> label = Number(fields[0], 0, 9);
        if (!label) {
            throw SourceError(where + "label " + Quoted(fields[0]) + " is not a digit 0-9");
        }
        GreyImage image;
        image.Grey.reserve(fields.size() - 1);
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::optional<int> grey = Number(fields[i], 0, 255);
            if (!grey) {
                throw SourceError(where + "value " + std::to_string(i) + " (" + Quoted(fields[i]) +
                                  ") is not a whole number from 0 to 255");
            }
            image.Grey.push_back(static_cast<std::uint8_t>(*grey));
        }
        const int count = static_cast<int>(image.Grey.size());
        // 784 values without a width give 28 x 28. With 42 the root rounds to 6, and 6 * 6 is not
        // 42, so the row is refused; a width of 6 makes it 6 x 7.
        image.Width = width.value_or(static_cast<int>(std::lround(std::sqrt(count))));
        // The order matters: the width must be known to be positive before it divides count. A row
        // with only a label stops at count == 0.
        if (count == 0 || image.Width <= 0 || count % image.Width != 0 ||
            (!width && image.Width * image.Width != count)) {
            throw SourceError(where + std::to_string(count) + " grey values do not make a picture " +
                              (width ? std::to_string(*width) + " wide" : std::string("square (give --width)")));
        }
        image.Height = count / image.Width;
        samples.push_back(Reduced(*label, image, threshold, file.Path + ": row " + std::to_string(row)));
    }
    return samples;
}

std::vector<Sample> ReadCsv(const std::string& path, std::optional<int> width, double threshold)
{
    return ReadCsv(ReadSourceFile(path), width, threshold);
}

}  // namespace dcdtool
