// The five images: the network view on its first picture at every scale, in bold, the
// others white, and the new bars and graph that a new network starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "view/errorgraph.h"
#include "view/images.h"
#include "view/ratiobars.h"

using view::Canvas;
using view::Images;

namespace {

QImage Filled(QSize size, QRgb rgb)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

// A picture that tells its scale and the whole picture from a part of it.
QImage Picture(int scale)
{
    QImage picture = Filled(Images::NetworkSize * scale, qRgb(10 * scale, 40, 90));
    picture.setPixel(picture.width() - 1, picture.height() - 1, qRgb(200, 0, 0));
    return picture;
}

QImage White(QSize size) { return Filled(size, view::ToRgb(view::clWhite)); }

void ExpectNetworkView(Canvas& image1, const std::function<QImage(int)>& pictureAt)
{
    EXPECT_EQ(image1.Image(), pictureAt(1));
    EXPECT_TRUE(image1.Font.Bold);
    image1.SetScale(2);
    EXPECT_EQ(image1.ScaledImage(), pictureAt(2));
}

void ExpectWhiteBarsAndGraphSizes(const Images& images)
{
    EXPECT_EQ(images.Image2.Image(), White(Images::GraphSize));
    for (const Canvas* bars : {&images.Image3, &images.Image4, &images.Image5}) {
        EXPECT_EQ(bars->Image(), White(Images::BarsSize));
    }
}

TEST(Images, TheNetworkViewOnItsPictureInBoldTheOthersWhite)
{
    Images images(Picture);
    ExpectNetworkView(images.Image1, Picture);
    ExpectWhiteBarsAndGraphSizes(images);
}

TEST(Images, WithoutAPictureTheNetworkViewIsWhiteAtEveryScale)
{
    Images images;
    ExpectNetworkView(images.Image1, [](int scale) { return White(Images::NetworkSize * scale); });
    ExpectWhiteBarsAndGraphSizes(images);
}

// After a run has drawn on them: the graph as a reset gives it, the bars white from
// column 1 on, the network view left alone.
TEST(Images, NewBarsAndGraphAfterARun)
{
    Images images(Picture);
    for (int x = 0; x < 40; ++x) {
        view::DrawErrorGraphColumn(images.Image2, x, x);
    }
    for (Canvas* bars : {&images.Image3, &images.Image4, &images.Image5}) {
        view::DrawRatioColumn(*bars, 3, 70.0L, 20.0L);
    }
    view::RatioColumn = 6;
    const std::uint64_t networkChanges = images.Image1.Changes();

    view::NewBarsAndGraph(images);

    Canvas reset(Images::GraphSize.width(), Images::GraphSize.height());
    view::ResetErrorGraph(reset);
    EXPECT_EQ(images.Image2.Image(), reset.Image());
    for (const Canvas* bars : {&images.Image3, &images.Image4, &images.Image5}) {
        EXPECT_EQ(bars->Image(), White(Images::BarsSize));
    }
    EXPECT_EQ(view::RatioColumn, 1);
    EXPECT_EQ(images.Image1.Changes(), networkChanges);
}

}  // namespace
