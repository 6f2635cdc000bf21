/*
 * Tests TQtCanvas by painting into a white 100 by 100 QImage through a QPainter and reading pixels
 * back. Each test wraps the painter and canvas in their own block, so painting ends before any
 * pixel is read. The tests cover how colours map to QColor, how pen and brush split outline from
 * fill, how lines continue from the current position, and how turned text is placed. They also
 * check that boxes leave out their right and bottom edges, and how clipping, pen width and font
 * colour apply.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

#include "platform/qt/QtCanvas.h"

namespace sarnova {
namespace {

// Gives a fresh white image, so any pixel that is not white was painted by the canvas.
QImage WhiteImage() {
    QImage Image(100, 100, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
}

TEST(QtCanvas, MapsColoursRedFirst) {
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(RGBColor(1, 2, 3)), QColor(1, 2, 3));
    // clNone maps to a fully transparent colour, so anything drawn with it leaves the image
    // unchanged.
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
}

TEST(QtCanvas, FillsAPolygonWithTheBrushAndOutlinesItWithThePen) {
    QImage Image = WhiteImage();
    {
        QPainter Painter(&Image);
        TQtCanvas Canvas(Painter);
        Canvas.SetPenColor(clBlue);
        Canvas.SetBrushColor(clRed);
        const std::vector<TPoint> Square{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
        // Pixel 50,50 inside the square takes the red brush. Pixels on the edges at x=20 and y=20
        // take the blue pen, and points outside stay white.
        Canvas.Polygon(Square);
    }
    EXPECT_EQ(Image.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(Image.pixelColor(20, 50), QColor(0, 0, 255));
    EXPECT_EQ(Image.pixelColor(50, 20), QColor(0, 0, 255));
    EXPECT_EQ(Image.pixelColor(10, 10), QColor(255, 255, 255));
    EXPECT_EQ(Image.pixelColor(90, 50), QColor(255, 255, 255));
}

TEST(QtCanvas, LinesRunFromTheCurrentPosition) {
    QImage Image = WhiteImage();
    {
        QPainter Painter(&Image);
        TQtCanvas Canvas(Painter);
        Canvas.SetPenColor(clLime);
        Canvas.MoveTo(10, 30);
        // LineTo starts from the point MoveTo set, and each LineTo moves that point to its own
        // end. So the second line runs down from 90,30 to 90,70.
        Canvas.LineTo(90, 30);
        Canvas.LineTo(90, 70);
    }
    EXPECT_EQ(Image.pixelColor(50, 30), QColor(0, 255, 0));
    EXPECT_EQ(Image.pixelColor(90, 50), QColor(0, 255, 0));
    // A point away from both lines stays white, so nothing joins the ends or fills the corner.
    EXPECT_EQ(Image.pixelColor(50, 50), QColor(255, 255, 255));
}

TEST(QtCanvas, TurnedTextRunsUpwardsFromItsCorner) {
    QImage Image(200, 200, QImage::Format_RGB32);
    Image.fill(Qt::white);
    int Width = 0, Height = 0;
    {
        QPainter Painter(&Image);
        TQtCanvas Canvas(Painter);
        // The yellow brush fills the area behind the text. The test uses this to find where the
        // text landed.
        Canvas.SetBrushColor(clYellow);  // the text's background shows where the text went
        Canvas.SetFontAngle(900);
        // Width and height are measured after the angle is set, the same way TextOut will draw
        // them.
        Width = Canvas.TextWidth("Bow");
        Height = Canvas.TextHeight("Bow");
        Canvas.TextOut(100, 150, "Bow");
    }
    ASSERT_GT(Width, 4);
    ASSERT_GT(Height, 4);
    const auto Painted = [&](int X, int Y) { return Image.pixelColor(X, Y) != QColor(Qt::white); };
    // Turned a quarter counter-clockwise, the text's box lies right of the corner and above it.
    EXPECT_TRUE(Painted(100 + Height / 2, 150 - Width / 2));
    // Four pixels below the corner and four to its left lie outside the turned box, so they must
    // stay white.
    EXPECT_FALSE(Painted(100 + Height / 2, 150 + 4));
    EXPECT_FALSE(Painted(100 - 4, 150 - Width / 2));
}

TEST(QtCanvas, BoxesLeaveOutTheirRightAndBottomEdges) {
    QImage Image = WhiteImage();
    {
        QPainter Painter(&Image);
        TQtCanvas Canvas(Painter);
        Canvas.SetPenColor(clBlue);
        Canvas.SetBrushColor(clRed);
        // The outlined rectangle 10,10 to 30,30 covers pixels 10 through 29. The pen shows at
        // 10,10 and 29,29, and column 30 stays white.
        Canvas.Rectangle({10, 10, 30, 30});
        Canvas.SetBrushColor(clLime);
        // FillRect uses only the brush, with no outline. Lime reaches 59,29 but not column 60.
        Canvas.FillRect({40, 10, 60, 30});
        Canvas.Ellipse({10, 40, 30, 60});
    }
    EXPECT_EQ(Image.pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(Image.pixelColor(29, 29), QColor(0, 0, 255));
    EXPECT_EQ(Image.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(Image.pixelColor(30, 20), QColor(255, 255, 255));
    EXPECT_EQ(Image.pixelColor(59, 29), QColor(0, 255, 0));
    EXPECT_EQ(Image.pixelColor(60, 20), QColor(255, 255, 255));
    EXPECT_EQ(Image.pixelColor(20, 50), QColor(0, 255, 0));  // the ellipse is filled with the brush
    // Pixel 11,41 is inside the bounding box but outside the curve, so it stays white.
    EXPECT_EQ(Image.pixelColor(11, 41), QColor(255, 255, 255));
}

TEST(QtCanvas, WidePensClipsAndFontColours) {
    QImage Image = WhiteImage();
    {
        QPainter Painter(&Image);
        TQtCanvas Canvas(Painter);
        Canvas.SetPenColor(clBlack);
        Canvas.SetPenWidth(9);
        // Clips to x below 50. The line from 10 to 90 therefore stops halfway, and pixel 60,20
        // stays white.
        Canvas.SetClipRect({0, 0, 50, 100});
        Canvas.MoveTo(10, 20);
        // A 9-pixel pen centred on y=20 covers rows 16 through 24. That is why pixel 30,24 is
        // black.
        Canvas.LineTo(90, 20);
        Canvas.ResetClip();
        Canvas.SetPenWidth(1);
        // The font carries its own red colour. With no brush, the text gets no background, and the
        // black pen must not colour it.
        Canvas.SetFont({"Arial", 20, fsBold, clRed});
        Canvas.SetBrushColor(clNone);
        Canvas.TextOut(10, 50, "WWW");
        EXPECT_EQ(Canvas.GetFont().Size, 20);
    }
    EXPECT_EQ(Image.pixelColor(30, 24), QColor(0, 0, 0));
    EXPECT_EQ(Image.pixelColor(60, 20), QColor(255, 255, 255));
    bool Red = false, Black = false;
    for (int X = 10; X < 60; ++X)
        for (int Y = 50; Y < 80; ++Y) {
            const QColor C = Image.pixelColor(X, Y);
            Red = Red || (C.red() > 200 && C.green() < 60);
            Black = Black || C == QColor(0, 0, 0);
        }
    EXPECT_TRUE(Red);
    // Red text with no black pixels shows that the text took the font colour and not the pen
    // colour.
    EXPECT_FALSE(Black);
}

}  // namespace
}  // namespace sarnova
