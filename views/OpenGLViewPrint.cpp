/*
 * Prints the OpenGL view and copies it to the clipboard by replaying its OnRedraw handler onto a
 * 2D canvas rather than reading the GL framebuffer. TOpenGLCanvasInterface keeps column-major
 * copies of the camera's model-view and projection matrices plus a viewport. It maps world points
 * to canvas pixels and back with gluProject/gluUnProject, flipping Y because window Y grows
 * upward. CreatePrintCanvas sets the camera for the target size, captures its matrices and then
 * calls UpdateViewport; printing and PDF copying both draw through it. DrawGLLabel writes text at
 * a projected world point under a temporary pixel-unit orthographic projection.
 */
#include "views/OpenGLViewPrint.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QOpenGLContext>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/OpenGLHelpers.h"
#include "views/OpenGLView.h"

namespace sarnova {

namespace {

// Transposes the row-indexed TMMatrix into the flat column-major order GLU reads: M[R][C] lands at
// C*4+R, so M[0][1] goes to index 4.
std::array<double, 16> ColumnOrder(const TMMatrix& M) {
    std::array<double, 16> A{};
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C) A[C * 4 + R] = M[R][C];
    return A;
}

// A window coordinate as a pixel; points that project far outside any page (behind the eye in
// perspective) are held at a distance a canvas still draws towards.
int PixelOf(double X) {
    constexpr double Far = 1e8;
    // NaN fails both comparisons inside clamp and would pass through, so it is mapped to 0 here.
    if (std::isnan(X)) return 0;
    return TruncSingle(std::clamp(X, -Far, Far));
}

}  // namespace

// ---- TOpenGLCanvasInterface ----

TOpenGLCanvasInterface::TOpenGLCanvasInterface(ICanvas& Canvas, int Width, int Height)
    : TCanvasInterface(Canvas, Width, Height),
      ModelView(ColumnOrder(IdentityMatrix)),
      Projection(ColumnOrder(IdentityMatrix)),
      Viewport{0, 0, Width, Height} {}

void TOpenGLCanvasInterface::SetMatrices(const TMMatrix& AModelView, const TMMatrix& AProjection) {
    ModelView = ColumnOrder(AModelView);
    Projection = ColumnOrder(AProjection);
}

TPoint TOpenGLCanvasInterface::WorldToScreen(double X, double Y, double Z) {
    GLdouble WX = 0, WY = 0, WZ = 0;
    // A failed projection puts the point at the canvas's bottom-left corner, pixel (0, Height).
    if (!gluProject(X, Y, Z, ModelView.data(), Projection.data(), Viewport.data(), &WX, &WY, &WZ)) return {0, Height};
    // With Height 600, window Y 100 becomes canvas Y 500.
    return {PixelOf(WX), Height - PixelOf(WY)};
}

TMVector TOpenGLCanvasInterface::ScreenToWorld(int X, int Y) {
    GLdouble WX = 0, WY = 0, WZ = 0;
    // Unprojects at window depth 0, the near plane; a failure yields ZeroVector.
    if (!gluUnProject(X, Height - Y, 0, ModelView.data(), Projection.data(), Viewport.data(), &WX, &WY, &WZ))
        return ZeroVector;
    return {WX, WY, WZ};
}

// ---- DrawGLLabel ----

void DrawGLLabel(const TMVector& Point, std::uint8_t HAlign, std::uint8_t VAlign, IGraphics& Graphics,
                 const std::string& Text, double DX, double DY) {
    GLdouble ModelView[16], Projection[16];
    GLint Viewport[4];
    // The scene's current matrices are read before being replaced, so the label point is projected
    // with the transform the scene was drawn in.
    glGetDoublev(GL_MODELVIEW_MATRIX, ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, Projection);
    glGetIntegerv(GL_VIEWPORT, Viewport);
    const TGLMatrixSaver KeepProjection(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the bottom-left, so the projected window coordinates
    // serve directly as the text position.
    glOrtho(0, Viewport[2], 0, Viewport[3], -110, 110);
    const TGLMatrixSaver KeepModelView(GL_MODELVIEW);
    glLoadIdentity();
    GLdouble WX = 0, WY = 0, WZ = 0;
    gluProject(Point.X, Point.Y, Point.Z, ModelView, Projection, Viewport, &WX, &WY, &WZ);
    const double W = Graphics.TextWidth(Text);
    const double H = Graphics.TextHeight(Text);
    // HAlign 1 centres and 2 right-aligns; for a text 40 wide, HAlign 1 moves DX left by 20.
    // VAlign 0 and 1 shift down by the full and half height.
    if (HAlign == 1) DX -= W / 2;
    if (HAlign == 2) DX -= W;
    if (VAlign == 0) DY -= H;
    if (VAlign == 1) DY -= H / 2;
    Graphics.TextOut(Text, WX + DX, WY + DY, 0);
}

// ---- The view's printing and copying ----

std::unique_ptr<TOpenGLCanvasInterface> TOpenGLView::CreatePrintCanvas(ICanvas& Canvas, int Width, int Height,
                                                                       bool Fitted) {
    auto Result = std::make_unique<TOpenGLCanvasInterface>(Canvas, Width, Height);
    // The camera is recomputed for the target's width and height before its matrices are copied,
    // so the projection matches the page rather than the window.
    if (Fitted)
        Camera->ApplyFittedForAspect(Width, Height, 1.02);
    else
        Camera->ApplyForAspect(Width, Height);
    Result->SetMatrices(Camera->GetModelViewMatrix(), Camera->GetProjectionMatrix());
    UpdateViewport();
    return Result;
}

void TOpenGLView::Print(const std::string& Title, QPrinter& Printer) { PrintPage(Title, Printer, false, false); }

void TOpenGLView::PrintPage(const std::string& Title, QPrinter& Printer, bool Fitted, bool Turned) {
    // An empty title falls back to the executable name plus " - Viewport".
    PrintJob(
        Printer, Title.empty() ? GExeName + " - Viewport" : Title,
        [this, Fitted](ICanvas& Canvas, int Width, int Height) {
            const auto Target = CreatePrintCanvas(Canvas, Width, Height, Fitted);
            // Target is destroyed when the callback returns, so OnRedraw must not keep it.
            if (OnRedraw) OnRedraw(this, *Target);
        },
        Turned);
}

void TOpenGLView::Print(const std::string& Title) { Print(Title, GetPrinter()); }

bool TOpenGLView::ModelIsWide() {
    const TMBox& B = ModelExtents;
    // Empty extents (Min.X above Max.X) fall back to the window's own shape.
    if (B.Min.X > B.Max.X) return GetClientWidth() > GetClientHeight();
    int Left = INT_MAX, Right = INT_MIN, Top = INT_MAX, Bottom = INT_MIN;
    for (int I = 0; I < 8; ++I) {
        const TPoint P = WorldToScreen((I & 1) ? B.Max.X : B.Min.X, (I & 2) ? B.Max.Y : B.Min.Y,
                                       (I & 4) ? B.Max.Z : B.Min.Z);
        Left = std::min(Left, P.X);
        Right = std::max(Right, P.X);
        Top = std::min(Top, P.Y);
        Bottom = std::max(Bottom, P.Y);
    }
    return Right - Left > Bottom - Top;
}

void TOpenGLView::PrintFitted(const std::string& Title, QPrinter& Printer, const std::function<bool()>& Confirm) {
    // Orientation is set from the current view before Confirm runs, so a confirmation dialog sees
    // it.
    Printer.setPageOrientation(ModelIsWide() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (Confirm && !Confirm()) return;
    // The camera is kept only with a rendering context; without one there is nothing to put back.
    const bool Kept = (State & vfContextReady) != 0;
    SaveCameraState();
    ZoomAll();
    // Measured after ZoomAll; a wide model on a tall page gives Turned true.
    const bool Turned = ModelIsWide() != (Printer.width() > Printer.height());
    // The camera is restored on both the normal and the exception path, and the exception is
    // rethrown.
    try {
        PrintPage(Title, Printer, true, Turned);
    } catch (...) {
        if (Kept) RestoreCameraState();
        throw;
    }
    if (Kept) RestoreCameraState();
}

void TOpenGLView::CopyToClipboard() {
    auto Data = std::make_unique<QMimeData>();
    const int W = GetClientWidth(), H = GetClientHeight();

    // The scalable picture: twice the window's size, one point a pixel.
    QBuffer Pdf;
    Pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Pdf);
        Writer.setResolution(72);
        // At 72 dpi one point equals one unit, so a 400-pixel-wide window gives an 800-point page.
        Writer.setPageSize(QPageSize(QSizeF(2 * W, 2 * H), QPageSize::Point));
        Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter Painter(&Writer);
        // Ends the painter at scope exit even if OnRedraw throws, so the PDF is finished before
        // the buffer is read.
        struct TEndPicture {
            QPainter& Painter;
            ~TEndPicture() { Painter.end(); }
        } End{Painter};
        TQtCanvas Canvas(Painter);
        const auto Target = CreatePrintCanvas(Canvas, 2 * W, 2 * H);
        if (OnRedraw) OnRedraw(this, *Target);
    }
    Data->setData("application/pdf", Pdf.data());

    // The screen shot: the frame as it is shown.
    if ((State & vfContextReady) && W > 0 && H > 0) {
        // glReadPixels needs this view's context to be current.
        makeCurrent();
        QImage Image(W, H, QImage::Format_RGBA8888);
        // RGBA rows take 4·W bytes, always a multiple of 4, so the rows match QImage scanlines.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Image.bits());
        // GL rows start at the bottom, so the image is flipped vertically.
        Data->setImageData(Image.mirrored().convertToFormat(QImage::Format_RGB32));
    }
    // release() hands ownership of the MIME data to the clipboard.
    QApplication::clipboard()->setMimeData(Data.release());
}

}  // namespace sarnova
