// The start-up picture: its size, its title over a textured ground, and that it is
// the same picture every time.
#include <gtest/gtest.h>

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
