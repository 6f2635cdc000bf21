// A polygon-list entity in the rendered display state, drawn by a real view: its facets show lit in
// the entity's colour, and only where they are.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <numbers>

#include "document/GeoFace.h"
#include "startup/RegisterClasses.h"
#include "document/ShadedRenderer.h"
#include "entities/GGonList.h"
#include "foundation/GeomFacet.h"
#include "views/GLRenderer.h"
#include "views/OpenGLViewFixture.h"

namespace sarnova {
namespace {

class GGonListRenderTest : public OpenGLViewFixture {
protected:
    void TearDown() override { RegisterGLRenderer({}); }
    QColor At(double X, double Y) {
        const TPoint S = View->WorldToScreen(X, Y, 0);
        return PixelAt(S.X, S.Y);
    }
};

TEST_F(GGonListRenderTest, RenderedFacetsShowInTheEntityColour) {
    RegisterGeometryClasses();
    InstallGLRenderer();
    TGeometryInterface Doc;
    auto Entity = std::make_unique<TGeoPGonlist>();
    // A quadrilateral and a triangle facing the viewer, with a gap between them.
    Entity->Facets().Add(QuadFromVectors({-5, -5, 0}, {-1, -5, 0}, {-1, 5, 0}, {-5, 5, 0}));
    Entity->Facets().Add(TriangleFromVectors({1, -5, 0}, {5, -5, 0}, {5, 5, 0}));
    TGeometry* List = Doc.Add(std::move(Entity));
    List->SetColor(clRed);
    List->SetDisplayState(dsRendered);
    ASSERT_NE(List->GetRenderer(), nullptr);

    View->OnRedraw = [List](void*, IGraphics& G) {
        G.EditHandle(9, -6, -6, 0);
        G.EditHandle(9, 6, 6, 0);
        List->DrawEntity(G);
    };
    View->SetProjection(cmParallel);
    View->ViewXY();
    View->Render();

    const auto LitRed = [](const QColor& C) { return C.red() > 150 && C.green() < 60 && C.blue() < 60; };
    for (const auto& [X, Y] : {std::pair{-3.0, 0.0}, std::pair{4.0, -3.0}})
        EXPECT_TRUE(LitRed(At(X, Y))) << X << ", " << Y << ": " << At(X, Y).name().toStdString();
    // The gap between the facets, and the empty half of the triangle's box.
    EXPECT_EQ(At(0, 0), QColor(Qt::black));
    EXPECT_EQ(At(2, 3), QColor(Qt::black));
}

// A sphere of radius 4 in latitude rings, counter-clockwise seen from outside (or from inside, when
// Inward); the rings from SkipFrom on left out (an open shell). Corners on one ring come from the
// same formula, so shared corners agree bit for bit.
std::unique_ptr<TGeoPGonlist> Sphere(int SkipFrom = 1 << 20, bool Inward = false) {
    constexpr int Around = 24, Rings = 12;
    const auto P = [](int I, int J) -> TMVector {
        if (J == 0) return {0, 0, -4};
        if (J == Rings) return {0, 0, 4};
        const double U = 2 * std::numbers::pi * (I % Around) / Around, V = std::numbers::pi * J / Rings - std::numbers::pi / 2;
        return {4 * std::cos(U) * std::cos(V), 4 * std::sin(U) * std::cos(V), 4 * std::sin(V)};
    };
    auto Entity = std::make_unique<TGeoPGonlist>();
    for (int J = 0; J < Rings && J < SkipFrom; ++J)
        for (int I = 0; I < Around; ++I) {
            if (J > 0) Entity->Facets().Add(Inward ? TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I + 1, J))
                                                   : TriangleFromVectors(P(I, J), P(I + 1, J), P(I + 1, J + 1)));
            if (J + 1 < Rings) Entity->Facets().Add(Inward ? TriangleFromVectors(P(I, J), P(I, J + 1), P(I + 1, J + 1))
                                                           : TriangleFromVectors(P(I, J), P(I + 1, J + 1), P(I, J + 1)));
        }
    return Entity;
}

// Drawing only the faces turned to the viewer changes no pixel of a closed body seen in a parallel
// view from any side; perspective views (where a pixel of the outline can differ) and open shells
// (whose inside shows) keep both sides.
TEST_F(GGonListRenderTest, AClosedBodyShowsTheSamePixelsWithItsFacesTurnedAwayLeftOut) {
    RegisterGeometryClasses();
    InstallGLRenderer();
    for (const int Shape : {0, 1, 2}) {
        // Closed outward, closed inward, open.
        const bool Closed = Shape < 2;
        TGeometryInterface Doc;
        TGeometry* Body = Doc.Add(Closed ? Sphere(1 << 20, Shape == 1) : Sphere(8));
        Body->SetColor(clRed);
        Body->SetDisplayState(dsRendered);
        auto* Renderer = dynamic_cast<TGLRenderer*>(Body->GetRenderer());
        ASSERT_NE(Renderer, nullptr);
        View->OnRedraw = [Body](void*, IGraphics& G) {
            G.EditHandle(9, -6, -6, -6);
            G.EditHandle(9, 6, 6, 6);
            Body->DrawEntity(G);
        };
        for (const auto Projection : {cmParallel, cmPerspective})
            for (int Side = 0; Side < 12; ++Side) {
                View->SetProjection(Projection);
                if (Side % 4 == 0) View->ViewXY();
                if (Side % 4 == 1) View->ViewZX();
                if (Side % 4 == 2) View->ViewYZ();
                if (Side % 4 == 3) View->ViewForeEnd();
                // Turned a little from the axes, by a drag across the view.
                if (Side >= 4) {
                    View->RotateWorldBegin(100, 80);
                    View->RotateWorldDrag(100 + 7 * Side, 80 - 5 * Side);
                    View->RotateWorldEnd();
                }
                const std::string Case = std::string(Shape == 0 ? "outward" : Shape == 1 ? "inward" : "open") + ", view " + std::to_string(Side) +
                                         (Projection == cmParallel ? ", parallel" : ", perspective");
                TGLRenderer::FrontFacesOfClosedBodies = true;
                View->Render();
                const bool Culled = Renderer->LastDrawCulled();
                const QImage With = View->grabFramebuffer();
                TGLRenderer::FrontFacesOfClosedBodies = false;
                View->Render();
                const QImage Without = View->grabFramebuffer();
                TGLRenderer::FrontFacesOfClosedBodies = true;
                EXPECT_EQ(Culled, Closed && Projection == cmParallel) << Case;
                ASSERT_EQ(With.size(), Without.size());
                int Differing = 0;
                for (int Y = 0; Y < With.height(); ++Y)
                    for (int X = 0; X < With.width(); ++X) Differing += With.pixel(X, Y) != Without.pixel(X, Y);
                EXPECT_EQ(Differing, 0) << Case;
                // Something of the body is in the frame.
                EXPECT_NE(With.pixel(With.width() / 2, With.height() / 2), QColor(Qt::black).rgb()) << Case;
            }
    }
}

}  // namespace
}  // namespace sarnova
