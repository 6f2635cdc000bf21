/*
 * Builds a document's compartment arrangement from its permeable polyline lists and draws it as
 * filled cut outlines. Build scans the document in order, takes the first permeable list with
 * "HULL" in its name as the root, and hands each later list to Place, which puts it under the
 * deepest compartment that holds it. TArrangement owns every compartment in Compartments and
 * indexes them by entity in ByEntity. Outlines are cut from a triangulated surface that each
 * compartment builds on first use. ViewPolylines reads a layout text as rows of cuts, cuts every
 * compartment at each position, and spreads the drawings across each row and the rows one above
 * another.
 */
#include "naval/Arrangement.h"

#include <algorithm>
#include <cmath>

#include "document/GeometryList.h"
#include "document/Settings.h"
#include "foundation/Contours.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "foundation/PolygonBuild.h"
#include "foundation/Polyline.h"
#include "foundation/VkMaths.h"
#include "naval/GPList.h"
#include "platform/Screen.h"

namespace sarnova {

namespace {

// The facets a compartment's sections are skinned with: knuckles sharper than 25 degrees kept, points
// a quarter metre apart.
constexpr double SurfaceKnuckleAngle = 0.4363323129985824;
constexpr double SurfaceSpacing = 0.25;
// The profile is the cut just off the centre plane.
constexpr double ProfileOffset = 0.1;

// Only X and Y are tested, because the boxes laid out here lie in the drawing plane.
bool IsEmpty(const TMBox& B) { return B.Max.X < B.Min.X || B.Max.Y < B.Min.Y; }

TMBox MoveBox(TMBox B, double Dx, double Dy) {
    // An empty box is returned unchanged.
    if (IsEmpty(B)) return B;
    B.Min.X += Dx;
    B.Max.X += Dx;
    B.Min.Y += Dy;
    B.Max.Y += Dy;
    return B;
}

// One word of a view layout: the cut it asks for.
struct TViewWord {
    // StartsWithX sets a word's width in the layout: an x cut is one breadth wide, every other
    // word one length wide.
    enum TKind { vwNone, vwX, vwY, vwZ, vwProfile } Kind = vwNone;
    std::string Expression;
    bool StartsWithX = false;
};

// Examples: "x=12" gives vwX with "12"; "Profile" gives vwProfile; a word that is neither gives
// vwNone. Equals is searched in Word, and its position is the same in Upper.
TViewWord ParseWord(const std::string& Word) {
    TViewWord W;
    const std::string Upper = UpperCase(Word);
    W.StartsWithX = !Upper.empty() && Upper[0] == 'X';
    const std::size_t Equals = Word.find('=');
    if (!Upper.empty() && Equals != std::string::npos && (Upper[0] == 'X' || Upper[0] == 'Y' || Upper[0] == 'Z')) {
        W.Kind = Upper[0] == 'X' ? TViewWord::vwX : Upper[0] == 'Y' ? TViewWord::vwY : TViewWord::vwZ;
        W.Expression = Word.substr(Equals + 1);
        // A plain number written with a decimal comma ("Z=1,5") is read as every number field of the
        // program reads it: the word holds one value, so the comma can be nothing else.
        const std::string& E = W.Expression;
        const std::size_t Comma = E.find(',');
        // A leading sign is skipped before the digit test.
        const std::size_t Sign = !E.empty() && (E[0] == '+' || E[0] == '-') ? 1 : 0;
        const auto AllDigits = [](const std::string& Part) {
            return !Part.empty() && Part.find_first_not_of("0123456789") == std::string::npos;
        };
        // "Z=-1,5": Sign 1, Comma 2, "1" and "5" are digits, giving "-1.5". "Z=1,5,2" keeps its
        // comma, because "5,2" has a non-digit, and "Z=,5" keeps it because the comma does not
        // come after a digit.
        if (Comma != std::string::npos && Comma > Sign && AllDigits(E.substr(Sign, Comma - Sign)) &&
            AllDigits(E.substr(Comma + 1)))
            W.Expression[Comma] = '.';
    } else if (Upper.find("PROF") != std::string::npos) {
        W.Kind = TViewWord::vwProfile;
    }
    return W;
}

// The layout's tokens: a parenthesised group (its inner words) or a single word.
std::vector<std::vector<std::string>> ViewTokens(const std::string& ViewLayout) {
    std::vector<std::vector<std::string>> Tokens;
    std::string Rest = Trim(ViewLayout);
    while (!Rest.empty()) {
        std::string Token;
        bool Group = false;
        if (Rest[0] == '(') {
            // A group without its ")" runs to the end of the text.
            const std::size_t Close = Rest.find(')');
            // "(Y=0 Z=2" with no closing bracket gives "Y=0 Z=2".
            Token = Rest.substr(1, Close == std::string::npos ? std::string::npos : Close - 1);
            Rest = Close == std::string::npos ? "" : Trim(Rest.substr(Close + 1));
            Group = true;
        } else {
            const std::size_t Blank = Rest.find(' ');
            Token = Rest.substr(0, Blank);
            Rest = Blank == std::string::npos ? "" : Trim(Rest.substr(Blank + 1));
        }
        std::vector<std::string> Words;
        if (Group) {
            for (int I = 1; I <= WordCount(Token); ++I) Words.push_back(ExtractWord(Token, I));
        } else {
            Words.push_back(Token);
        }
        Tokens.push_back(std::move(Words));
    }
    return Tokens;
}

}  // namespace

// Each listed value matches within 1e-5, tested in order. Values below -0.96 share the colour of
// -0.9, and any other value, positive ones included, gets the last colour.
TColor PermeabilityColor(double E) {
    auto Near = [E](double V) { return std::fabs(E - V) < 1e-5; };
    if (Near(-0.85)) return 0xFF0000;
    if (Near(-0.95)) return 0x0000FF;
    if (Near(-0.6)) return 0x00FFFF;
    if (Near(-0.9) || E < -0.96) return 0xC0C0C0;
    if (Near(0)) return 0x000000;
    return 0xFF00FF;
}

namespace arrangement {

// ---- A compartment ----

TCompartment::TCompartment(TArrangement& AOwner, TCompBase* AParent, TGeoPList* AEntity, bool AIsRoot)
    : Owner(AOwner), Parent(AParent), PList(AEntity), IsRoot(AIsRoot) {}

TCompartment::~TCompartment() = default;

// Made through the owner, so it is held by Compartments and indexed by entity; Children holds
// plain pointers.
TCompartment* TCompartment::AddChild(TGeoPList* Entity) {
    TCompartment* Child = Owner.NewCompartment(this, Entity, false);
    Children.push_back(Child);
    return Child;
}

std::string TCompartment::GetName() const { return PList->GetName(); }

bool TCompartment::IsMirrored() const { return PList->Mirrored(); }

// A mirrored list stores one side only, so Y 0.5..3 widens to -3..3.
TMBox TCompartment::CompartmentExtents() const {
    TMBox B = PList->GetExtents();
    if (IsMirrored()) B.Min.Y = -B.Max.Y;
    return B;
}

TPolygonList& TCompartment::GetSurfaceDefinition() {
    // Built once and kept with the compartment until the arrangement is cleared.
    if (!SurfaceDefinition) {
        if (GConsole) GConsole->WriteLine("Creating surface definition " + GetName() + "...");
        SurfaceDefinition = MeshFromSections(PList->Polylines(), SurfaceSpacing, SurfaceKnuckleAngle);
        SurfaceDefinition->Triangulate();
    }
    return *SurfaceDefinition;
}

// A depth-first search by entity; TArrangement::Find uses the map instead.
TCompartment* TCompartment::Find(const TGeometry* Entity) {
    if (PList == Entity) return this;
    for (TCompartment* C : Children)
        if (TCompartment* Found = C->Find(Entity)) return Found;
    return nullptr;
}

void TCompartment::AddToTree(ICompartmentTree& Tree, ICompartmentTree::TNode ParentNode) {
    const ICompartmentTree::TNode Node = Tree.AddNode(ParentNode, GetName(), PList);
    for (TCompartment* C : Children) C->AddToTree(Tree, Node);
}

// Sums the list's own permeability up to, but not including, the root, which counts 0. A child at
// -0.9 with a grandchild at 0.05 gives the grandchild -0.85. The root's parent is the arrangement,
// so the cast yields null there.
double TCompartment::EffectivePermeability() const {
    if (IsRoot) return 0;
    const auto* Up = dynamic_cast<const TCompartment*>(Parent);
    return PList->GetPermeability() + (Up ? Up->EffectivePermeability() : 0);
}

void TCompartment::SetPermeabilityKeepingChildren(double Value) {
    const auto* Up = dynamic_cast<const TCompartment*>(Parent);
    const double Base = Value + (Up ? Up->EffectivePermeability() : 0);
    std::vector<double> Own;
    for (TCompartment* C : Children) Own.push_back(C->EffectivePermeability() - Base);
    for (std::size_t I = 0; I < Children.size(); ++I) Children[I]->PList->SetPermeability(Own[I]);
    PList->SetPermeability(Value);
}

std::unique_ptr<TPolyline> TCompartment::CompartmentOutline(const TContours& Contours) {
    const std::unique_ptr<TPolylineList> Cut = ContoursFromPolygons(&GetSurfaceDefinition(), Contours, ContourColors());
    if (!Cut) return nullptr;
    const bool YCut = Contours.YCount() > 0;
    // For an x or z cut of a one-sided list, a copy mirrored by MatrixMirror(2, 0) is added; a y
    // cut is not mirrored.
    if (IsMirrored() && !YCut) {
        const std::unique_ptr<TPolylineList> Mirror = Cut->Transformed(MatrixMirror(2, 0));
        Cut->AddCopies(*Mirror);
    }
    TPolylineList Kept;
    // Pieces with fewer than 3 points are dropped.
    for (int I = 0; I < Cut->Count(); ++I)
        if (Cut->Items(I)->Count() >= 3) Kept.Add(Cut->Items(I)->Clone());
    if (Kept.Count() == 0) return nullptr;
    // Several pieces are joined into one closed outline.
    std::unique_ptr<TPolyline> Outline = Kept.Count() == 1 ? Kept.Items(0)->Clone() : JoinPolylines(Kept);
    Outline->SetClosed(true);
    // Into the drawing plane: a section shows y and z, a buttock x and z, a waterline x and y.
    const bool XCut = Contours.XCount() > 0;
    for (int I = 0; I < Outline->Count(); ++I) {
        TRPoint& P = *Outline->Point(I);
        const TMVector V = P.Vector();
        // An x cut point (5, 2, 1) becomes (2, 1, 0).
        if (XCut)
            P.SetXYZ(V.Y, V.Z, 0);
        else if (YCut)
            P.SetXYZ(V.X, V.Z, 0);
        else
            P.SetXYZ(V.X, V.Y, 0);
    }
    Outline->Filled = true;
    Outline->OwnColors = true;
    Outline->FillColor = PermeabilityColor(EffectivePermeability());
    Outline->LineColor = 0xFFFFFF;
    return Outline;
}

// ---- The arrangement ----

TArrangement::TArrangement() = default;
TArrangement::~TArrangement() = default;

// Root and Children point into Compartments, so all are cleared together. Resetting Extents makes
// GetExtents recompute them.
void TArrangement::Clear() {
    Children.clear();
    Root = nullptr;
    Compartments.clear();
    ByEntity.clear();
    Extents = EmptyBox;
}

TCompartment* TArrangement::NewCompartment(TCompBase* Parent, TGeoPList* Entity, bool IsRoot) {
    Compartments.push_back(std::make_unique<TCompartment>(*this, Parent, Entity, IsRoot));
    // emplace leaves an existing key alone, so a second compartment for the same entity keeps the
    // first mapping.
    ByEntity.emplace(Entity, Compartments.back().get());
    return Compartments.back().get();
}

// The new list's centre must lie in C's box, widened for a mirrored list. Children are tried in
// order and the first that takes the list wins; otherwise it becomes C's child. False means C does
// not hold it.
bool TArrangement::Place(TCompartment& C, TGeoPList* Entity) {
    const TMBox E = Entity->Polylines().Extents();
    const TMVector Centre = VectorScale(VectorAdd(E.Min, E.Max), 0.5);
    TMBox B = C.GetPList()->Polylines().Extents();
    if (C.IsMirrored()) B.Min.Y = -B.Max.Y;
    if (!(Centre.X >= B.Min.X && Centre.X <= B.Max.X && Centre.Y >= B.Min.Y && Centre.Y <= B.Max.Y &&
          Centre.Z >= B.Min.Z && Centre.Z <= B.Max.Z))
        return false;
    // Under the hull, a compartment belongs where its centre lies; inside another compartment only
    // when it lies wholly within it, so that neighbours that touch are not nested into each other.
    if (!C.GetIsRoot()) {
        // Scales with the box diagonal: a 50 m diagonal allows 50 × DefaultTolerance.
        const double Tolerance = DefaultTolerance * std::max(1.0, VectorDistance(B.Min, B.Max));
        const bool Within = E.Min.X >= B.Min.X - Tolerance && E.Max.X <= B.Max.X + Tolerance &&
                            E.Min.Y >= B.Min.Y - Tolerance && E.Max.Y <= B.Max.Y + Tolerance &&
                            E.Min.Z >= B.Min.Z - Tolerance && E.Max.Z <= B.Max.Z + Tolerance;
        if (!Within) return false;
    }
    for (int I = 0; I < C.Count(); ++I)
        if (Place(*C.Items(I), Entity)) return true;
    C.AddChild(Entity);
    return true;
}

void TArrangement::Build(TGeometryList& ADocument) {
    Clear();
    Document = &ADocument;
    Problem.clear();
    // Says what the arrangement needs when it cannot be made; the windows show it (a console line
    // would repeat at every change of a document that has no arrangement).
    auto Refuse = [this](const std::string& Text) { Problem = Text; };
    for (int I = 0; I < ADocument.Count(); ++I) {
        TGeometry& G = ADocument.Items(I);
        if (G.ClassName() != "TGeoPList") continue;
        auto& Entity = static_cast<TGeoPList&>(G);
        // Lists with a permeability within DefaultTolerance of zero are skipped; one named as a
        // hull also gets a console warning.
        if (std::fabs(Entity.GetPermeability()) <= DefaultTolerance) {
            if (UpperCase(Entity.GetName()).find("HULL") != std::string::npos && GConsole)
                GConsole->WriteLine("WARNING: Hull Object \"" + Entity.GetName() +
                                    "\" has zero or negative permeability, cannot create valid arrangement");
            continue;
        }
        if (!Root) {
            // The first permeable list must be the hull, or there is no arrangement.
            if (UpperCase(Entity.GetName()).find("HULL") == std::string::npos) {
                Refuse("No arrangement: \"" + Entity.GetName() +
                       "\" comes before the hull; the hull must be the first permeable polyline list, with "
                       "\"HULL\" in its name");
                return;
            }
            // The arrangement itself is the root's parent, and the root is also its only entry in
            // Children.
            Root = NewCompartment(this, &Entity, true);
            Children.push_back(Root);
            continue;
        }
        // The result is not checked, so a list whose centre lies outside the hull's box stays out
        // of the arrangement.
        Place(*Root, &Entity);
    }
    if (!Root) Refuse("No arrangement: the document has no permeable polyline list with \"HULL\" in its name");
}

void TArrangement::FillTree(ICompartmentTree& Tree) {
    Tree.Clear();
    if (Root) Root->AddToTree(Tree, nullptr);
}

TCompartment* TArrangement::Find(const TGeometry* Entity) {
    const auto Found = ByEntity.find(Entity);
    return Found == ByEntity.end() ? nullptr : Found->second;
}

TMBox TArrangement::GetExtents() {
    // Recomputed only while the cached box is inverted on all three axes, as Clear leaves it.
    if (Extents.Max.X < Extents.Min.X && Extents.Max.Y < Extents.Min.Y && Extents.Max.Z < Extents.Min.Z)
        for (const auto& C : Compartments) Extents = UniteBoxes(Extents, C->CompartmentExtents());
    return Extents;
}

std::unique_ptr<TPolylineList> TArrangement::ArrangementContours(int Axis, double Position) {
    TContours Contours;
    // One cut at Position on the given axis (0 x, 1 y, 2 z), applied to every compartment.
    Contours.AddContour(Axis, Position);
    auto Result = std::make_unique<TPolylineList>();
    for (const auto& C : Compartments) Result->Add(C->CompartmentOutline(Contours));
    // Transformed polylines keep their fill marks and colours.
    if (Axis == 0) return Result->Transformed(MatrixMirror(1, 0));
    return Result;
}

// Example: "(X=10 X=20) PROF" with Length 100 and Breadth 20. Row 1 is 20+20 plus (2-1)×20/2 = 50
// wide, row 2 is 100, so MaxWidth is 100. Row 1 then gets a gap of (100-40)/1 = 60.
std::unique_ptr<TPolylineList> TArrangement::ViewPolylines(const std::string& ViewLayout) {
    THourGlassCursor Cursor;
    const TMBox A = GetExtents();
    const double Length = A.Max.X - A.Min.X;
    const double Breadth = A.Max.Y - A.Min.Y;
    auto WordWidth = [&](const TViewWord& W) { return W.StartsWithX ? Breadth : Length; };
    // The drawing-plane box of each cut: a section spans y and z, a buttock or the profile x and
    // z, a waterline the whole extents.
    auto WordBox = [&](const TViewWord& W) -> TMBox {
        switch (W.Kind) {
            case TViewWord::vwX:
                return MakeBox(A.Min.Y, A.Min.Z, 0, A.Max.Y, A.Max.Z, 0);
            case TViewWord::vwY:
            case TViewWord::vwProfile:
                return MakeBox(A.Min.X, A.Min.Z, 0, A.Max.X, A.Max.Z, 0);
            case TViewWord::vwZ:
                return A;
            default:
                return EmptyBox;
        }
    };
    auto WordPolylines = [&](const TViewWord& W) -> std::unique_ptr<TPolylineList> {
        // Nothing to cut (the arrangement is empty or was never built): no position is evaluated.
        if (Compartments.empty() || !Document) return std::make_unique<TPolylineList>();
        switch (W.Kind) {
            case TViewWord::vwX:
                return ArrangementContours(0, Document->EvaluateNumber(W.Expression));
            case TViewWord::vwY:
                return ArrangementContours(1, Document->EvaluateNumber(W.Expression));
            case TViewWord::vwZ:
                return ArrangementContours(2, Document->EvaluateNumber(W.Expression));
            case TViewWord::vwProfile:
                return ArrangementContours(1, ProfileOffset);
            default:
                return std::make_unique<TPolylineList>();
        }
    };
    auto Moved = [](TPolylineList& Into, const TPolylineList& From, double Dx, double Dy) {
        const auto Copies = From.Transformed(MatrixTranslation(Dx, Dy, 0));
        for (int I = 0; I < Copies->Count(); ++I) Into.Add(Copies->Items(I)->Clone());
    };

    const auto Tokens = ViewTokens(ViewLayout);
    std::vector<std::vector<TViewWord>> Parsed;
    double MaxWidth = 0;
    for (const auto& Words : Tokens) {
        std::vector<TViewWord> Row;
        double Width = 0;
        for (const std::string& Word : Words) {
            Row.push_back(ParseWord(Word));
            Width += WordWidth(Row.back());
        }
        // Half a breadth between words is the least spacing counted towards MaxWidth.
        if (Row.size() > 1) Width += (Row.size() - 1) * Breadth / 2;
        MaxWidth = std::max(MaxWidth, Width);
        Parsed.push_back(std::move(Row));
    }

    auto Result = std::make_unique<TPolylineList>();
    TMBox RowsSoFar = EmptyBox;
    for (const auto& Row : Parsed) {
        // The row laid out where it falls, with its box.
        TPolylineList RowLines;
        TMBox RowBox = EmptyBox;
        double WordsWidth = 0;
        for (const TViewWord& W : Row) WordsWidth += WordWidth(W);
        // The free width is spread over the gaps, so every row of several words spans MaxWidth; a
        // single word gets no gap.
        const double Gap = Row.size() > 1 ? (MaxWidth - WordsWidth) / double(Row.size() - 1) : 0;
        for (const TViewWord& W : Row) {
            const TMBox Box = WordBox(W);
            const auto Lines = WordPolylines(W);
            double Dx = 0, Dy = 0;
            // The first non-empty drawing stays put; each later one starts a gap right of the row
            // box and is centred on it vertically. A row box at x 0..20 and a next box from x 0
            // with gap 60 gives Dx 80.
            if (!IsEmpty(RowBox) && !IsEmpty(Box)) {
                Dx = RowBox.Max.X - Box.Min.X + Gap;
                Dy = (RowBox.Min.Y + RowBox.Max.Y) / 2 - (Box.Min.Y + Box.Max.Y) / 2;
            }
            Moved(RowLines, *Lines, Dx, Dy);
            RowBox = UniteBoxes(RowBox, MoveBox(Box, Dx, Dy));
        }
        double Rx = 0, Ry = 0;
        // The first row stays put; each later one aligns left with the rows so far, its bottom a
        // quarter breadth above their top.
        if (!IsEmpty(RowsSoFar) && !IsEmpty(RowBox)) {
            Rx = RowsSoFar.Min.X - RowBox.Min.X;
            Ry = RowsSoFar.Max.Y - RowBox.Min.Y + 0.25 * Breadth;
        }
        Moved(*Result, RowLines, Rx, Ry);
        RowsSoFar = UniteBoxes(RowsSoFar, MoveBox(RowBox, Rx, Ry));
    }
    return Result;
}

}  // namespace arrangement
}  // namespace sarnova
