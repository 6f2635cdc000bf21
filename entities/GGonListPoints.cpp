#include "entities/GGonListPoints.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/Errors.h"
#include "foundation/Polygon.h"
#include "foundation/Polyline.h"
#include "foundation/VkMaths.h"
#include "foundation/AxisCoordinate.h"

namespace sarnova {

namespace {

[[noreturn]] void IndexError(int Index) {
    throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Every coordinate within TSharedPointList::Tolerance.
bool WithinTolerance(const TMVector& A, const TMVector& B) { return VectorsEqualStrict(A, B); }

constexpr double CellSize = 1e-6;
constexpr double Limit = 1e12;  // Limit / CellSize stays well inside 64 bits

struct TCellKey {
    std::int64_t X, Y, Z;
    bool operator==(const TCellKey&) const = default;
};

// A cube and the chain of its positions; Head -1 marks a free slot.
struct TCellSlot {
    TCellKey Key{};
    int Head = -1;
    int Tail = -1;
};

}  // namespace

// What Build looks positions up with, kept from one build to the next while there are shared points,
// so that a selection changed over and over on a large mesh reuses its room instead of asking the
// system for fresh pages each time.
struct TSharedPointList::TLookup {
    // Open-addressed, at most half full: the cubes holding positions.
    std::vector<TCellSlot> Slots;
    std::size_t Used = 0;
    // The next position in the same cube, by position index; -1 ends a chain.
    std::vector<int> Next;
    // The positions too large to bucket.
    std::vector<int> Wide;
    // The shared point found for each position number of the facet list; -1 before.
    std::vector<int> SharedOfVertex;
};

namespace {

// Positions bucketed in cubes much larger than the tolerance, so a corner finds every position within
// the tolerance in the one or two cubes per axis around it. Coordinates too large to bucket (and NaN)
// are kept apart and compared one by one: within the tolerance such values are equal, so they only
// ever match each other.
class TPositionIndex {
public:
    // Empties L, with room for Expected positions.
    TPositionIndex(const std::deque<TSharedPoint>& Items, TSharedPointList::TLookup& L, std::size_t Expected)
        : FItems(Items), F(L) {
        F.Slots.assign(std::bit_ceil(std::max<std::size_t>(64, 2 * Expected)), TCellSlot{});
        F.Used = 0;
        F.Next.clear();
        F.Wide.clear();
    }

    // The lowest index of a position within the tolerance of P; -1 for none.
    int Find(const TMVector& P) const {
        int Best = -1;
        const auto Consider = [&](int Index) {
            if ((Best < 0 || Index < Best) && WithinTolerance(Position(Index), P)) Best = Index;
        };
        for (int Index : F.Wide) Consider(Index);
        if (!Bucketable(P)) return Best;
        const double M = 2 * TSharedPointList::Tolerance;
        const TCellKey Low = KeyOf({P.X - M, P.Y - M, P.Z - M});
        const TCellKey High = KeyOf({P.X + M, P.Y + M, P.Z + M});
        for (std::int64_t X = Low.X; X <= High.X; ++X)
            for (std::int64_t Y = Low.Y; Y <= High.Y; ++Y)
                for (std::int64_t Z = Low.Z; Z <= High.Z; ++Z) {
                    const TCellSlot& Cell = SlotFor(F.Slots, {X, Y, Z});
                    // Chains run in ascending index order: the first match is the chain's lowest.
                    for (int Index = Cell.Head; Index >= 0; Index = F.Next[static_cast<std::size_t>(Index)])
                        if (WithinTolerance(Position(Index), P)) {
                            if (Best < 0 || Index < Best) Best = Index;
                            break;
                        }
                }
        return Best;
    }

    // Files the position of shared point Index, the newest one.
    void Add(int Index) {
        F.Next.push_back(-1);
        const TMVector& P = Position(Index);
        if (!Bucketable(P)) {
            F.Wide.push_back(Index);
            return;
        }
        if (2 * (F.Used + 1) > F.Slots.size()) Grow();
        const TCellKey Key = KeyOf(P);
        TCellSlot& Cell = SlotFor(F.Slots, Key);
        if (Cell.Head < 0) {
            Cell = {Key, Index, Index};
            ++F.Used;
            return;
        }
        F.Next[static_cast<std::size_t>(Cell.Tail)] = Index;
        Cell.Tail = Index;
    }

private:
    static std::uint64_t Hash(const TCellKey& K) {
        std::uint64_t H = static_cast<std::uint64_t>(K.X) * 0x9E3779B97F4A7C15ull;
        H ^= static_cast<std::uint64_t>(K.Y) * 0xC2B2AE3D27D4EB4Full + (H << 6) + (H >> 2);
        H ^= static_cast<std::uint64_t>(K.Z) * 0x165667B19E3779F9ull + (H << 6) + (H >> 2);
        // Mixed down to the low bits, which choose the slot.
        H = (H ^ (H >> 30)) * 0xBF58476D1CE4E5B9ull;
        H = (H ^ (H >> 27)) * 0x94D049BB133111EBull;
        return H ^ (H >> 31);
    }
    static bool Bucketable(const TMVector& P) {
        return std::fabs(P.X) < Limit && std::fabs(P.Y) < Limit && std::fabs(P.Z) < Limit;
    }
    static TCellKey KeyOf(const TMVector& P) {
        return {static_cast<std::int64_t>(std::floor(P.X / CellSize)), static_cast<std::int64_t>(std::floor(P.Y / CellSize)),
                static_cast<std::int64_t>(std::floor(P.Z / CellSize))};
    }
    const TMVector& Position(int Index) const { return FItems[static_cast<std::size_t>(Index)].Position(); }

    // The slot holding Key, or the free slot where it would go.
    static TCellSlot& SlotFor(std::vector<TCellSlot>& Slots, const TCellKey& Key) {
        const std::size_t Mask = Slots.size() - 1;
        for (std::size_t S = Hash(Key) & Mask;; S = (S + 1) & Mask)
            if (Slots[S].Head < 0 || Slots[S].Key == Key) return Slots[S];
    }
    void Grow() {
        std::vector<TCellSlot> Old(F.Slots.size() * 2);
        Old.swap(F.Slots);
        for (const TCellSlot& Cell : Old)
            if (Cell.Head >= 0) SlotFor(F.Slots, Cell.Key) = Cell;
    }

    const std::deque<TSharedPoint>& FItems;
    TSharedPointList::TLookup& F;
};

}  // namespace

// ---- TRPointList ----

TCornerRef TRPointList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TRPointList::SetSelected(bool Value) {
    for (const TCornerRef& C : FItems) C.SetMarked(Value);
}

void TRPointList::CopyToPolyline(TPolyline& Polyline) const {
    Polyline.Clear();
    for (const TCornerRef& C : FItems) {
        const TRPoint P = C.Facet().CornerPoint(C.Index);
        Polyline.AddPointCopy(&P);
    }
}

// ---- TCornerPointInfo ----

void TCornerPointInfo::SetSelected(bool Value) {
    if (Corner.List != nullptr) Corner.SetMarked(Value);
}

void TCornerPointInfo::SetCorner(TCornerRef ACorner, IGraphics* View, bool AVisible) {
    Corner = ACorner;
    if (Corner.List != nullptr)
        SetPoint(Corner.Vector(), Corner.Marked(), AVisible, View);
    else
        SetPoint(ZeroVector, false, false, View);
}

// ---- TSharedPoint ----

void TSharedPoint::SetCoordinate(int Axis, double Value) {
    if (Axis < 0 || Axis > 2) return;
    for (int I = 0; I < Count(); ++I) {
        TMVector V = Items(I).Vector();
        AxisCoordinate(V, Axis) = Value;
        Items(I).SetVector(V);
    }
    AxisCoordinate(FPosition, Axis) = Value;
}

void TSharedPoint::SetX(double Value) { SetCoordinate(0, Value); }
void TSharedPoint::SetY(double Value) { SetCoordinate(1, Value); }
void TSharedPoint::SetZ(double Value) { SetCoordinate(2, Value); }

void TSharedPoint::SetPosition(const TMVector& Value) {
    for (int Axis = 0; Axis < 3; ++Axis) SetCoordinate(Axis, AxisCoordinate(Value, Axis));
}

void TSharedPoint::UpdatePosition() {
    if (Count() > 0) FPosition = Items(0).Vector();
}

// ---- TSharedPointList ----

TSharedPoint& TSharedPointList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) IndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TSharedPointList::AddCorner(TCornerRef Corner) {
    const TMVector P = Corner.Vector();
    for (auto& Shared : FItems)
        if (WithinTolerance(Shared.Position(), P)) {
            Shared.Add(Corner);
            return;
        }
    FItems.emplace_back(P).Add(Corner);
}

TSharedPointList::TSharedPointList() = default;
TSharedPointList::~TSharedPointList() = default;

void TSharedPointList::Clear() {
    FItems.clear();
    FLookup.reset();
}

void TSharedPointList::Build(TPolygonList& Facets) {
    FItems.clear();
    // The same first-match rule as AddCorner, with the match looked up instead of searched for. Corners
    // of one position number of the list stand at the same place and so join the same shared point:
    // each number is looked up once.
    std::size_t Corners = 0;
    for (int I = 0; I < Facets.Count(); ++I)
        if (const TFacetRef F = Facets.Polygon(I); F.GetSelected()) Corners += static_cast<std::size_t>(F.CornerCount());
    if (Corners == 0) {
        FLookup.reset();
        return;
    }
    if (!FLookup) FLookup = std::make_unique<TLookup>();
    TPositionIndex Index(FItems, *FLookup, std::min(Corners, static_cast<std::size_t>(Facets.VertexCount())));
    std::vector<int>& SharedOfVertex = FLookup->SharedOfVertex;
    SharedOfVertex.assign(static_cast<std::size_t>(Facets.VertexCount()), -1);
    for (int I = 0; I < Facets.Count(); ++I) {
        const TFacetRef F = Facets.Polygon(I);
        if (!F.GetSelected()) continue;
        for (int C = 0; C < F.CornerCount(); ++C) {
            const TCornerRef Corner{&Facets, I, C};
            const int Vertex = F.VertexNumber(C);
            int* Known = Vertex >= 0 ? &SharedOfVertex[static_cast<std::size_t>(Vertex)] : nullptr;
            int Shared = Known != nullptr ? *Known : -1;
            if (Shared < 0) {
                const TMVector P = Corner.Vector();
                Shared = Index.Find(P);
                if (Shared < 0) {
                    FItems.emplace_back(P);
                    Shared = Count() - 1;
                    Index.Add(Shared);
                }
                // A position with an infinite or NaN coordinate matches nothing, not even itself.
                if (Known != nullptr && WithinTolerance(P, P)) *Known = Shared;
            }
            FItems[static_cast<std::size_t>(Shared)].Add(Corner);
        }
    }
}

void TSharedPointList::UpdatePositions() {
    for (auto& Shared : FItems) Shared.UpdatePosition();
}

void TSharedPointList::FillCoordinate(int Axis, double Value) {
    for (auto& Shared : FItems) Shared.SetCoordinate(Axis, Value);
}

}  // namespace sarnova
