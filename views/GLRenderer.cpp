#include "views/GLRenderer.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <typeinfo>

#include "foundation/Console.h"
#include "foundation/GeomFacet.h"
#include "foundation/Polygon.h"
#include "foundation/Smoothing.h"
#include "platform/Screen.h"
#include "surfaces/Surface.h"
#include "surfaces/SurfaceList.h"
#include "platform/qt/OpenGLHelpers.h"
#include "views/OpenGLView.h"

namespace sarnova {

namespace {

// The sampling purpose of shaded rendering.
constexpr TSamplingPurpose spRender = 4;
// Facet lists are smoothed with a crease angle of 45 degrees.
constexpr double RenderCreaseAngle = std::numbers::pi / 4;

TMVector MirrorY(const TMVector& V) { return {V.X, -V.Y, V.Z}; }

// Kept drawings given up while another context was current: a list or buffer can only be deleted
// in its own context, so they go at the next draw there (or with the context).
struct TStaleList {
    QPointer<QOpenGLContext> Context;
    GLuint List;
    TGLIndexedDrawing Buffers;
};
std::vector<TStaleList>& StaleLists() {
    static std::vector<TStaleList> Lists;
    return Lists;
}

void DeleteStaleListsOf(QOpenGLContext* Current) {
    auto& Stale = StaleLists();
    std::erase_if(Stale, [Current](TStaleList& S) {
        if (S.Context.isNull()) return true;
        if (S.Context != Current) return false;
        if (S.List != 0) glDeleteLists(S.List, 1);
        S.Buffers.Release();
        return true;
    });
}

}  // namespace

// ---- TGLBoundaryInstance ----

void TGLBoundaryInstance::Rebuild() {
    Discard();
    Prepare();
}

void TGLBoundaryInstance::Prepare() {
    if (Built) return;
    BuildData();
    Built = true;
    DataChanged();
}

void TGLBoundaryInstance::Discard() {
    if (!Built) return;
    Built = false;
    FreeData();
    DataChanged();
}

void TGLBoundaryInstance::DrawPrepared(IRenderTarget& Target, std::uint8_t& State, bool Mirrored) {
    Prepare();
    Draw(Target, State, Mirrored);
}

void TGLBoundaryInstance::SwitchPrimitive(IRenderTarget& Target, std::uint8_t& State, std::uint8_t Kind) {
    if (State == Kind) return;
    if (State != rsNone) Target.End();
    Target.Begin(Kind == rsTriangles ? TRenderPrimitive::Triangles : TRenderPrimitive::Quads);
    State = Kind;
}

// ---- TGLSurfaceInstance ----

TGLSurfaceInstance::TGLSurfaceInstance(TSurface& ASurface, int ASurfaceCount)
    : Surface(&ASurface), SurfaceCount(ASurfaceCount) {
    Rebuild();
}

void TGLSurfaceInstance::BuildData() {
    Bounds = EmptyBox;
    TDigitisationParameters U, V;
    Surface->SampleParametersFor(spRender, SurfaceCount, U, V);
    NumU = static_cast<int>(U.size());
    NumV = static_cast<int>(V.size());
    Samples.assign(U.size() * V.size(), {});
    if (GConsole)
        GConsole->WriteLine("Generating Render Surface " + std::to_string(NumU) + "x" + std::to_string(NumV) +
                            " with Normals (" + ClassNameOf(typeid(*Surface)) + ")");
    for (int I = 0; I < NumU; ++I)
        for (int J = 0; J < NumV; ++J) {
            const TSurfaceFirstDerivatives D = Surface->EvaluateFirstDerivatives(U[static_cast<std::size_t>(I)], V[static_cast<std::size_t>(J)]);
            // Su x Sv; a degenerate point keeps the zero normal.
            const TMVector Normal = VectorNormalise(VectorCross(VectorNormalise(D.Sv), VectorNormalise(D.Su)));
            Samples[static_cast<std::size_t>(I + J * NumU)] = {D.S, Normal};
            ExtendBoxByVector(D.S, Bounds);
        }
}

void TGLSurfaceInstance::FreeData() { Samples.clear(); }

void TGLSurfaceInstance::Draw(IRenderTarget& Target, std::uint8_t& State, bool Mirrored) {
    if (Samples.size() != static_cast<std::size_t>(NumU) * static_cast<std::size_t>(NumV)) return;
    SwitchPrimitive(Target, State, rsQuads);
    auto Emit = [&Target](const TSample& S) {
        Target.Normal(S.Normal);
        Target.Vertex(S.Point);
    };
    for (int I = 1; I < NumU; ++I)
        for (int J = 1; J < NumV; ++J) {
            Emit(At(I - 1, J - 1));
            Emit(At(I, J - 1));
            Emit(At(I, J));
            Emit(At(I - 1, J));
        }
    if (!Mirrored) return;
    // The reflection turns the winding over; the reversed order keeps the copy facing outwards.
    auto EmitMirrored = [&Target](const TSample& S) {
        Target.Normal(MirrorY(S.Normal));
        Target.Vertex(MirrorY(S.Point));
    };
    for (int I = 1; I < NumU; ++I)
        for (int J = 1; J < NumV; ++J) {
            EmitMirrored(At(I - 1, J - 1));
            EmitMirrored(At(I - 1, J));
            EmitMirrored(At(I, J));
            EmitMirrored(At(I, J - 1));
        }
}

// ---- TGLPolygonInstance ----

TGLPolygonInstance::TGLPolygonInstance(const TPolygonList& ASource, bool ASmooth)
    : Bounds(ASource.Extents()), Source(&ASource), Smooth(ASmooth) {}

TGLPolygonInstance::~TGLPolygonInstance() = default;

void TGLPolygonInstance::BuildData() {
    const THourGlassCursor Busy;
    auto Copy = std::make_unique<TPolygonList>();
    Copy->Assign(*Source);
    Copy->Triangulate();
    if (Smooth) SmoothPolygonNormals(*Copy, RenderCreaseAngle);
    Working = std::move(Copy);
}

void TGLPolygonInstance::FreeData() { Working.reset(); }

void TGLPolygonInstance::Draw(IRenderTarget& Target, std::uint8_t& State, bool Mirrored) {
    if (!Working) return;
    SwitchPrimitive(Target, State, rsTriangles);
    // Corners in the order given, each with its vertex normal when the facet has all three, else the
    // facet normal once.
    auto EmitFacet = [&](const TFacetRef& F, const int (&Order)[3], TMVector (*Map)(const TMVector&)) {
        if (PolygonHasNormals(F)) {
            for (int I : Order) {
                Target.Normal(Map(*F.Normal(I)));
                Target.Vertex(Map(PolygonCornerOrOrigin(F, I).Vector()));
            }
        } else {
            Target.Normal(Map(PolygonNormal(F)));
            for (int I : Order) Target.Vertex(Map(PolygonCornerOrOrigin(F, I).Vector()));
        }
    };
    static const int Forward[3] = {0, 1, 2};
    // The reflection turns the winding over: reversed, the copy faces the way its normals point, as
    // two-sided lighting needs to light it from the front.
    static const int Reversed[3] = {0, 2, 1};
    auto Same = [](const TMVector& V) { return V; };
    for (int K = 0; K < Working->Count(); ++K) EmitFacet(Working->Polygon(K), Forward, Same);
    if (!Mirrored) return;
    for (int K = 0; K < Working->Count(); ++K) EmitFacet(Working->Polygon(K), Reversed, MirrorY);
}

// ---- TGLMeshInstance ----

TGLMeshInstance::TGLMeshInstance(TMesh& AMesh) : Bounds(AMesh.GetExtents()), Mesh(&AMesh) {}

void TGLMeshInstance::Draw(IRenderTarget& Target, std::uint8_t& State, bool Mirrored) {
    SwitchPrimitive(Target, State, rsQuads);
    const TMesh& Grid = *Mesh;
    auto Cell = [&Target](const TMVector& A, const TMVector& B, const TMVector& C, const TMVector& D) {
        const TMVector D1 = VectorNormalise(VectorFromTo(A, C));
        const TMVector D2 = VectorNormalise(VectorFromTo(B, D));
        // D1 x D2; a degenerate cell keeps the zero normal.
        Target.Normal(VectorNormalise(VectorCross(D2, D1)));
        Target.Vertex(A);
        Target.Vertex(B);
        Target.Vertex(C);
        Target.Vertex(D);
    };
    // The mirrored pass works the normal out from the mirrored points, which keeps it facing the way
    // the mirrored cell winds.
    for (int Pass = 0; Pass < (Mirrored ? 2 : 1); ++Pass) {
        auto P = [&Grid, Pass](int I, int J) {
            const TMVector V = Grid.Point(I, J).Vector();
            return Pass == 0 ? V : MirrorY(V);
        };
        for (int I = 1; I < Grid.NumU(); ++I)
            for (int J = 1; J < Grid.NumV(); ++J) Cell(P(I - 1, J - 1), P(I - 1, J), P(I, J), P(I, J - 1));
    }
}

// ---- TGLRenderer ----

TGLRenderer::TGLRenderer(bool AMirrored) : Mirrored(AMirrored) {}

TGLRenderer::~TGLRenderer() {
    DropLists();
    DiscardInstances();
    ClearInstances();
}

void TGLRenderer::AddInstance(std::unique_ptr<TGLBoundaryInstance> Instance) {
    if (!Instance) return;
    DropLists();
    Instances.push_back(std::move(Instance));
}

void TGLRenderer::AddSurface(TSurface& Surface, int Count) {
    // Only the plain grid is drawn from its points: a derived class is a surface of its own.
    if (typeid(Surface) == typeid(TMesh))
        AddInstance(std::make_unique<TGLMeshInstance>(static_cast<TMesh&>(Surface)));
    else
        AddInstance(std::make_unique<TGLSurfaceInstance>(Surface, Count));
}

void TGLRenderer::AddSurfaces(const TSurfaces& Surfaces) {
    for (int I = 0; I < Surfaces.Count(); ++I) AddSurface(*Surfaces.Surface(I), Surfaces.Count());
}

void TGLRenderer::AddPolygons(const TPolygonList& List, bool Smooth) {
    AddInstance(std::make_unique<TGLPolygonInstance>(List, Smooth));
}

void TGLRenderer::ClearInstances() {
    DropLists();
    Instances.clear();
}

void TGLRenderer::SetMirrored(bool Value) {
    if (Value == Mirrored) return;
    Mirrored = Value;
    Rebuild();
}

void TGLRenderer::Rebuild() {
    DropLists();
    DiscardInstances();
    UpdateBounds();
}

void TGLRenderer::SetMaterial(TColor ADiffuse, TColor ASpecular, double AShininess) {
    HasMaterial = true;
    Diffuse = ADiffuse;
    Specular = ASpecular;
    Shininess = AShininess;
}

void TGLRenderer::DropLists() {
    QOpenGLContext* Current = QOpenGLContext::currentContext();
    for (TContextList& L : Lists) {
        if (L.Context.isNull()) continue;
        if (L.Context == Current) {
            if (L.List != 0) glDeleteLists(L.List, 1);
            L.Buffers.Release();
        } else {
            StaleLists().push_back({L.Context, L.List, std::move(L.Buffers)});
        }
    }
    Lists.clear();
}

std::uint64_t TGLRenderer::InstancesRevision() const {
    std::uint64_t Sum = 0;
    for (const auto& Instance : Instances) Sum += Instance->GetRevision();
    return Sum;
}

TGLRenderer::TContextList* TGLRenderer::CurrentDrawing(IRenderTarget& Target) {
    QOpenGLContext* Current = QOpenGLContext::currentContext();
    if (Current == nullptr) return nullptr;
    DeleteStaleListsOf(Current);
    // Revisions only grow, so an equal sum means no instance changed.
    if (InstancesRevision() != ListsRevision) DropLists();
    // A drawing of a context that is gone went with it.
    std::erase_if(Lists, [](const TContextList& L) { return L.Context.isNull(); });
    for (TContextList& L : Lists)
        if (L.Context == Current) return &L;
    // Lists do not nest: inside someone else's list the primitives go into that list directly.
    GLint Compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &Compiling);
    if (Compiling != 0) return nullptr;
    TContextList Kept;
    Kept.Context = Current;
    if (!KeepInstances(Target, Kept)) return nullptr;
    // Drawing prepares instances not built yet, which counts as a change of theirs.
    if (Lists.empty()) ListsRevision = InstancesRevision();
    Lists.push_back(std::move(Kept));
    return &Lists.back();
}

bool TGLRenderer::KeepInstances(IRenderTarget& Target, TContextList& Kept) {
    if (TGLIndexedDrawing::Available()) {
        TGLIndexedBuilder Built(Target);
        DrawInstances(Built);
        if (Built.FitsBuffers() && Kept.Buffers.Keep(Built)) return true;
    }
    const GLuint List = glGenLists(1);
    if (List == 0) return false;
    glNewList(List, GL_COMPILE);
    try {
        DrawInstances(Target);
    } catch (...) {
        glEndList();
        glDeleteLists(List, 1);
        throw;
    }
    glEndList();
    Kept.List = List;
    return true;
}

void TGLRenderer::DiscardInstances() {
    for (const auto& Instance : Instances) Instance->Discard();
}

void TGLRenderer::UpdateBounds() {
    Bounds = EmptyBox;
    for (const auto& Instance : Instances) {
        Instance->Prepare();
        Bounds = UniteBoxes(Bounds, Instance->GetBounds());
    }
    if (Mirrored) Bounds = CopyBoxSymmetricY(Bounds);
}

void TGLRenderer::Render(IGraphics& View) {
    if (Rendering) return;
    IRenderTarget* Target = RenderTargetOf(View);
    if (Target == nullptr) return;
    Rendering = true;
    try {
        if (HasMaterial && QOpenGLContext::currentContext() != nullptr)
            SetGLMaterial(Diffuse, Specular, static_cast<float>(Shininess));
        TContextList* Kept = dynamic_cast<TOpenGLView*>(Target) != nullptr ? CurrentDrawing(*Target) : nullptr;
        if (Kept == nullptr)
            DrawInstances(*Target);
        else if (Kept->List != 0)
            glCallList(Kept->List);
        else
            DrawKept(*Target, *Kept);
    } catch (...) {
        Rendering = false;
        throw;
    }
    Rendering = false;
}

namespace {

// Whether the view draws in parallel projection.
bool ParallelProjection() {
    GLdouble P[16];
    glGetDoublev(GL_PROJECTION_MATRIX, P);
    return P[3] == 0 && P[7] == 0 && P[11] == 0 && P[15] > 0;
}

// The face OpenGL should leave out so that a closed body of the given orientation shows the same
// pixels: 0 unless the view is parallel, the body lies whole between the near and far planes (so no
// plane opens it), faces are filled, hidden by the depth test, not blended, and no culling is set
// already.
GLenum UnseenFaces(int Orientation, const TMBox& Box) {
    if (Orientation == 0 || !(Box.Min.X <= Box.Max.X)) return 0;
    if (!glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_BLEND) || glIsEnabled(GL_CULL_FACE)) return 0;
    GLint Modes[2] = {0, 0}, DepthFunction = 0, Front = 0;
    glGetIntegerv(GL_POLYGON_MODE, Modes);
    glGetIntegerv(GL_DEPTH_FUNC, &DepthFunction);
    glGetIntegerv(GL_FRONT_FACE, &Front);
    if (Modes[0] != GL_FILL || Modes[1] != GL_FILL || (DepthFunction != GL_LESS && DepthFunction != GL_LEQUAL)) return 0;
    // Parallel projections only: in a perspective view a few pixels near the outline, where faces
    // turned to the viewer and away from it nearly meet in depth, can come out of the far face.
    if (!ParallelProjection()) return 0;
    GLdouble P[16], MV[16], M[4][4];
    glGetDoublev(GL_PROJECTION_MATRIX, P);
    glGetDoublev(GL_MODELVIEW_MATRIX, MV);
    // Column-major: M = P MV, M[row][column].
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C) {
            double Sum = 0;
            for (int K = 0; K < 4; ++K) Sum += P[K * 4 + R] * MV[C * 4 + K];
            M[R][C] = Sum;
        }
    for (int Corner = 0; Corner < 8; ++Corner) {
        const double X = Corner & 1 ? Box.Max.X : Box.Min.X, Y = Corner & 2 ? Box.Max.Y : Box.Min.Y,
                     Z = Corner & 4 ? Box.Max.Z : Box.Min.Z;
        const double ClipZ = M[2][0] * X + M[2][1] * Y + M[2][2] * Z + M[2][3];
        const double ClipW = M[3][0] * X + M[3][1] * Y + M[3][2] * Z + M[3][3];
        if (!(ClipW > 0) || !(ClipZ >= -ClipW) || !(ClipZ <= ClipW)) return 0;
    }
    // The sign of the whole transform: negative for the usual right-handed eye space, in which a body
    // counter-clockwise from outside shows its front faces.
    const auto Det3 = [&](int C0, int C1, int C2, int R0, int R1, int R2) {
        return M[R0][C0] * (M[R1][C1] * M[R2][C2] - M[R1][C2] * M[R2][C1]) -
               M[R0][C1] * (M[R1][C0] * M[R2][C2] - M[R1][C2] * M[R2][C0]) +
               M[R0][C2] * (M[R1][C0] * M[R2][C1] - M[R1][C1] * M[R2][C0]);
    };
    const double Det = M[0][0] * Det3(1, 2, 3, 1, 2, 3) - M[0][1] * Det3(0, 2, 3, 1, 2, 3) +
                       M[0][2] * Det3(0, 1, 3, 1, 2, 3) - M[0][3] * Det3(0, 1, 2, 1, 2, 3);
    if (!(Det != 0) || !std::isfinite(Det)) return 0;
    const bool CounterClockwiseFront = (Orientation > 0) == (Det < 0);
    return CounterClockwiseFront == (Front == GL_CCW) ? GL_BACK : GL_FRONT;
}

}  // namespace

void TGLRenderer::DrawKept(IRenderTarget& Target, TContextList& Kept) {
    // Whether the drawing is a closed body is found at its first parallel frame, so that perspective
    // views never pay for finding it.
    if (FrontFacesOfClosedBodies && Kept.Orientation == UnknownOrientation && ParallelProjection()) {
        TGLIndexedBuilder Built(Target);
        DrawInstances(Built);
        Kept.Orientation = Built.ClosedBodyOrientation();
        const std::vector<float>& V = Built.Vertices();
        TMBox& B = Kept.Box;
        for (std::size_t K = 0; K + 6 <= V.size(); K += 6) {
            B.Min = {std::min<double>(B.Min.X, V[K + 0]), std::min<double>(B.Min.Y, V[K + 1]), std::min<double>(B.Min.Z, V[K + 2])};
            B.Max = {std::max<double>(B.Max.X, V[K + 0]), std::max<double>(B.Max.Y, V[K + 1]), std::max<double>(B.Max.Z, V[K + 2])};
        }
    }
    const GLenum Unseen =
        FrontFacesOfClosedBodies && Kept.Orientation != UnknownOrientation ? UnseenFaces(Kept.Orientation, Kept.Box) : 0;
    Culled = Unseen != 0;
    if (!Culled) {
        Kept.Buffers.Draw();
        return;
    }
    GLint Mode = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &Mode);
    glCullFace(Unseen);
    glEnable(GL_CULL_FACE);
    Kept.Buffers.Draw();
    glDisable(GL_CULL_FACE);
    glCullFace(static_cast<GLenum>(Mode));
}

void TGLRenderer::DrawInstances(IRenderTarget& Target) {
    std::uint8_t State = rsNone;
    try {
        for (const auto& Instance : Instances) Instance->DrawPrepared(Target, State, Mirrored);
    } catch (...) {
        // The view carries on drawing after the error is reported: leave no primitive open.
        if (State != rsNone) Target.End();
        throw;
    }
    if (State != rsNone) Target.End();
}

void InstallGLRenderer() {
    RegisterGLRenderer([](bool Mirrored) -> std::unique_ptr<IGLRenderer> { return std::make_unique<TGLRenderer>(Mirrored); });
}

}  // namespace sarnova
