// Reading the sources of a database: folders of images (digits painted here with a
// pinned font), IDX image and label files and CSV rows, and every error they can give.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <sys/stat.h>

#include "tool_files.h"
#include "tools/dcd/sources.h"

namespace {

using dcdtool::Sample;
using dcdtool::SourceError;
using tooltest::TempFolder;

struct Painting {
    int pixelSize;
    int x, y;         // where the digit's baseline starts
    bool lightOnDark;
};

QImage PaintDigit(char digit, const Painting& p, int width = 160, int height = 160)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(p.lightOnDark ? Qt::black : Qt::white);
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(p.pixelSize);
    painter.setFont(font);
    painter.setPen(p.lightOnDark ? Qt::white : Qt::black);
    painter.drawText(p.x, p.y, QString(QChar(digit)));
    return image;
}

std::string Rows(const dcdtool::CellGrid& cells)
{
    std::string text;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        text += cells[k] ? '#' : '.';
        if (k % 6 == 5 && k + 1 < cells.size()) {
            text += '/';
        }
    }
    return text;
}

int Differing(const dcdtool::CellGrid& a, const dcdtool::CellGrid& b)
{
    int count = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        count += a[k] != b[k];
    }
    return count;
}

std::string SaveImage(const TempFolder& folder, const std::string& name, const QImage& image)
{
    const std::string path = folder / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// A 7 in DejaVu Sans, as a person would draw it on the grid.
const std::string kSeven = ".####./....#./...##./...#../..##../..##../..#...";

TEST(ReadImages, PaintedDigitWhereverAndHoweverItIsPainted)
{
    const TempFolder folder;
    const Painting base{100, 40, 120, false};
    // Moved, inverted, both: the same cells. Smaller and larger: nearly the same.
    const std::vector<std::pair<std::string, Painting>> same = {
        {"moved", {100, 10, 150, false}}, {"inverted", {100, 40, 120, true}}, {"moved and inverted", {100, 70, 95, true}}};
    const std::vector<std::pair<std::string, Painting>> near = {{"small", {40, 60, 100, false}},
                                                                {"large", {150, 5, 150, true}}};
    SaveImage(folder, "7/base.png", PaintDigit('7', base));
    const std::vector<Sample> read = dcdtool::ReadImages(folder / "7", 0.3).Samples;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Digit, 7);
    EXPECT_EQ(Rows(read[0].Cells), kSeven);
    for (const auto& [name, painting] : same) {
        SCOPED_TRACE(name);
        const std::string path = SaveImage(folder, "more/7_" + name + ".png", PaintDigit('7', painting));
        EXPECT_EQ(Rows(dcdtool::ReadImages(path, 0.3).Samples.at(0).Cells), kSeven);
    }
    for (const auto& [name, painting] : near) {
        SCOPED_TRACE(name);
        const std::string path = SaveImage(folder, "more/7_" + name + ".png", PaintDigit('7', painting));
        EXPECT_LE(Differing(dcdtool::ReadImages(path, 0.3).Samples.at(0).Cells, read[0].Cells), 3);
    }
}

TEST(ReadImages, DigitFromTheFolderOrTheNameInPathOrder)
{
    const TempFolder folder;
    const QImage one = PaintDigit('1', {80, 50, 110, false});
    SaveImage(folder, "set/3/scan.png", PaintDigit('3', {80, 40, 110, false}));
    SaveImage(folder, "set/loose/1_a.bmp", one);
    SaveImage(folder, "set/loose/9.jpg", PaintDigit('9', {80, 40, 110, true}));
    SaveImage(folder, "set/0/7_named.png", PaintDigit('0', {80, 40, 110, false}));  // the folder wins
    SaveImage(folder, "set/.hidden/5.png", one);
    folder.Write("set/notes.txt", "scanned on Monday");
    SaveImage(folder, "set/3/icon.ico", PaintDigit('3', {80, 40, 110, false}));  // Qt reads it, make does not
    const dcdtool::ImageFolderResult result = dcdtool::ReadImages(folder / "set", 0.3);
    std::vector<int> digits;
    for (const Sample& sample : result.Samples) {
        digits.push_back(sample.Digit);
    }
    EXPECT_EQ(digits, (std::vector<int>{0, 3, 1, 9}));  // 0/, 3/, loose/1_a, loose/9
    EXPECT_EQ(result.Skipped, (std::vector<dcdtool::SkippedFile>{
                                  {folder / "set/3/icon.ico", "a kind of picture make does not take"},
                                  {folder / "set/notes.txt", "not an image"}}));
}

// The message of the error that reading throws, or "" when none.
template <typename Read>
std::string ErrorOf(Read read)
{
    try {
        read();
    } catch (const SourceError& error) {
        return error.what();
    }
    return "";
}

TEST(ReadImages, ErrorsNameTheFile)
{
    const TempFolder folder;
    QImage white(30, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    const std::string blank = SaveImage(folder, "a/4/blank.png", white);
    const std::string text = folder.Write("b/4/fake.png", "not a picture at all");
    const std::string unnamed = SaveImage(folder, "c/scan12.png", PaintDigit('2', {80, 40, 110, false}));
    const std::string twoDigits = SaveImage(folder, "d/12.png", PaintDigit('2', {80, 40, 110, false}));

    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(folder / "a", 0.3); }),
              blank + ": no ink to be seen: the picture is blank");
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(folder / "b", 0.3); }).find(text + ": not a readable image ("), 0u);
    for (const std::string& path : {unnamed, twoDigits}) {
        EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(path, 0.3); }).find(path + ": cannot tell its digit"), 0u);
    }
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(folder / "none", 0.3); }),
              folder / "none" + ": cannot be read (No such file or directory)");
    // The system's reason, whatever it is.
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(blank + "/7.png", 0.3); }),
              blank + "/7.png: cannot be read (Not a directory)");
}

// Links in a folder that lead nowhere, in a circle or back up are named and skipped,
// like any file that is not a picture; hidden ones are left out silently.
TEST(ReadImages, LinksThatLeadNowhereOrInCirclesAreSkippedAndNamed)
{
    const TempFolder folder;
    SaveImage(folder, "set/7/scan.png", PaintDigit('7', {100, 40, 120, false}));
    const std::filesystem::path set = folder.Path() / "set";
    std::filesystem::create_symlink("loop", set / "loop");
    std::filesystem::create_symlink(".loop", set / ".loop");
    std::filesystem::create_symlink("b", set / "a");
    std::filesystem::create_symlink("a", set / "b");
    std::filesystem::create_symlink("nowhere.png", set / "gone.png");
    std::filesystem::create_symlink("..", set / "up");
    std::filesystem::create_symlink("7/scan.png", set / "7_linked.png");  // a link to a picture is read
    const dcdtool::ImageFolderResult result = dcdtool::ReadImages(folder / "set", 0.3);
    EXPECT_EQ(result.Samples.size(), 2u);
    EXPECT_EQ(result.Skipped, (std::vector<dcdtool::SkippedFile>{
                                  {folder / "set/a", "a loop of symbolic links"},
                                  {folder / "set/b", "a loop of symbolic links"},
                                  {folder / "set/gone.png", "a symbolic link to nothing"},
                                  {folder / "set/loop", "a loop of symbolic links"},
                                  {folder / "set/up", "a symbolic link to a folder, not followed"},
                              }));
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(folder / "set/loop", 0.3); }),
              folder / "set/loop" + ": cannot be read (Too many levels of symbolic links)");
}

// A picture is a sample only when its decoder read it whole and cleanly: a cut file,
// pixel data missing (which would leave the picture to whatever memory held) or a
// damaged JPEG scan, which the decoder only warns of, are unreadable.
TEST(ReadImages, PicturesThatDoNotDecodeWholeAreUnreadable)
{
    const TempFolder folder;
    const QImage seven = PaintDigit('7', {100, 40, 120, false});
    auto encoded = [&](const char* format) {
        const std::string path = SaveImage(folder, std::string("whole/7/a.") + format, seven);
        EXPECT_EQ(Rows(dcdtool::ReadImages(path, 0.3).Samples.at(0).Cells), kSeven) << format;
        return tooltest::ReadAll(path);
    };
    const std::string bmp = encoded("bmp");
    const std::string jpeg = encoded("jpg");
    const std::string png = encoded("png");
    std::string corruptScan = jpeg;
    corruptScan.replace(jpeg.size() / 2, 64, 64, '\0');
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"half.bmp", bmp.substr(0, bmp.size() / 2)},
        {"no-pixels.bmp", bmp.substr(0, 54)},
        {"one-byte-short.bmp", bmp.substr(0, bmp.size() - 1)},
        {"cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 4)},
        {"corrupt-scan.jpg", corruptScan},
        {"half.png", png.substr(0, png.size() / 2)},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        const std::string path = folder.Write("damaged/7/" + name, bytes);
        EXPECT_EQ(ErrorOf([&] { dcdtool::ReadImages(path, 0.3); }).find(path + ": not a readable image ("), 0u);
    }
}

// The same small 7 in every format taken (tests/tools/pictures: ImageMagick's GIF,
// interlaced GIF, RLE8 bitmap, progressive JPEG, plain PBM/PGM/PPM, XBM and XPM; an
// RLE4 bitmap coded by hand): whole, each is the same sample; cut at any length, none
// is a sample, unless all it lost is white space after the picture's end. Qt's
// decoders read many of these cuts without a word.
TEST(ReadImage, PicturesCutAtAnyLengthAreRefusedInEveryFormat)
{
    const std::string seven = "######/######/...##./..##../..##../.##.../.##...";
    for (const char* name : {"7.png", "7.gif", "7-interlaced.gif", "7.bmp", "7-rle8.bmp", "7-rle4.bmp", "7.jpg",
                             "7-progressive.jpg", "7.pbm", "7.pgm", "7.ppm", "7-plain.pbm", "7-plain.pgm",
                             "7-plain.ppm", "7.xbm", "7.xpm"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("7/") + name;
        const std::string whole = tooltest::ReadAll(std::string(SZ_PICTURES) + "/" + name);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(Rows(dcdtool::ReadImage({path, whole}, 0.3).Cells), seven);
        std::vector<std::size_t> taken;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            if (ErrorOf([&] { dcdtool::ReadImage({path, whole.substr(0, length)}, 0.3); }).empty() &&
                whole.find_first_not_of(" \n", length) != std::string::npos) {
                taken.push_back(length);
            }
        }
        EXPECT_EQ(taken, std::vector<std::size_t>{}) << "of " << whole.size() << " bytes";
    }
}

// Whole pictures as other programs write them: bytes after PNG's IEND chunk or JPEG's
// end-of-image marker, a bitmap stored top down, an XBM that begins with a comment (as
// GIMP writes one), a plain PBM whose last digit ends the file.
TEST(ReadImage, WholePicturesAsOtherProgramsWriteThemAreTaken)
{
    const auto picture = [](const char* name) { return tooltest::ReadAll(std::string(SZ_PICTURES) + "/" + name); };
    std::string topDown = picture("7.bmp");
    {
        const std::size_t pixels = 54, stride = 32, rows = 12;  // 10 x 12 pixels of 24 bits
        std::string flipped;
        for (std::size_t row = rows; row-- > 0;) {
            flipped += topDown.substr(pixels + row * stride, stride);
        }
        topDown.replace(pixels, rows * stride, flipped);
        topDown.replace(22, 4, std::string("\xf4\xff\xff\xff", 4));  // a height of -12
    }
    std::string plainPbm = picture("7-plain.pbm");
    plainPbm.erase(plainPbm.find_last_not_of(" \n") + 1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"7.png", picture("7.png") + std::string("\0\0\0\0tEXt\xde\xad\xbe\xef", 12) + "more\n"},
        {"7.jpg", picture("7.jpg") + std::string("\0\xff\xd8 trailing\n", 13)},
        {"7.bmp", topDown},
        {"7.xbm", "/* Created with GIMP {} */\n" + picture("7.xbm")},
        {"7.pbm", plainPbm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sample;
        EXPECT_EQ(ErrorOf([&] { sample = Rows(dcdtool::ReadImage({std::string("7/") + c.name, c.bytes}, 0.3).Cells); }),
                  "");
        EXPECT_EQ(sample, "######/######/...##./..##../..##../.##.../.##...");
    }
}

// An 8-bit bitmap of 4 x 4 pixels with a palette of two colours (black, white) and the
// given pixel values, row by row from the bottom.
std::string EightBitBmp(const std::string& pixels)
{
    auto le = [](std::uint32_t v, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) {
            text += static_cast<char>(v >> (8 * i) & 0xff);
        }
        return text;
    };
    const std::string palette("\0\0\0\0\xff\xff\xff\0", 8);
    return "BM" + le(62 + 16, 4) + le(0, 4) + le(62, 4) + le(40, 4) + le(4, 4) + le(4, 4) + le(1, 2) + le(8, 2) +
           le(0, 4) + le(16, 4) + le(2835, 4) + le(2835, 4) + le(2, 4) + le(0, 4) + palette + pixels;
}

// A GIF of a screen width x 1 with two colours and the given images (descriptor, code
// size and data sub-blocks).
std::string Gif(char width, const std::string& images)
{
    return std::string("GIF89a") + width + std::string("\0\1\0\x80\0\0\0\0\0\xff\xff\xff", 12) + images + ";";
}
// An image of width x 1 pixels and its LZW data: codes of 3 bits, clear (4), the
// pixels' colour 0 (as many as given) and the end code (5).
std::string GifImage(char width, const std::string& data)
{
    return std::string("\x2c\0\0\0\0", 5) + width + std::string("\0\1\0\0\2", 5) + static_cast<char>(data.size()) +
           data + std::string(1, '\0');
}

// Whole files that leave pixels to the decoder's whim, that may have lost the end of
// their last value, or that hold another format than make takes, are refused too:
// Qt's RLE decoder leaves pixels skipped by a delta code or an early end of a row as
// memory held them.
TEST(ReadImage, PicturesThatLeavePixelsUndefinedAreRefused)
{
    // A progressive JPEG ended after its first scans, its end-of-image marker added.
    const std::string progressive = tooltest::ReadAll(std::string(SZ_PICTURES) + "/7-progressive.jpg");
    const std::size_t secondScan = progressive.find("\xff\xda", progressive.find("\xff\xda") + 2);
    const std::size_t lastScan = progressive.rfind("\xff\xda");
    ASSERT_NE(lastScan, secondScan);
    const std::string twoPixels("\x04\x0a", 2);  // 4, 0, 0, 5
    const std::string onePixel("\x44\x01", 2);   // 4, 0, 5
    const std::string rle4 = tooltest::ReadAll(std::string(SZ_PICTURES) + "/7-rle4.bmp");
    const std::size_t pixels = 118;  // the headers and 16 colours
    const std::string white(4, '\1'), black(4, '\0');
    std::string oneColour = rle4;
    oneColour.replace(46, 4, std::string("\1\0\0\0", 4));  // the palette's first colour alone
    ASSERT_EQ(ErrorOf([&] { dcdtool::ReadImage({"7/a.bmp", EightBitBmp(white + black + black + white)}, 0.3); }), "");
    const struct {
        std::string bytes;
        std::string says;
    } cases[] = {
        {std::string(rle4).replace(pixels, 4, std::string("\0\2\1\0", 4)),
         "it skips pixels with a delta code, which leaves them undefined"},
        {std::string(rle4).replace(pixels, 2, std::string("\0\0", 2)),
         "a row ends before its last pixel, which leaves the rest undefined"},
        {std::string("\0\0\1\0\1\0\1\1", 8) + std::string(40, '\0'),
         "its content is no picture make takes (PNG, JPEG, GIF, BMP, PBM, PGM, PPM, XBM or XPM)"},
        {"P2\n2 1\n255\n0 255", "its last value runs to the end of the file, so it may be cut short; end the file "
                                "with a newline if it is whole"},
        // Colours beyond the palette: the Release and the sanitizer builds of Qt differ there.
        {EightBitBmp(white + black + std::string("\0\5\0\0", 4) + white),
         "pixel 2 of row 3 (as stored) names a colour beyond the 2 of its palette, which leaves it undefined"},
        {oneColour, "names a colour beyond the 1 of its palette, which leaves it undefined"},
        {progressive.substr(0, secondScan) + "\xff\xd9",
         "its scans end before they finish component 1 (a progressive picture cut after its first scans?), which "
         "leaves the rest undefined"},
        {progressive.substr(0, lastScan) + "\xff\xd9", "cut after its first scans?), which leaves the rest undefined"},
        // LZW data ended by its end code before the last pixel; an animation.
        {Gif('\4', GifImage('\4', onePixel)), "its picture data ends after 1 of its 4 pixels, which leaves the rest undefined"},
        {Gif('\2', GifImage('\2', twoPixels) + GifImage('\2', twoPixels)),
         "it holds 2 pictures, an animation; make takes one picture a file"},
    };
    // The whole one is whole: what the decoder makes of it is told after.
    EXPECT_TRUE(ErrorOf([&] { dcdtool::ReadImage({"7/a.gif", Gif('\2', GifImage('\2', twoPixels))}, 0.3); })
                    .ends_with("no ink to be seen: the picture is blank"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string error = ErrorOf([&] { dcdtool::ReadImage({"7/a.bmp", c.bytes}, 0.3); });
        EXPECT_TRUE(error.starts_with("7/a.bmp: not a readable image (")) << error;
        EXPECT_TRUE(error.ends_with(c.says + ")")) << error;
    }
}

// Names are bytes: one that is not UTF-8 (a Latin-2 name) is read like any other.
TEST(ReadImages, NamesThatAreNotUtf8AreRead)
{
    const TempFolder folder;
    SaveImage(folder, "plain.png", PaintDigit('7', {100, 40, 120, false}));
    std::filesystem::create_directories(folder.Path() / "k\xe9pek/7");
    std::filesystem::rename(folder / "plain.png", folder / "k\xe9pek/7/k\xe9p.png");
    const std::vector<Sample> read = dcdtool::ReadImages(folder / "k\xe9pek", 0.3).Samples;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(Rows(read[0].Cells), kSeven);
}

// Only a regular file is opened for reading: a pipe with no writer, or a device that
// never ends, would hold make for ever.
TEST(ReadSourceFile, OnlyRegularFilesAreRead)
{
    const TempFolder folder;
    const std::string fifo = folder / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder / "zero.csv";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& path : {fifo, zero}) {
        EXPECT_EQ(ErrorOf([&] { dcdtool::ReadCsv(path, {}, 0.3); }),
                  path + ": not a regular file (a pipe, a device or a socket may never end); give a file");
    }
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadSourceFile(folder.Path().string()); }),
              folder.Path().string() + ": is a folder, where a file is wanted");
}

// IDX files: a big-endian header of the magic number and the dimensions, then bytes.
std::string Idx(std::uint32_t magic, std::vector<std::uint32_t> dimensions, const std::string& data)
{
    std::string bytes;
    auto word = [&](std::uint32_t w) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((w >> shift) & 0xff);
        }
    };
    word(magic);
    for (std::uint32_t d : dimensions) {
        word(d);
    }
    return bytes + data;
}

// Three 6 x 6 pictures of light ink on black, as the IDX collections store them: a
// 4 x 4 square, a bar 4 wide across row 1, a bar 4 high down column 1.
std::string ThreePictures()
{
    std::string square(36, '\0'), bar(36, '\0'), column(36, '\0');
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            square[static_cast<std::size_t>(i * 6 + j)] = '\xff';
        }
        bar[static_cast<std::size_t>(6 + i)] = '\xff';
        column[static_cast<std::size_t>(i * 6 + 1)] = '\xff';
    }
    return square + bar + column;
}

TEST(ReadIdx, PairsPicturesWithTheirLabels)
{
    const TempFolder folder;
    const std::string images = folder.Write("images", Idx(0x803, {3, 6, 6}, ThreePictures()));
    const std::string labels = folder.Write("labels", Idx(0x801, {3}, std::string("\x08\x00\x01", 3)));
    const std::vector<Sample> read = dcdtool::ReadIdx(images, labels, 0.3);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Digit, 8);
    EXPECT_EQ(read[1].Digit, 0);
    EXPECT_EQ(read[2].Digit, 1);
    // The square's box y [1, 5) is heightened to 4.67 about y = 3: rows of 0.67 from
    // y = 0.67, so the first and last rows of cells are half ink, the others all.
    EXPECT_EQ(Rows(read[0].Cells), "######/######/######/######/######/######/######");
    // The bar's box, 4 x 1, is heightened to 4.67 about y = 1.5: the fourth row of
    // cells, y [1.17, 1.83), is all ink; the third and fifth only a quarter.
    EXPECT_EQ(Rows(read[1].Cells), "....../....../....../######/....../....../......");
    // The column's box, 1 x 4, is widened to 3.43 about x = 1.5, cells 0.57 wide from
    // x = -0.21: the third and fourth columns of cells are 7/8 ink, the others none.
    EXPECT_EQ(Rows(read[2].Cells), "..##../..##../..##../..##../..##../..##../..##..");
}

TEST(ReadIdx, ErrorsNameTheFileAndTheItem)
{
    const TempFolder folder;
    const std::string images = folder.Write("images", Idx(0x803, {3, 6, 6}, ThreePictures()));
    const std::string twoLabels = folder.Write("two", Idx(0x801, {2}, std::string("\x01\x02", 2)));
    const std::string badLabel = folder.Write("bad", Idx(0x801, {3}, std::string("\x01\x0c\x02", 3)));
    const std::string shortImages = folder.Write("short", Idx(0x803, {3, 6, 6}, ThreePictures().substr(1)));
    const std::string gzipped = folder.Write("images.gz", "\x1f\x8b\x08\x00 and so on");
    const std::string labels = folder.Write("labels", Idx(0x801, {3}, std::string("\x01\x02\x03", 3)));

    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(images, twoLabels, 0.3); }),
              images + " holds 3 images but " + twoLabels + " holds 2 labels");
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(images, badLabel, 0.3); }), badLabel + ": item 2: label 12 is outside 0-9");
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(shortImages, labels, 0.3); }),
              shortImages + ": its header promises 108 bytes of data, the file holds 107");
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(labels, labels, 0.3); }).find(labels + ": not an IDX image file"), 0u);
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(gzipped, labels, 0.3); }),
              gzipped + ": compressed with gzip; unpack it first (gunzip -k -- '" + gzipped + "')");
    const std::string blank = folder.Write("blank", Idx(0x803, {3, 6, 6}, ThreePictures().substr(0, 36) + std::string(72, '\0')));
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(blank, labels, 0.3); }), blank + ": item 2: no ink to be seen: the picture is blank");
}

// Sizes from a header are checked against their range before they are multiplied:
// 2^31 x 2^31 pixels once wrapped to 0 and passed the size check.
TEST(ReadIdx, PictureSizesOutsideTheirRangeAreRefused)
{
    const TempFolder folder;
    const std::string labels = folder.Write("labels", Idx(0x801, {4}, std::string("\x01\x02\x03\x04", 4)));
    const struct {
        std::vector<std::uint32_t> dimensions;
        std::string says;
    } cases[] = {
        {{4, 0x80000000u, 0x80000000u}, "its header gives pictures of 2147483648 x 2147483648 pixels; a picture has 1 to 16777216 pixels"},
        {{4, 0x10000u, 0x10000u}, "its header gives pictures of 65536 x 65536 pixels; a picture has 1 to 16777216 pixels"},
        {{4, 0, 28}, "its header gives pictures of 0 x 28 pixels; a picture has 1 to 16777216 pixels"},
        {{0xffffffffu, 4096, 4096}, "its header promises 72057594021150720 bytes of data, the file holds 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string images = folder.Write("images", Idx(0x803, c.dimensions, ""));
        EXPECT_EQ(ErrorOf([&] { dcdtool::ReadIdx(images, labels, 0.3); }), images + ": " + c.says);
    }
}

TEST(ReadCsv, RowsOfALabelAndGreyValues)
{
    const TempFolder folder;
    // Two 3 x 2 pictures (3 wide): a column down the middle, and a full top row.
    const std::string csv = folder.Write("digits.csv", "label,p1,p2,p3,p4,p5,p6\r\n"
                                                       "1, 255,0,255, 255,0,255\r\n"
                                                       "\r\n"
                                                       "7,0,0,0,255,255,255\n");
    const std::vector<Sample> read = dcdtool::ReadCsv(csv, 3, 0.3);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Digit, 1);
    EXPECT_EQ(read[1].Digit, 7);
    // The column's box, 1 x 2, is widened to 1.71 about x = 1.5, cells 0.29 wide from
    // x = 0.64: the third and fourth columns of cells are all ink, the second and fifth 3/4.
    EXPECT_EQ(Rows(read[0].Cells), ".####./.####./.####./.####./.####./.####./.####.");
    // The row's box, 3 x 1, is heightened to 3.5 about y = 0.5, rows of 0.5 from
    // y = -1.25: the fourth row of cells is all ink, the third and fifth half.
    EXPECT_EQ(Rows(read[1].Cells), "....../....../######/######/######/....../......");
}

TEST(ReadCsv, ErrorsNameTheFileAndTheRow)
{
    const TempFolder folder;
    const struct {
        std::string text;
        std::optional<int> width;
        std::string says;
    } cases[] = {
        {"1,0,0,0,255\n12,0,0,0,255\n", {}, "row 2: label '12' is not a digit 0-9"},
        {"1,0,0,0,255\nx,0,0,0,255\n", {}, "row 2: label 'x' is not a digit 0-9"},
        {"1,0,0,0,255\n3,0,0,300,255\n", {}, "row 2: value 3 ('300') is not a whole number from 0 to 255"},
        {"1,0,0,0,255\n3,0,,0,255\n", {}, "row 2: value 2 ('') is not a whole number from 0 to 255"},
        {"1,0,0,0,255,0\n", {}, "row 1: 5 grey values do not make a picture square (give --width)"},
        {"1,0,0,0,255,0\n", 2, "row 1: 5 grey values do not make a picture 2 wide"},
        {"4\n", {}, "row 1: 0 grey values do not make a picture square (give --width)"},
        {"2,255,255,255,255\n", {}, "row 1: no ink to be seen: the picture is blank"},
        // A first row with a number in it is data, never a header.
        {"7.0,0,0,0,255\n1,0,0,0,255\n", {}, "row 1: label '7.0' is not a digit 0-9"},
        {"nan,0,0,0,255\n1,0,0,0,255\n", {}, "row 1: label 'nan' is not a digit 0-9"},
        {"label,x,0,y,z\n", {}, "row 1: label 'label' is not a digit 0-9"},
        // Control bytes are shown, so that none cuts the message.
        {std::string("1,0,0,0,255\n2,0,\0x,0,255\n", 25), {}, "row 2: value 2 ('\\x00x') is not a whole number from 0 to 255"},
        {"1,0,0,0,255\n\x1b[2J,0,0,0,255\n", {}, "row 2: label '\\x1b[2J' is not a digit 0-9"},
        // A long field is shown by its start and its length, not whole.
        {"1,0,0,0,255\n2," + std::string(100000, '7') + ",0,0,255\n", {},
         "row 2: value 1 ('" + std::string(40, '7') + "...' (100000 bytes)) is not a whole number from 0 to 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = folder.Write("bad.csv", c.text);
        EXPECT_EQ(ErrorOf([&] { dcdtool::ReadCsv(path, c.width, 0.3); }), path + ": " + c.says);
    }
}

// Every field in quotes, as some spreadsheets save them, is data, not a header; rows
// may end in a lone CR, as older spreadsheets on the Mac save them.
TEST(ReadCsv, QuotedFieldsAndLoneCarriageReturns)
{
    const TempFolder folder;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"quoted", "\"4\",\"0\",\"0\",\"0\",\"255\"\n\"7\", \"0\",\"0\",\"0\",\"255\"\n"},
        {"lone CR", "label,a,b,c,d\r4,0,0,0,255\r7,0,0,0,255\r"},
        {"mixed ends", "4,0,0,0,255\r\n\r7,0,0,0,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Sample> read = dcdtool::ReadCsv(folder.Write("rows.csv", c.text), {}, 0.3);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].Digit, 4);
        EXPECT_EQ(read[1].Digit, 7);
    }
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadCsv(folder.Write("bad.csv", "4,0,0,0,255\r\"x\",0,0,0,255\r"), {}, 0.3); }),
              folder / "bad.csv" + ": row 2: label 'x' is not a digit 0-9");
}

// Spreadsheets under locales with a decimal comma separate fields with semicolons (or
// tabs): the first row's separator holds for the file.
TEST(ReadCsv, SemicolonsOrTabsSeparateWhenTheFirstRowHasNoComma)
{
    const TempFolder folder;
    for (const std::string separator : {";", "\t"}) {
        SCOPED_TRACE(separator);
        const std::string csv = folder.Write("rows.csv", "\nlabel" + separator + "a" + separator + "b" + separator + "c" +
                                                             separator + "d\r\n4" + separator + "0" + separator + "0" +
                                                             separator + "0" + separator + "255\r\n");
        const std::vector<Sample> read = dcdtool::ReadCsv(csv, {}, 0.3);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].Digit, 4);
    }
}

// Ink that is there but too thin to fill any cell to the threshold would make a sample
// of clear cells only, unlike its digit.
TEST(ReadCsv, ThinStrokesThatLeaveEveryCellClearAreRefused)
{
    const TempFolder folder;
    std::string row = "1";
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            row += x == y ? ",0" : ",255";  // a diagonal one pixel wide
        }
    }
    const std::string csv = folder.Write("thin.csv", row + "\n");
    EXPECT_EQ(ErrorOf([&] { dcdtool::ReadCsv(csv, {}, 0.3); }),
              csv + ": row 1: no cell is 30 % ink: the strokes are too thin for 7 x 6 cells (a lower --threshold "
                    "keeps them)");
    EXPECT_EQ(dcdtool::ReadCsv(csv, {}, 0.01).size(), 1u);
}

// A byte-order mark is no part of the first row; that row is a header only when
// nothing in it is a number, so no sample is lost as one.
TEST(ReadCsv, TheFirstRowIsAHeaderOnlyWhenNothingInItIsANumber)
{
    const TempFolder folder;
    const std::string row = ",0,0,0,255\n";
    const struct {
        std::string text;
        std::vector<int> digits;
    } cases[] = {
        {"\xef\xbb\xbf" "4" + row + "5" + row, {4, 5}},
        {"\xef\xbb\xbf" "label,a,b,c,d\n5" + row, {5}},
        {"label,a,b,c,d\n5" + row, {5}},
        {"\n\nlabel,a,b,c,d\n5" + row, {5}},
        {"3" + row, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> digits;
        for (const Sample& sample : dcdtool::ReadCsv(folder.Write("rows.csv", c.text), {}, 0.3)) {
            digits.push_back(sample.Digit);
        }
        EXPECT_EQ(digits, c.digits);
    }
}

}  // namespace
