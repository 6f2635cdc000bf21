#include "surfaces/SurfaceList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/GeomBox.h"
#include "foundation/Polygon.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

void CheckIndex(int Index, int Count) {
    if (Index < 0 || Index >= Count) throw EError("List index out of bounds (" + std::to_string(Index) + ")");
}

// The list display settings every surface gets when it enters a list through AddSurface.
void SetListDisplay(TBSplineSurface& S) {
    S.SetNumULine(5);
    S.SetNumVLine(5);
    S.SetLinePointCount(10);
}

TBSplineSurface& BSplineItem(const TSurfaces& List, int Index, const char* Routine) {
    TBSplineSurface* S = List.BSplineSurface(Index);
    if (!S) throw EGeometryError(Format("%s - Surface %d is not a B-spline surface", {Routine, Index}));
    return *S;
}

}  // namespace

TSurfaces::~TSurfaces() = default;

TSurface* TSurfaces::Surface(int Index) const {
    CheckIndex(Index, Count());
    return FItems[static_cast<std::size_t>(Index)].Surface;
}

TBSplineSurface* TSurfaces::BSplineSurface(int Index) const { return dynamic_cast<TBSplineSurface*>(Surface(Index)); }

int TSurfaces::Add(TSurface* S) {
    FItems.push_back({S, nullptr});
    return Count() - 1;
}

int TSurfaces::Add(std::unique_ptr<TSurface> S) {
    TSurface* P = S.get();
    FItems.push_back({P, std::move(S)});
    return Count() - 1;
}

int TSurfaces::AddSurface(TBSplineSurface* S) {
    if (S) SetListDisplay(*S);
    return Add(static_cast<TSurface*>(S));
}

int TSurfaces::AddSurface(std::unique_ptr<TBSplineSurface> S) {
    if (S) SetListDisplay(*S);
    return Add(std::unique_ptr<TSurface>(std::move(S)));
}

void TSurfaces::Delete(int Index) {
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

void TSurfaces::Clear() { FItems.clear(); }

void TSurfaces::AddCopies(const TSurfaces& Other) {
    // Copies first, so a failure leaves this list as it was (and Other may be this list).
    std::vector<std::unique_ptr<TBSplineSurface>> Copies;
    for (int i = 0; i < Other.Count(); ++i) Copies.push_back(CloneBSplineSurface(BSplineItem(Other, i, "TSurfaces.AddCopies")));
    for (auto& S : Copies) AddSurface(std::move(S));
}

void TSurfaces::AssignCopies(const TSurfaces& Other) {
    if (&Other == this) return;
    Clear();
    AddCopies(Other);
}

TMBox TSurfaces::GetExtents() const {
    TMBox B = EmptyBox;
    for (const TItem& Item : FItems)
        if (Item.Surface) B = UniteBoxes(B, Item.Surface->GetExtents());
    return B;
}

std::unique_ptr<TPolygonList> TSurfaces::CreatePolygons() const { return CreatePolygonsFor(0); }

std::unique_ptr<TPolygonList> TSurfaces::CreatePolygonsFor(TSamplingPurpose Purpose) const {
    auto Result = std::make_unique<TPolygonList>();
    for (const TItem& Item : FItems)
        if (Item.Surface) Result->TakeFrom(*Item.Surface->CreatePolygonsFor(Purpose, Count()));
    return Result;
}

void TSurfaces::SaveToText(TTextWriter& F) const {
    F.WriteLine("NumSurfaces=" + IntToStr(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TMesh* Mesh = dynamic_cast<const TMesh*>(Surface(i));
        if (!Mesh) throw EGeometryError(Format("TSurfaces.SaveToText - Surface %d has no text form", {i}));
        Mesh->SaveToText(F);
    }
}

std::unique_ptr<TBSplineSurfaceList> TBSplineSurfaceList::Transformed(const TMMatrix& M) const {
    auto Result = std::make_unique<TBSplineSurfaceList>();
    for (int i = 0; i < Count(); ++i)
        Result->AddSurface(BSplineItem(*this, i, "TBSplineSurfaceList.Transformed").CreateTransformed(M));
    return Result;
}

namespace {

// The knot lines of one surface as they stand in a list block (before or after its net).
struct TKnotGroup {
    int Line = 0;  // line of its first knot line
    std::string Values[std::size(SurfaceKnotLineKeys)];
    bool Seen[std::size(SurfaceKnotLineKeys)] = {};
    int Owner = -1;  // index of the surface it belongs to

    // The number of knots a "KnotU=[...]" or "KnotV=[...]" value lists.
    static int CountOf(const std::string& Value) {
        int N = 0;
        bool InWord = false;
        for (char c : Value) {
            const bool Part = c != ' ' && c != '\t' && c != '[' && c != ']';
            N += Part && !InWord;
            InWord = Part;
        }
        return N;
    }
    // Its knot counts are those of S's net and orders.
    bool Fits(const TBSplineSurface& S) const {
        return CountOf(Values[1]) == S.NumU() + S.OrderU() && CountOf(Values[2]) == S.NumV() + S.OrderV();
    }
    std::string Text() const {
        std::string T;
        for (std::size_t K = 0; K < std::size(Values); ++K) T += std::string(SurfaceKnotLineNames[K]) + "=" + Values[K] + "\n";
        return T;
    }
};

// The knot lines from here on, split into groups where a key comes again; the reader is left at the
// first other line. A group that lacks a line throws EGeometryError naming it.
std::vector<TKnotGroup> ReadKnotGroups(TTextReader& F) {
    std::vector<TKnotGroup> Groups;
    while (!F.Eof()) {
        const TTextReader::TMark At = F.Mark();
        const std::string Line = F.ReadLine();
        const std::size_t Equals = Line.find('=');
        const std::string Key = UpperCase(Trim(Line.substr(0, Equals)));
        const auto* Found = std::find(std::begin(SurfaceKnotLineKeys), std::end(SurfaceKnotLineKeys), Key);
        if (Equals == std::string::npos || Found == std::end(SurfaceKnotLineKeys)) {
            F.Restore(At);
            break;
        }
        const auto K = static_cast<std::size_t>(Found - std::begin(SurfaceKnotLineKeys));
        if (Groups.empty() || Groups.back().Seen[K]) {
            Groups.emplace_back();
            Groups.back().Line = F.LastLineNumber();
        }
        Groups.back().Seen[K] = true;
        Groups.back().Values[K] = Trim(Line.substr(Equals + 1));
    }
    for (const TKnotGroup& G : Groups)
        for (std::size_t K = 0; K < std::size(G.Seen); ++K)
            if (!G.Seen[K])
                throw EGeometryError(Format("%s is missing from the knot lines on line %d",
                                            {std::string(SurfaceKnotLineNames[K]), G.Line}));
    return Groups;
}

// Gives every group its surface. Groups[j] stand before surface j (j = Count: after the last one).
// Each surface's knot lines stand before its net, as they are written, or after it, as older files
// have them, so one group between two nets may belong to either: it goes to the one its knot counts
// fit; when both fit, to the side the other groups of the list take, and else to the next surface,
// as they are written.
void AssignKnotGroups(std::vector<std::vector<TKnotGroup>>& Gaps, const std::vector<TBSplineSurface*>& Surfaces) {
    const int N = static_cast<int>(Surfaces.size());
    std::vector<int> Taken(Surfaces.size(), 0);
    bool Before = false, After = false;
    std::vector<std::pair<TKnotGroup*, int>> Open;  // with the surface after them
    const auto Give = [&](TKnotGroup& G, int Owner) {
        if (Owner < 0 || Owner >= N || Taken[static_cast<std::size_t>(Owner)] != 0)
            throw EGeometryError(Format("The knot lines on line %d give surface %d of the list its knots twice",
                                        {G.Line, std::clamp(Owner, 0, N - 1) + 1}));
        G.Owner = Owner;
        Taken[static_cast<std::size_t>(Owner)] = G.Line;
    };
    for (int j = 0; j <= N; ++j) {
        auto& Gap = Gaps[static_cast<std::size_t>(j)];
        if (Gap.size() > 2 || (Gap.size() == 2 && (j == 0 || j == N)))
            throw EGeometryError(Format("The knot lines on line %d belong to no surface of the list", {Gap.back().Line}));
        if (Gap.size() == 2) {
            Give(Gap[0], j - 1);
            Give(Gap[1], j);
        } else if (Gap.size() == 1) {
            TKnotGroup& G = Gap[0];
            const bool Prev = j > 0 && G.Fits(*Surfaces[static_cast<std::size_t>(j - 1)]);
            const bool Next = j < N && G.Fits(*Surfaces[static_cast<std::size_t>(j)]);
            if (!Prev && !Next)
                throw EGeometryError(Format("The knot lines on line %d fit neither the surface before nor the one after them",
                                            {G.Line}));
            if (Prev && Next) {
                Open.emplace_back(&G, j);
                continue;
            }
            Give(G, Prev ? j - 1 : j);
            (Prev ? After : Before) = true;
        }
    }
    // The groups both neighbours fit, now that the others have their owners.
    for (const auto& [G, Next] : Open) {
        const bool PrevFree = Taken[static_cast<std::size_t>(Next - 1)] == 0;
        const bool NextFree = Taken[static_cast<std::size_t>(Next)] == 0;
        Give(*G, (After && !Before && PrevFree) || !NextFree ? Next - 1 : Next);
    }
}

}  // namespace

void TBSplineSurfaceList::LoadFromText(TTextReader& F) {
    const int N = StrToInt(Trim(TextAfterKeyword("=", F.ReadLine())));
    // Surfaces are added as they are read; the knot lines, which may stand after a net, are given to
    // their surfaces once the whole block is read.
    std::vector<std::vector<TKnotGroup>> Gaps;
    std::vector<TBSplineSurface*> Read;
    for (int i = 0; i < N; ++i) {
        Gaps.push_back(ReadKnotGroups(F));
        auto S = std::make_unique<TBSplineSurface>(4, 4);
        S->LoadFromText(F);
        Read.push_back(S.get());
        AddSurface(std::move(S));
    }
    Gaps.push_back(N > 0 ? ReadKnotGroups(F) : std::vector<TKnotGroup>{});
    AssignKnotGroups(Gaps, Read);
    for (const auto& Gap : Gaps)
        for (const TKnotGroup& G : Gap) {
            TBSplineSurface& S = *Read[static_cast<std::size_t>(G.Owner)];
            if (S.KnotType != ktOpen)
                throw EGeometryError(Format("The knot lines on line %d give surface %d of the list its knots twice",
                                            {G.Line, G.Owner + 1}));
            try {
                S.LoadKnotLinesAfterNet(G.Text());
            } catch (const std::exception& E) {
                throw EGeometryError(Format("%s in the knot lines on line %d", {std::string(E.what()), G.Line}));
            }
        }
}

}  // namespace sarnova
