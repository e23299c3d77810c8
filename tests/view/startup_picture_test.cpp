// The start-up picture: its size, its title over a textured ground, and that it is
// the same picture every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "view/splash.h"

namespace {

TEST(StartupPicture, SixHundredFortyByFourHundredEightyAndAlwaysTheSame)
{
    const QImage picture = view::StartupPicture();
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture, view::StartupPicture());
}

TEST(StartupPicture, TitleStandsOutInTheVisiblePartOverAVariedGround)
{
    const QImage picture = view::StartupPicture();
    int bright = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < 396; ++y) {
        for (int x = 0; x < 626; ++x) {
            const QRgb p = picture.pixel(x, y);
            colours.insert(p);
            bright += qGray(p) > 220;
        }
    }
    EXPECT_GT(bright, 2000);          // the title's letters
    EXPECT_GT(colours.size(), 500u);  // a texture, not a flat fill
}

}  // namespace

// At a larger scale it is the same picture drawn larger (not enlarged): reduced again,
// it differs from the picture at scale 1 only by the smoothing of its edges.
TEST(StartupPicture, AtScaleTwoIsTheSamePictureTwiceAsLarge)
{
    const QImage large = view::StartupPicture(2);
    ASSERT_EQ(large.size(), QSize(1280, 960));
    const QImage reduced = large.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage picture = view::StartupPicture();
    long long difference = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const QRgb a = reduced.pixel(x, y);
            const QRgb b = picture.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(difference / (640.0 * 480.0 * 3.0), 4.0);
}
