// Hull networks drawn at random with what designers draw by hand or by a slip: two stations a hair
// to a tenth of the spacing apart, and a foredeck whose sheer a station meets forward of the last
// beam. A sampler of the test's own (normals by differences on a 21 x 21 grid of every patch) holds
// the surface to: every face beside the stations has a patch, the thin strip between the pair is
// patched or refused by a message at its place, and no patch folds (a normal turned against the
// patch's mean, or neighbouring normals more than 60 degrees apart). A short seeded set runs by
// default; SARNOVA_LONG=1 runs many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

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
// where the differences run together (a side collapsed to a point).
TMVector NormalOf(const TMap& At, double U, double V) {
    const double H = 1e-5;
    const double U0 = std::max(0.0, U - H), U1 = std::min(1.0, U + H), V0 = std::max(0.0, V - H), V1 = std::min(1.0, V + H);
    const TMVector A = Sub(At(U1, V), At(U0, V)), B = Sub(At(U, V1), At(U, V0));
    const TMVector N = Cross(A, B);
    const double L = Len(N);
    if (!(L > 1e-6 * Len(A) * Len(B))) return {0, 0, 0};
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
};

TPairHull RandomPairHull(unsigned Seed) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> U(0, 1);
    TPairHull H;
    H.Length = 12 + 35 * U(Random);
    H.Beam = 0.1 * H.Length * (0.7 + 0.6 * U(Random));
    H.Depth = 0.08 * H.Length * (0.7 + 0.6 * U(Random));
    const int Count = 5 + int(U(Random) * 8);
    const double Spacing = H.Length / (Count - 1);
    for (int I = 0; I < Count; ++I) H.Stations.push_back(Spacing * I);
    // The pair beside an inner station, from a ten-thousandth to a tenth of the spacing apart.
    const int K = 1 + int(U(Random) * (Count - 2));
    H.Apart = Spacing * std::pow(10.0, -4 + 3 * U(Random));
    H.PairAt = H.Stations[std::size_t(K)];
    H.Stations.insert(H.Stations.begin() + K + 1, H.PairAt + H.Apart);
    return H;
}

// Keel, chine and sheer run the length; every station runs from the keel over the chine to the
// sheer, resting on all three. Faces: a bottom and a side between each two stations.
void BuildPairHull(TNet& N, const TPairHull& H) {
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
        const bool End = S == 0 || S + 1 == H.Stations.size();
        const int Vertex = S == 0 ? 0 : 8;
        RestOn(*St, 0, *KeelCurve, End ? Vertex : -1);
        RestOn(*St, 2, *ChineCurve, End ? Vertex : -1);
        RestOn(*St, 4, *SheerCurve, End ? Vertex : -1);
    }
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

// The last beam across the deck at x = 0, the sheer from its end narrowing to the stem head, the
// deck's centre line from the beam's middle to the stem head, the stem rising from the forefoot to
// stand upright at the stem head, and a station from the stem up to the sheer forward of the beam.
void BuildForedeck(TNet& N, const TForedeck& D) {
    const auto SheerY = [&](double X) { return D.Breadth * (1 - std::pow(X / D.Head, D.Power)); };
    std::vector<TMVector> Beam, Sheer, Centre, Stem;
    for (int I = 0; I <= 6; ++I) {
        const double Y = D.Breadth * (1 - I / 6.0);
        Beam.push_back({0, Y, D.SheerZ + D.Camber * (1 - (Y / D.Breadth) * (Y / D.Breadth))});
    }
    for (int I = 0; I <= 8; ++I) {
        const double X = D.Head * I / 8;
        Sheer.push_back({X, SheerY(X), D.SheerZ});
        Centre.push_back({X, 0, D.SheerZ + D.Camber * (1 - X / D.Head)});
    }
    const double Foot = D.SheerZ * 0.1;
    for (int I = 0; I <= 6; ++I) {
        const double A = std::numbers::pi / 2 * I / 6;
        Stem.push_back({0.1 * D.Head + 0.9 * D.Head * std::sin(A), 0, Foot + (D.SheerZ - Foot) * (1 - std::cos(A))});
    }
    TXTCurve* BeamCurve = N.Curve("Beam", Beam);
    TXTCurve* SheerCurve = N.Curve("Sheer", Sheer);
    TXTCurve* CentreCurve = N.Curve("DeckCL", Centre);
    TXTCurve* StemCurve = N.Curve("Stem", Stem);
    RestOn(*SheerCurve, 0, *BeamCurve, 0);
    RestOn(*CentreCurve, 0, *BeamCurve, 6);
    RestOn(*CentreCurve, 8, *SheerCurve, 8);
    RestOn(*StemCurve, 6, *SheerCurve, 8);
    // The station's foot on the stem where the stem is as far forward as the station.
    const double X = D.Head * D.StationShare;
    const double Rise = 1 - std::cos(std::asin((X - 0.1 * D.Head) / (0.9 * D.Head)));
    const double Z = Foot + (D.SheerZ - Foot) * Rise;
    const TMVector Low{X, 0, Z};
    const double Top = SheerY(X);
    TXTCurve* St = N.Curve("St", {Low, {X, 0.5 * Top, (Z + D.SheerZ) / 2}, {X, Top, D.SheerZ}});
    RestOn(*St, 0, *StemCurve);
    RestOn(*St, 2, *SheerCurve);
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

}  // namespace
