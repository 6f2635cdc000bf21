/*
 * Implements a mesh entity over a grid of points (FNet, NumU by NumV) that is edited either as a
 * whole grid (mvUV) or one grid line at a time: mvU picks a U line and shows its NumV points, mvV
 * picks a V line and shows its NumU points. Point access, handle drawing and the frame all go
 * through that view, with the line chosen by GetEditIndex. Changes to the grid's lines go through
 * ChangeLines, which wraps them in BeginChange and EndChange so that they can be undone. A drag
 * clones the net at its start and moves the marked points from that copy.
 */
#include "entities/GCusMesh.h"

#include <algorithm>

#include "document/GeometryFile.h"
#include "document/GeometryList.h"
#include "document/GeometryQuery.h"
#include "foundation/BlockCount.h"
#include "foundation/Box.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/GeomBox.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"
#include "surfaces/PlainMeshText.h"
#include "surfaces/Surface.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

TGeoCustomMesh::TGeoCustomMesh() = default;

TGeoCustomMesh::~TGeoCustomMesh() = default;

TDataObject TGeoCustomMesh::GetDataObject() { return TDataObject::Of(FNet); }

TSurface* TGeoCustomMesh::GetSurface() { return FNet; }

// The count follows the view. For a 5 by 3 net it is 15 outside edit mode or in mvUV, 3 (NumV) in
// mvU and 5 (NumU) in mvV.
int TGeoCustomMesh::GetPointCount() {
    if (FNet == nullptr) return 0;
    if (!Editing() || EditView == mvUV) return FNet->NumU() * FNet->NumV();
    return EditView == mvU ? FNet->NumV() : FNet->NumU();
}

// Index is checked against GetPointCount, so it is in range for the present view. In mvU it runs
// along the V points of U line GetEditIndex, and in mvV along the U points of V line GetEditIndex.
TRPoint* TGeoCustomMesh::GetPoint(int Index) {
    if (FNet == nullptr || Index < 0 || Index >= GetPointCount()) return nullptr;
    if (!Editing() || EditView == mvUV) return &FNet->PointByIndex(Index);
    const int Line = GetEditIndex();
    return EditView == mvU ? &FNet->Point(Line, Index) : &FNet->Point(Index, Line);
}

// Marked points are not offered as snap targets. Every grid point is tried, whatever the edit
// view.
void TGeoCustomMesh::AddSnapPoints(TGeometrySnapInfo& Request) {
    if (FNet == nullptr || !Request.SnapTypes().test(stPoint)) return;
    for (int K = 0; K < FNet->NumU() * FNet->NumV(); ++K) {
        const TRPoint& P = FNet->PointByIndex(K);
        if (!P.Marked) Request.TryRPoint(P, stPoint, this);
    }
}

// Without a net the box is empty. When mirrored, the box is copied symmetric in Y so that it
// covers the mirrored half that is drawn too.
TMBox TGeoCustomMesh::CalculateExtents() {
    const TMBox Box = FNet != nullptr ? FNet->GetExtents() : TMBox{};
    return Mirrored() ? CopyBoxSymmetricY(Box) : Box;
}

// Uses the registered mesh frame when one can be made, and the base's frame otherwise.
IGeometryFrame* TGeoCustomMesh::CreateFrame(void* Owner) {
    if (IGeometryFrame* Frame = CreateGeometryFrame(MeshFrameName, *this, Owner)) return Frame;
    return TGeoDraggableSurface::CreateFrame(Owner);
}

void TGeoCustomMesh::UpdateFrame() {
    if (IMeshFrame* Frame = MeshFrame())
        Frame->Refresh();
    else
        TGeoDraggableSurface::UpdateFrame();
}

// The handles are erased under the old view before it changes, and the marks are cleared because
// the new view shows other points. The line index starts again at 0.
void TGeoCustomMesh::SetEditView(std::uint8_t View) {
    if (View == EditView) return;
    Undraw();
    DeselectAllPoints();
    EditView = View;
    EditIndex = 0;
    Redraw();
    UpdateFrame();
}

// The number of lines the index can pick: NumU in mvU, NumV in mvV, and 0 in mvUV or without a
// net.
int TGeoCustomMesh::EditLineCount() const {
    if (FNet == nullptr) return 0;
    return EditView == mvU ? FNet->NumU() : EditView == mvV ? FNet->NumV() : 0;
}

// The stored index may be stale after lines were deleted. With 3 lines, an index of 4 reads as 2.
// The max keeps the upper bound at 0 or above when there are no lines, so clamp's bounds stay
// ordered.
int TGeoCustomMesh::GetEditIndex() const { return std::clamp(EditIndex, 0, std::max(EditLineCount() - 1, 0)); }

// When the clamped index is the line already shown, it is only stored, with no redraw. Otherwise
// the screen and the marks change as they do for a new view.
void TGeoCustomMesh::SetEditIndex(int Index) {
    Index = std::clamp(Index, 0, std::max(EditLineCount() - 1, 0));
    if (Index == GetEditIndex()) {
        EditIndex = Index;
        return;
    }
    Undraw();
    DeselectAllPoints();
    EditIndex = Index;
    Redraw();
    UpdateFrame();
}

// Marks are counted over the whole grid, whatever the view. The count is 0 outside edit mode.
int TGeoCustomMesh::SelectedPointCount() {
    if (!Editing() || FNet == nullptr) return 0;
    int Count = 0;
    for (int K = 0; K < FNet->NumU() * FNet->NumV(); ++K)
        if (FNet->PointByIndex(K).Marked) ++Count;
    return Count;
}

// Reverse and swap pass KeepsKnots true and skip the CanChangeNet check and OpenKnots. Without a
// net, or when the net's lines cannot be changed, nothing happens and no change is opened.
template <class F>
void TGeoCustomMesh::ChangeLines(F Change, bool KeepsKnots) {
    if (FNet == nullptr || (!KeepsKnots && !CanChangeNet())) return;
    BeginChange();
    Undraw();
    if (!KeepsKnots) OpenKnots();
    Change(*FNet);
    // Inserts and deletes change the line count, so the index is clamped again here.
    EditIndex = GetEditIndex();
    // A full change bracket, so that the change is applied and not left pending.
    EndChange();
    Redraw();
    UpdateFrame();
}

void TGeoCustomMesh::InsertU(int Index) {
    ChangeLines([&](TMesh& Net) { Net.InsertU(Index); });
}

void TGeoCustomMesh::InsertV(int Index) {
    ChangeLines([&](TMesh& Net) { Net.InsertV(Index); });
}

void TGeoCustomMesh::DeleteU(int Index) {
    ChangeLines([&](TMesh& Net) {
        // A net keeps at least two lines in each direction. Deleting with two U lines changes no
        // point, though the change bracket still opens and closes.
        if (Net.NumU() <= 2) return;
        Net.DeleteU(Index);
    });
}

void TGeoCustomMesh::DeleteV(int Index) {
    ChangeLines([&](TMesh& Net) {
        if (Net.NumV() <= 2) return;
        Net.DeleteV(Index);
    });
}

void TGeoCustomMesh::DeleteEditedLine() {
    // The delete asks and opens the knots itself, inside its change, so that undo restores them.
    if (EditView == mvU)
        DeleteU(GetEditIndex());
    else if (EditView == mvV)
        DeleteV(GetEditIndex());
}

void TGeoCustomMesh::ReverseU() {
    ChangeLines([](TMesh& Net) { Net.ReverseU(); }, true);
}

void TGeoCustomMesh::ReverseV() {
    ChangeLines([](TMesh& Net) { Net.ReverseV(); }, true);
}

void TGeoCustomMesh::SwapUV() {
    ChangeLines([](TMesh& Net) { Net.SwapUV(); }, true);
}

// Returns nullptr past the end of the edited line or in mvUV. That nullptr ends the loop in
// SetEditedLineCoordinate.
TRPoint* TGeoCustomMesh::EditedLinePoint(int Row) const {
    if (FNet == nullptr || Row < 0) return nullptr;
    const int Index = GetEditIndex();
    if (EditView == mvU && Row < FNet->NumV()) return &FNet->Point(Index, Row);
    if (EditView == mvV && Row < FNet->NumU()) return &FNet->Point(Row, Index);
    return nullptr;
}

// Sets one coordinate of every point on the edited line. For example, Axis 2 puts the whole line
// on one z plane. Nothing happens outside a line view, where the first point is nullptr.
void TGeoCustomMesh::SetEditedLineCoordinate(int Axis, double Value) {
    if (Axis < 0 || Axis > 2 || EditedLinePoint(0) == nullptr) return;
    // A change like any other, so that it can be undone.
    BeginChange();
    Undraw();
    for (int Row = 0; TRPoint* P = EditedLinePoint(Row); ++Row) AxisCoordinate(*P, Axis) = Value;
    EndChange();
    InvalidateViews();
}

// The whole net is cloned, so point K of the copy matches point K of FNet in Drag.
void TGeoCustomMesh::BeginDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) {
    if (FNet != nullptr) DragStart = FNet->Clone();
}

// Offset is the total movement since the drag began, not the step since the last call.
void TGeoCustomMesh::Drag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector& Offset) {
    if (FNet == nullptr || !DragStart) return;
    // From the start positions each time, so that many small steps add no error.
    for (int K = 0; K < FNet->NumU() * FNet->NumV(); ++K) {
        TRPoint& P = FNet->PointByIndex(K);
        if (!P.Marked) continue;
        const TRPoint& Start = DragStart->PointByIndex(K);
        P.X = Start.X + Offset.X;
        P.Y = Start.Y + Offset.Y;
        P.Z = Start.Z + Offset.Z;
    }
    if (IMeshFrame* Frame = MeshFrame()) Frame->RefreshSelectedRows();
}

void TGeoCustomMesh::EndDrag(TPoint, const TMVector&, IGraphics&, TShiftState, const TMVector&) { DragStart.reset(); }

// Plain is true when drawing the outline: no colours are set, so the erase uses the view's own
// colour. In a line view, the edited line is drawn again in the draw colour over the net, and
// handles appear only on its points.
void TGeoCustomMesh::DrawNetLines(IGraphics& View, bool Plain) {
    const TGeometryColors& C = Colors();
    if (!Plain) View.SetLineColor(C.ControlPolygonColor());
    FNet->Draw(View);
    const auto Handle = [&](const TRPoint& P, TColor Normal) {
        if (!Plain) View.SetLineColor(P.Marked ? C.SelectColor() : Normal);
        View.EditHandlePoint(P, 0);
    };
    if (EditView == mvUV) {
        for (int K = 0; K < FNet->NumU() * FNet->NumV(); ++K) Handle(FNet->PointByIndex(K), C.ControlPolygonColor());
        return;
    }
    const int Count = EditView == mvU ? FNet->NumV() : FNet->NumU();
    const int Line = GetEditIndex();
    const auto At = [&](int K) -> TRPoint& { return EditView == mvU ? FNet->Point(Line, K) : FNet->Point(K, Line); };
    if (!Plain) View.SetLineColor(C.DrawColor());
    // The first point starts the line and the others extend it. LineFinish is called only when a
    // line was started.
    for (int K = 0; K < Count; ++K) K == 0 ? View.LineStartPoint(At(K)) : View.LineNextPoint(At(K));
    if (Count > 0) View.LineFinish();
    for (int K = 0; K < Count; ++K) Handle(At(K), C.DrawColor());
}

void TGeoCustomMesh::DrawEditNet(IGraphics& View) {
    if (FNet != nullptr) DrawNetLines(View, false);
}

void TGeoCustomMesh::Draw(IGraphics& View) {
    if (Editing()) {
        DrawEditNet(View);
        return;
    }
    if (OutlineRepresentation() != nullptr) OutlineRepresentation()->Draw(View);
    if (ParametersRepresentation() != nullptr) ParametersRepresentation()->Draw(View);
    if (DrawContours()) Contours().Draw(View);
}

void TGeoCustomMesh::DrawOutline(IGraphics& View) {
    if (Editing()) {
        if (FNet != nullptr) DrawNetLines(View, true);
        return;
    }
    if (OutlineRepresentation() != nullptr) OutlineRepresentation()->Draw(View);
    if (ParametersRepresentation() != nullptr) ParametersRepresentation()->DrawOutline(View);
    if (DrawContours()) Contours().DrawOutline(View);
}

// Large nets are drawn as their box. A 25 by 3 net (one count over 20) or a 10 by 9 net (both over
// 8) shows only the box, while an 8 by 20 net is drawn in full.
void TGeoCustomMesh::DrawSimplified(IGraphics& View) {
    if (FNet == nullptr) return;
    const int U = FNet->NumU();
    const int V = FNet->NumV();
    if (U > 20 || V > 20 || (U > 8 && V > 8)) {
        DrawBoxEdges(GetExtents(), View);
        return;
    }
    FNet->Draw(View);
    if (Mirrored()) FNet->CreateTransformed(MirrorXZMatrix)->Draw(View);
}

// The block header is the net's own class name. DrawParameters is written only when false and
// DrawContours only when true. Nothing at all is written without a net.
void TGeoCustomMesh::SaveToText(TTextWriter& Out) {
    if (FNet == nullptr) return;
    Out.WriteLine("[" + ClassNameOf(typeid(*FNet)) + "]");
    FNet->SaveToText(Out);
    WriteCommonKeys(Out, *this, ckName);
    if (!GetDrawParameters()) Out.WriteLine("DrawParameters=FALSE");
    if (DrawContours()) Out.WriteLine("DrawContours=TRUE");
    WriteCommonKeys(Out, *this, ckMirrored);
    SaveExtraKeys(Out);
    WriteCommonKeys(Out, *this, ckColor);
    Out.WriteLine("");
}

// When NUMU is the first line (Header 0), the plain reader is tried first. Otherwise, or when it
// fails, the two counts are checked (only when NUMU was found, Header >= 0) and the net's own
// reader reads the block. Then the key lines are read until the first line without a key, and any
// key not handled here goes to LoadExtraKey.
void TGeoCustomMesh::LoadFromText(TTextReader& In) {
    // The grid's two counts follow the net's own header lines (a B-spline surface's knots and orders),
    // one point a line after them. A plain net as the program writes it is read in one pass.
    const int Header = LinesBeforeKey(In, "NUMU", 16);
    if (Header != 0 || FNet == nullptr || !LoadPlainMeshLines(In, *FNet)) {
        if (Header >= 0) CheckListCount(In, {.SkipLines = Header, .CountLines = 2});
        if (FNet != nullptr) FNet->LoadFromText(In);
    }
    TBlockLine Line;
    while (ReadBlockLine(In, Line)) {
        // Any value but TRUE, in any case, counts as false.
        const bool True = UpperCase(Line.Value) == "TRUE";
        if (Line.Key == "DRAWPARAMETERS")
            SetDrawParameters(True);
        else if (Line.Key == "DRAWCONTOURS")
            SetDrawContours(True);
        else if (Line.Key == "NAME" || Line.Key == "MIRRORED" || Line.Key == "COLOR")
            ReadCommonKey(*this, Line);
        else
            LoadExtraKey(Line);
    }
}

// Returns nullptr without a net. Otherwise it announces the entity on the console and samples the
// net for Purpose with factor 1.
std::unique_ptr<TPolygonList> TGeoCustomMesh::CreatePolygonRepresentation(std::uint8_t Purpose) {
    if (FNet == nullptr) return nullptr;
    const std::string Name = GetName();
    if (GConsole)
        GConsole->WriteLine("  Creating Polygon Representation of " + ClassName() + (Name.empty() ? "" : "." + Name) +
                            "...");
    return FNet->CreatePolygonsFor(Purpose, 1);
}

}  // namespace sarnova
