// Hull networks drawn at random with what designers draw by hand or by a slip: two stations a hair
// to a tenth of the spacing apart (beside an inner station, at the transom or at the stem), a
// foredeck whose sheer a station meets forward of the last beam, a foredeck whose sheer runs into the
// centre line at a tip, and a bulb whose longitudinals meet at its nose. A sampler of the test's own
// (normals by differences on a 21 x 21 grid of every patch) holds the surface to: every face beside
// the stations has a patch, the thin strip between the pair is patched or refused by a message at its
// place, and no patch folds (a normal turned against the patch's mean, or neighbouring normals more
// than 60 degrees apart). A short seeded set runs by default; SARNOVA_LONG=1 runs many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "curvenet/XTConstraints.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTPatchFace.h"
#include "curvenet/XTSurface.h"
#include "surfaces/NPatchFootprint.h"
#include "surfaces/Surface.h"
#include "tests/curvenet/SurfaceDocument.h"

using namespace sarnova;

namespace {

const bool Long = std::getenv("SARNOVA_LONG") != nullptr;

struct TNet : test::TSurfaceDocument {
    TNet() : TSurfaceDocument("Hull") {}
};

using test::RestOn;

// ---- the sampler ----

using TMap = std::function<TMVector(double, double)>;

TMVector Sub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TMVector Cross(const TMVector& A, const TMVector& B) { return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X}; }
double Dot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
double Len(const TMVector& A) { return std::sqrt(Dot(A, A)); }

// The unit normal of the map at (U, V) by central differences kept inside the unit square; zero
// where the differences run together (a side collapsed to a point, or a piece's corner at the middle
// of its face's side, a straight angle to within a hundredth of a degree).
TMVector NormalOf(const TMap& At, double U, double V) {
    const double H = 1e-5;
    const double U0 = std::max(0.0, U - H), U1 = std::min(1.0, U + H), V0 = std::max(0.0, V - H), V1 = std::min(1.0, V + H);
    const TMVector A = Sub(At(U1, V), At(U0, V)), B = Sub(At(U, V1), At(U, V0));
    const TMVector N = Cross(A, B);
    const double L = Len(N);
    if (!(L > 1e-4 * Len(A) * Len(B))) return {0, 0, 0};
    return {N.X / L, N.Y / L, N.Z / L};
}

// Where the map folds on a 21 x 21 grid taking in its sides; empty when it does not.
std::string FoldOf(const TMap& At) {
    constexpr int G = 20;
    std::vector<TMVector> N((G + 1) * (G + 1));
    TMVector Mean{0, 0, 0};
    for (int A = 0; A <= G; ++A)
        for (int B = 0; B <= G; ++B) {
            N[std::size_t(A * (G + 1) + B)] = NormalOf(At, double(A) / G, double(B) / G);
            Mean = {Mean.X + N[std::size_t(A * (G + 1) + B)].X, Mean.Y + N[std::size_t(A * (G + 1) + B)].Y,
                    Mean.Z + N[std::size_t(A * (G + 1) + B)].Z};
        }
    const double Ridge = std::cos(60 * std::numbers::pi / 180);
    for (int A = 0; A <= G; ++A)
        for (int B = 0; B <= G; ++B) {
            const TMVector& Here = N[std::size_t(A * (G + 1) + B)];
            if (Len(Here) == 0) continue;
            bool Folded = Dot(Here, Mean) < 0;
            for (const auto& [DA, DB] : {std::pair{1, 0}, std::pair{0, 1}})
                if (A + DA <= G && B + DB <= G) {
                    const TMVector& Next = N[std::size_t((A + DA) * (G + 1) + B + DB)];
                    Folded = Folded || (Len(Next) > 0 && Dot(Here, Next) < Ridge);
                }
            if (Folded) {
                const TMVector P = At(double(A) / G, double(B) / G);
                return "[" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ", " + std::to_string(P.Z) + "]";
            }
        }
    return {};
}

struct TFaceSample {
    TMBox Box;             // of the face's corners
    bool Patched = false;  // every piece has a patch
    std::string Fold;      // where a patch of it folds
};

std::vector<TFaceSample> SampleFaces(TNet& N) {
    N.Surface->Regenerate();
    std::vector<TFaceSample> Out;
    TManifold& M = N.Surface->Manifold();
    for (int F = 0; F < M.Faces().Count(); ++F) {
        auto* Face = dynamic_cast<TXTPatchFace*>(M.Faces().Face(F));
        if (Face == nullptr || Face->IsExterior()) continue;
        TFaceSample S;
        InitEmptyBox(S.Box);
        for (const TFin* Fin : Face->Fins()) ExtendBoxByVector(Fin->Position(), S.Box);
        TXTPatchFaces List;
        Face->CollectFaces(List);
        S.Patched = List.Count() > 0;
        for (int I = 0; I < List.Count(); ++I) {
            TXTPatchFace* Leaf = List.Face(I);
            std::vector<TMap> Maps;
            if (Leaf == nullptr) continue;
            if (TSurface* P = Leaf->Surface()) {
                Maps.push_back([P](double U, double V) {
                    return P->Evaluate(P->MinU() + U * (P->MaxU() - P->MinU()), P->MinV() + V * (P->MaxV() - P->MinV()));
                });
            } else if (TFootprintNPatch* NP = Leaf->NPatch(); NP != nullptr && NP->FootprintValid()) {
                for (TFootprintNPatchEdge* E : NP->Loop()) Maps.push_back([E](double U, double V) { return E->EvaluateSector(U, V); });
            } else {
                S.Patched = false;
            }
            for (const TMap& Map : Maps)
                if (S.Fold.empty()) S.Fold = FoldOf(Map);
        }
        Out.push_back(S);
    }
    return Out;
}

bool Inside(const TMVector& P, const TMBox& Box, double Margin) {
    return P.X >= Box.Min.X - Margin && P.X <= Box.Max.X + Margin && P.Y >= Box.Min.Y - Margin && P.Y <= Box.Max.Y + Margin &&
           P.Z >= Box.Min.Z - Margin && P.Z <= Box.Max.Z + Margin;
}

// A message whose place lies in Box.
bool NamedIn(const TNet& N, const TMBox& Box, double Margin) {
    for (const TInfoMessage& M : N.Messages)
        if (M.Box.Min.X <= M.Box.Max.X && Inside(VectorMidpoint(M.Box.Min, M.Box.Max), Box, Margin)) return true;
    return false;
}

// ---- a hull with a pair of close stations ----

struct TPairHull {
    double Length, Beam, Depth;
    std::vector<double> Stations;  // x of every station, the transom's first and the bow's last
    double PairAt = 0, Apart = 0;   // the pair: stations at PairAt and PairAt + Apart
    bool Knuckle = false;           // a knuckle at the chine
};

// The pair beside an inner station, or (AtAnEnd) a station forward of the transom or aft of the
// last station, from a ten-thousandth to a tenth of the spacing apart; the pair at an end has a
// knuckle at the chine in even seeds.
TPairHull RandomPairHull(unsigned Seed, bool AtAnEnd = false) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> U(0, 1);
    TPairHull H;
    H.Length = 12 + 35 * U(Random);
    H.Beam = 0.1 * H.Length * (0.7 + 0.6 * U(Random));
    H.Depth = 0.08 * H.Length * (0.7 + 0.6 * U(Random));
    const int Count = 5 + int(U(Random) * 8);
    const double Spacing = H.Length / (Count - 1);
    for (int I = 0; I < Count; ++I) H.Stations.push_back(Spacing * I);
    if (!AtAnEnd) {
        const int K = 1 + int(U(Random) * (Count - 2));
        H.Apart = Spacing * std::pow(10.0, -4 + 3 * U(Random));
        H.PairAt = H.Stations[std::size_t(K)];
        H.Stations.insert(H.Stations.begin() + K + 1, H.PairAt + H.Apart);
        return H;
    }
    H.Apart = Spacing * std::pow(10.0, -4 + 3 * U(Random));
    const bool Transom = U(Random) < 0.5;
    H.PairAt = Transom ? 0 : H.Length - H.Apart;
    H.Stations.insert(Transom ? H.Stations.begin() + 1 : H.Stations.end() - 1, Transom ? H.Apart : H.PairAt);
    H.Knuckle = Seed % 2 == 0;
    return H;
}

// Keel, chine and sheer run the length; every station runs from the keel over the chine to the
// sheer, resting on all three, with a knuckle at the chine where asked. Faces: a bottom and a side
// between each two stations.
void BuildPairHull(TNet& N, const TPairHull& H, bool KnuckleChine = false) {
    const double L = H.Length;
    const auto Half = [&](double X) { return H.Beam * (0.7 + 0.3 * std::sin(std::numbers::pi * (0.2 + 0.8 * X / L))); };
    const auto Chine = [&](double X) { return H.Depth * (0.25 + 0.15 * (X / L) * (X / L)); };
    std::vector<TMVector> Keel, ChinePoints, Sheer;
    for (int I = 0; I <= 8; ++I) {
        const double X = L * I / 8;
        Keel.push_back({X, 0, 0});
        ChinePoints.push_back({X, Half(X), Chine(X)});
        Sheer.push_back({X, 1.08 * Half(X), H.Depth});
    }
    TXTCurve* KeelCurve = N.Curve("Keel", Keel);
    TXTCurve* ChineCurve = N.Curve("Chine", ChinePoints);
    TXTCurve* SheerCurve = N.Curve("Sheer", Sheer);
    for (std::size_t S = 0; S < H.Stations.size(); ++S) {
        const double X = H.Stations[S];
        const double B = Half(X), C = Chine(X);
        TXTCurve* St = N.Curve("St" + std::to_string(S), {{X, 0, 0}, {X, 0.6 * B, 0.35 * C}, {X, B, C}, {X, 1.05 * B, (C + H.Depth) / 2}, {X, 1.08 * B, H.Depth}});
        if (KnuckleChine) {
            auto Knuckle = std::make_unique<TXTKnuckleConstraint>();
            Knuckle->Vertex = 2;
            St->Constraints().Add(std::move(Knuckle));
        }
        const bool End = S == 0 || S + 1 == H.Stations.size();
        const int Vertex = S == 0 ? 0 : 8;
        RestOn(*St, 0, *KeelCurve, End ? Vertex : -1);
        RestOn(*St, 2, *ChineCurve, End ? Vertex : -1);
        RestOn(*St, 4, *SheerCurve, End ? Vertex : -1);
    }
    if (KnuckleChine) ChineCurve->SetRibbonKind(rkKnuckle);
}

// A short set of seeds, or its first alone under the sanitizers (their checks are of memory, not of
// shapes); Many seeds from 1 under SARNOVA_LONG.
std::vector<unsigned> ShortOrMany(std::vector<unsigned> Seeds, unsigned Many) {
    if (Long) {
        Seeds.clear();
        for (unsigned S = 1; S <= Many; ++S) Seeds.push_back(S);
    }
#if defined(__SANITIZE_ADDRESS__)
    if (!Long) Seeds.resize(std::min<std::size_t>(Seeds.size(), 1));
#endif
    return Seeds;
}

std::vector<unsigned> SeedsFor(unsigned Short, unsigned Many) {
    std::vector<unsigned> Seeds;
    for (unsigned S = 1; S <= (Long ? Many : Short); ++S) Seeds.push_back(S);
    return Seeds;
}

TEST(XTCloseStations, TwoStationsAHairApartLoseAtMostTheStripBetweenThemAndNothingFolds) {
    for (const unsigned Seed : SeedsFor(6, 200)) {
        const TPairHull H = RandomPairHull(Seed);
        for (const int Type : {3, 9}) {
            TNet N;
            BuildPairHull(N, H);
            N.SetScheme(Type);
            const std::vector<TFaceSample> Faces = SampleFaces(N);
            SCOPED_TRACE("seed " + std::to_string(Seed) + " type " + std::to_string(Type) + " apart " + std::to_string(H.Apart) +
                         " at x = " + std::to_string(H.PairAt));
            // A bottom and a side between every two stations.
            EXPECT_EQ(Faces.size(), 2 * (H.Stations.size() - 1));
            const double Margin = 1e-6 * H.Length;
            for (const TFaceSample& F : Faces) {
                const bool Strip = F.Box.Min.X >= H.PairAt - Margin && F.Box.Max.X <= H.PairAt + H.Apart + Margin;
                if (Strip) {
                    EXPECT_TRUE(F.Patched || NamedIn(N, F.Box, 1e-3 * H.Length)) << "a strip face without a patch or a word";
                } else {
                    EXPECT_TRUE(F.Patched) << "a face from x = " << F.Box.Min.X << " to " << F.Box.Max.X << " lost";
                }
                EXPECT_EQ(F.Fold, "") << "a patch folds";
            }
        }
    }
}

// A station drawn twice, or a hair from another (its cuts the other's vertices), is one curve drawn
// twice: the later one is left out of the surface, said with its place, and every face between the
// other stations is patched. The network lost every patch ("Quillmoor Failed").
TEST(XTCloseStations, AStationDrawnTwiceOrAHairFromAnotherIsLeftOutAndNoFaceIsLost) {
    for (const unsigned Seed : ShortOrMany({1, 2}, 40))
        for (const double Share : {0.0, 1e-7, 7e-7}) {
            TPairHull H = RandomPairHull(Seed);
            H.Stations.erase(std::find(H.Stations.begin(), H.Stations.end(), H.PairAt + H.Apart));
            H.Apart = Share * H.Length;
            const auto Pair = std::find(H.Stations.begin(), H.Stations.end(), H.PairAt);
            const std::string Twin = "St" + std::to_string(Pair - H.Stations.begin() + 1);
            H.Stations.insert(Pair + 1, H.PairAt + H.Apart);
            for (const int Type : {3, 9}) {
                TNet N;
                BuildPairHull(N, H);
                N.SetScheme(Type);
                SCOPED_TRACE("seed " + std::to_string(Seed) + " type " + std::to_string(Type) + " apart " + std::to_string(Share * 1e7) + "e-7" +
                             " of the size");
                const std::vector<TFaceSample> Faces = SampleFaces(N);
                EXPECT_EQ(Faces.size(), 2 * (H.Stations.size() - 2));
                for (const TFaceSample& F : Faces) {
                    EXPECT_TRUE(F.Patched);
                    EXPECT_EQ(F.Fold, "");
                }
                EXPECT_TRUE(std::any_of(N.Messages.begin(), N.Messages.end(),
                                        [&](const TInfoMessage& M) { return M.Text.starts_with(Twin + " ignored between ["); }));
            }
        }
}

// ---- a foredeck whose sheer a station meets forward of the last beam ----

struct TForedeck {
    double BeamAt, Head, Breadth, Camber, Power, StationShare, SheerZ;
};

TForedeck RandomForedeck(unsigned Seed) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> U(0, 1);
    TForedeck D;
    D.BeamAt = 0;
    D.Head = 3 + 5 * U(Random);
    D.Breadth = 0.6 + 1.2 * U(Random);
    D.Camber = D.Breadth * (0.05 + 0.15 * U(Random));
    D.Power = 1.3 + 1.2 * U(Random);
    D.StationShare = 0.15 + 0.35 * U(Random);
    D.SheerZ = 3 + U(Random);
    return D;
}

// A station from its foot Low on the stem up to a bead of the sheer at Breadth off the centre plane.
void AddDeckStation(TNet& N, const std::string& Name, const TMVector& Low, double Breadth, double SheerZ, TXTCurve& Stem,
                    TXTCurve& Sheer) {
    TXTCurve* St = N.Curve(Name, {Low, {Low.X, 0.5 * Breadth, (Low.Z + SheerZ) / 2}, {Low.X, Breadth, SheerZ}});
    RestOn(*St, 0, Stem);
    RestOn(*St, 2, Sheer);
}

// The outline of a foredeck: the last beam across the deck at x = 0, the sheer (Points + 1 points,
// SheerY off the centre plane) from its end narrowing to the stem head at x = Head, the deck's
// centre line from the beam's middle to the stem head, and the stem rising from the forefoot to stand
// upright at the stem head, at StemAt(A) a quarter turn A up it.
struct TDeckOutline {
    TXTCurve* Sheer;
    TXTCurve* Stem;
};

TMVector StemAt(double Head, double SheerZ, double A) {
    const double Foot = SheerZ * 0.1;
    return {0.1 * Head + 0.9 * Head * std::sin(A), 0, Foot + (SheerZ - Foot) * (1 - std::cos(A))};
}

TDeckOutline BuildDeckOutline(TNet& N, double Head, double Breadth, double Camber, double SheerZ,
                              const std::function<double(double)>& SheerY, int Points) {
    std::vector<TMVector> Beam, Sheer, Centre, Stem;
    for (int I = 0; I <= 6; ++I) {
        const double Y = Breadth * (1 - I / 6.0);
        Beam.push_back({0, Y, SheerZ + Camber * (1 - (Y / Breadth) * (Y / Breadth))});
    }
    for (int I = 0; I <= Points; ++I) {
        const double X = Head * I / Points;
        Sheer.push_back({X, SheerY(X), SheerZ});
        Centre.push_back({X, 0, SheerZ + Camber * (1 - X / Head)});
    }
    for (int I = 0; I <= 6; ++I) Stem.push_back(StemAt(Head, SheerZ, std::numbers::pi / 2 * I / 6));
    TXTCurve* BeamCurve = N.Curve("Beam", Beam);
    TXTCurve* SheerCurve = N.Curve("Sheer", Sheer);
    TXTCurve* CentreCurve = N.Curve("DeckCL", Centre);
    TXTCurve* StemCurve = N.Curve("Stem", Stem);
    RestOn(*SheerCurve, 0, *BeamCurve, 0);
    RestOn(*CentreCurve, 0, *BeamCurve, 6);
    RestOn(*CentreCurve, Points, *SheerCurve, Points);
    RestOn(*StemCurve, 6, *SheerCurve, Points);
    return {SheerCurve, StemCurve};
}

// The last beam across the deck at x = 0, the sheer from its end narrowing to the stem head, the
// deck's centre line from the beam's middle to the stem head, the stem rising from the forefoot to
// stand upright at the stem head, and a station from the stem up to the sheer forward of the beam.
void BuildForedeck(TNet& N, const TForedeck& D) {
    const auto SheerY = [&](double X) { return D.Breadth * (1 - std::pow(X / D.Head, D.Power)); };
    const TDeckOutline Deck = BuildDeckOutline(N, D.Head, D.Breadth, D.Camber, D.SheerZ, SheerY, 8);
    TXTCurve* StemCurve = Deck.Stem;
    TXTCurve* SheerCurve = Deck.Sheer;
    const double Foot = D.SheerZ * 0.1;
    // The station's foot on the stem where the stem is as far forward as the station.
    const double X = D.Head * D.StationShare;
    const double Rise = 1 - std::cos(std::asin((X - 0.1 * D.Head) / (0.9 * D.Head)));
    AddDeckStation(N, "St", {X, 0, Foot + (D.SheerZ - Foot) * Rise}, SheerY(X), D.SheerZ, *StemCurve, *SheerCurve);
}

TEST(XTCloseStations, AForedeckWithAStationEndingOnTheSheerForwardOfTheLastBeamDoesNotFold) {
    // The short set: decks whose piece at the stem head pleated (76 degrees between neighbouring
    // samples, no word) where the sheer's split at the station's top left it long and narrow.
    std::vector<unsigned> Seeds{14, 22, 25, 50};
    if (Long) Seeds = SeedsFor(0, 300);
    for (const unsigned Seed : Seeds) {
        const TForedeck D = RandomForedeck(Seed);
        for (const int Type : {3, 5, 7, 9}) {
            TNet N;
            BuildForedeck(N, D);
            N.SetScheme(Type);
            SCOPED_TRACE("seed " + std::to_string(Seed) + " type " + std::to_string(Type));
            for (const TFaceSample& F : SampleFaces(N)) {
                EXPECT_TRUE(F.Patched || NamedIn(N, F.Box, 1e-3 * D.Head)) << "a face without a patch or a word";
                EXPECT_EQ(F.Fold, "") << "a patch folds";
            }
        }
    }
}

// ---- thin strips at the ends, decks with a tip, bulbs with a nose ----

void ExpectPatchedOrNamedWithoutFolds(TNet& N, bool EveryFace, double Size);

// The shape Random makes of every seed, built by Build under every scheme of Types: every face of
// the surface patched or named by a message at its place, and no patch folded; under the default
// every face patched where DefaultPatchesAll. Size is the shape's, Name what the trace says of it.
template <typename TShape>
void ExpectPatchedOrNamedWithoutFolds(const std::vector<unsigned>& Seeds, std::initializer_list<int> Types, TShape (*Random)(unsigned),
                                      void (*Build)(TNet&, const TShape&), double (*Size)(const TShape&),
                                      std::string (*Name)(const TShape&), bool DefaultPatchesAll = true) {
    for (const unsigned Seed : Seeds) {
        const TShape Shape = Random(Seed);
        for (const int Type : Types) {
            TNet N;
            Build(N, Shape);
            N.SetScheme(Type);
            SCOPED_TRACE("seed " + std::to_string(Seed) + " type " + std::to_string(Type) + ", " + Name(Shape));
            ExpectPatchedOrNamedWithoutFolds(N, DefaultPatchesAll && Type == sptGregory, Size(Shape));
        }
    }
}

void ExpectPatchedOrNamedWithoutFolds(TNet& N, bool EveryFace, double Size) {
    for (const TFaceSample& F : SampleFaces(N)) {
        if (EveryFace) {
            EXPECT_TRUE(F.Patched) << "a face from " << VectorToStr(F.Box.Min) << " to " << VectorToStr(F.Box.Max) << " lost";
        } else {
            EXPECT_TRUE(F.Patched || NamedIn(N, F.Box, 1e-3 * Size)) << "a face without a patch or a word";
        }
        EXPECT_EQ(F.Fold, "") << "a patch folds";
    }
}

// The short set: strips at the transom whose pieces pleated 70 to 78 degrees by the strip's sides
// under the default and the Coons-Gregory patch, plain and with a knuckled chine (seeds 25, 26), and
// strips beside the last station before the stem under the Gregory N-sided patch (seeds 9, 50), none
// with a word.
TEST(XTCloseStations, AThinStripAtTheTransomOrTheStemIsPatchedWithoutAFoldOrNamed) {
    ExpectPatchedOrNamedWithoutFolds<TPairHull>(
        ShortOrMany({25, 26, 9, 50}, 150), {3, 5, 9}, [](unsigned Seed) { return RandomPairHull(Seed, true); },
        [](TNet& N, const TPairHull& H) { BuildPairHull(N, H, H.Knuckle); },
        [](const TPairHull& H) { return H.Length; },
        [](const TPairHull& H) {
            return "apart " + std::to_string(H.Apart) + " at x = " + std::to_string(H.PairAt) + (H.Knuckle ? ", knuckled chine" : "");
        });
}

// A foredeck whose sheer runs into the centre line at the stem head: at a finite angle (Power 1),
// or arriving along it (Power above 1, a tip of no angle). Up to three stations rise from the stem
// to beads of the sheer forward of the last beam.
struct TTipDeck {
    double Head, Breadth, Camber, Power, SheerZ;
    std::vector<double> Shares;  // of the stations, along the deck from the beam
};

TTipDeck RandomTipDeck(unsigned Seed) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> U(0, 1);
    TTipDeck D;
    D.Head = 3 + 5 * U(Random);
    D.Breadth = 0.6 + 1.2 * U(Random);
    D.Camber = D.Breadth * (0.05 + 0.15 * U(Random));
    D.Power = U(Random) < 0.25 ? 1.0 : 1 + U(Random);
    D.SheerZ = 2 + 2 * U(Random);
    const int Stations = int(U(Random) * 4);
    for (int I = 0; I < Stations; ++I) D.Shares.push_back(0.15 + 0.75 * U(Random));
    std::sort(D.Shares.begin(), D.Shares.end());
    return D;
}

void BuildTipDeck(TNet& N, const TTipDeck& D) {
    const auto SheerY = [&](double X) { return D.Breadth * std::pow(std::max(0.0, 1 - X / D.Head), D.Power); };
    const TDeckOutline Deck = BuildDeckOutline(N, D.Head, D.Breadth, D.Camber, D.SheerZ, SheerY, 12);
    Deck.Sheer->SetRibbonKind(rkKnuckle);
    for (std::size_t K = 0; K < D.Shares.size(); ++K) {
        // The station's foot on the stem where the stem is as far forward as the station.
        const double X = std::max(0.12 * D.Head, D.Head * D.Shares[K]);
        AddDeckStation(N, "St" + std::to_string(K), StemAt(D.Head, D.SheerZ, std::asin((X - 0.1 * D.Head) / (0.9 * D.Head))), SheerY(X),
                       D.SheerZ, *Deck.Stem, *Deck.Sheer);
    }
}

// The short set: decks whose piece at the tip pleated along the sheer without a word under the
// N-sided schemes (seeds 2, 90) and the four-sided ones (seed 99).
TEST(XTCloseStations, AForedeckWithATipIsPatchedWithoutAFoldOrNamed) {
    ExpectPatchedOrNamedWithoutFolds<TTipDeck>(
        ShortOrMany({90, 1, 2, 99}, 150), {2, 3, 4, 5, 7, 8, 9}, RandomTipDeck, BuildTipDeck, [](const TTipDeck& D) { return D.Head; },
        [](const TTipDeck& D) { return "power " + std::to_string(D.Power) + ", " + std::to_string(D.Shares.size()) + " stations"; });
}

// Half a bulb: rings round the bulb's axis from the centre plane's keel side to its top, and
// longitudinals along the rings' points from the aft ring to the nose, where they all meet; a
// second ring a hair to a tenth of the spacing aft of the last one in half the seeds.
struct TBulb {
    double Length, Radius, Exponent, Centre;
    std::vector<double> Rings;   // x of every ring, aft first
    std::vector<double> Angles;  // of the longitudinals round the axis, 0 the bottom, pi the top
};

TBulb RandomBulb(unsigned Seed) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> U(0, 1);
    const double Length = 1 + 5 * U(Random);
    const double Radius = 0.3 + 1.2 * U(Random);
    const double Exponent = 0.3 + 0.5 * U(Random);
    TBulb B{Length, Radius, Exponent, (U(Random) - 0.5) * 0.6 * Radius, {}, {}};
    const int Rings = 3 + int(U(Random) * 6);
    for (int I = 0; I < Rings; ++I) B.Rings.push_back(0.92 * B.Length * I / (Rings - 1));
    if (U(Random) < 0.5) {
        const double Spacing = B.Rings[1] - B.Rings[0];
        B.Rings.insert(B.Rings.end() - 1, B.Rings.back() - Spacing * std::pow(10.0, -4 + 3 * U(Random)));
    }
    const int Lines = 3 + int(U(Random) * 4);
    B.Angles = {0, std::numbers::pi};
    for (int I = 2; I < Lines; ++I) B.Angles.push_back(0.1 + (std::numbers::pi - 0.2) * U(Random));
    std::sort(B.Angles.begin(), B.Angles.end());
    return B;
}

void BuildBulb(TNet& N, const TBulb& B) {
    const auto At = [&](double X, double A) {
        const double R = B.Radius * std::pow(std::max(0.0, 1 - (X / B.Length) * (X / B.Length)), B.Exponent);
        return TMVector{X, R * std::sin(A), B.Centre - R * std::cos(A)};
    };
    std::vector<TXTCurve*> Rings;
    for (std::size_t I = 0; I < B.Rings.size(); ++I) {
        std::vector<TMVector> Points;
        for (const double A : B.Angles) Points.push_back(At(B.Rings[I], A));
        Rings.push_back(N.Curve("R" + std::to_string(I), Points));
    }
    std::vector<TXTCurve*> Lines;
    for (std::size_t K = 0; K < B.Angles.size(); ++K) {
        std::vector<TMVector> Points;
        for (const double X : B.Rings) Points.push_back(At(X, B.Angles[K]));
        Points.push_back({B.Length, 0, B.Centre});
        Lines.push_back(N.Curve("G" + std::to_string(K), Points));
        for (std::size_t I = 0; I < B.Rings.size(); ++I) RestOn(*Lines.back(), int(I), *Rings[I], int(K));
        if (K > 0) RestOn(*Lines.back(), int(B.Rings.size()), *Lines.front(), int(B.Rings.size()));
    }
}

// Seed 4's nose pleated under the default and types 5 and 9 without a word. A nose face the default
// cannot patch without a fold is refused by name (5 of the first 150 seeds).
TEST(XTCloseStations, ABulbsNoseAndARingBesideItArePatchedWithoutAFoldOrNamed) {
    ExpectPatchedOrNamedWithoutFolds<TBulb>(
        ShortOrMany({4, 1, 2, 3}, 150), {3, 5, 9}, RandomBulb, BuildBulb, [](const TBulb& B) { return B.Length; },
        [](const TBulb& B) { return std::to_string(B.Rings.size()) + " rings, " + std::to_string(B.Angles.size()) + " longitudinals"; },
        false);
}

}  // namespace
