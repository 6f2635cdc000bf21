// The same polyhedral hull handed to the section road in every way a user draws sections: closed full
// sections from any start point and in either direction, half sections with and without their
// centre-line points, offset tables with zero half-breadths above and below the body, every station
// twice, moved, scaled from a model to a large ship and written in millimetres. Every figure is checked
// against the exact figures of the polyhedron from the plain reference in PolyhedronOracle.h, and the
// figures that do not depend on where the hull lies against the ones of the hull as drawn.
//
// The hulls are lofted between stations; the sections the road gets are the loft's own cuts at its
// stations and at the quarters between them, where the section integration is exact for a polyhedron
// (the section areas and their moments are polynomials of degree three at most between stations),
// and so is every other of those sections, with which the road judges whether its sections lie close
// enough together: no figure is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/PolyList.h"
#include "foundation/Polyline.h"
#include "naval/CalcSections.h"
#include "naval/HullHydrostatics.h"
#include "naval/VkHydro.h"
#include "PolyhedronOracle.h"
#include "SweptSectionOracle.h"

namespace sarnova::test {
namespace {

using TOutline = std::vector<std::array<double, 2>>;

// One body: outlines at stations, counter-clockwise seen from +x, all with the same number of points.
struct TLoftedBody {
    std::vector<double> Stations;
    std::vector<TOutline> Outlines;
};

// A hull: its bodies, and whether it is symmetric about the centre plane with every outline starting
// at its keel on the centre plane, running up the starboard side to the deck on the centre plane at
// point Half and back down the port side (so that half sections describe it).
struct THullCase {
    std::string Name;
    std::vector<TLoftedBody> Bodies;
    int Half = 0;
    // The bottom is flat across the centre plane and so is the deck: a half section may leave out its
    // centre-line points.
    bool FlatAtCentre = false;
    // Each side between two stations is planar, so the hull's cut anywhere is exact: the hull may be
    // drawn at evenly spaced stations that miss the corners of its bottom.
    bool PlanarSides = false;
    // Why the wetted area may be named (the ruled strips between outlines matched by length miss the
    // hull); named or not, it is held to a thousandth unless named.
    std::string WettedWhy = {};
    // The end sections are stems, lines on the centre plane: an offset table's runs of zero
    // half-breadths cannot be told from them.
    bool Stems = false;
    // Bodies drawn at stations of their own touch each other: the faces they share are wetted on
    // both (as the polyhedra count them too), and the note says so.
    bool Touching = false;
};

// The loft's cut at fraction T of the way from station I to I + 1: on each side strip the edge
// between point J of both stations and the diagonal from point J to point J + 1 of the next station,
// the facets PolyhedronOracle's Loft makes.
TOutline CutBetween(const TLoftedBody& B, std::size_t I, double T) {
    const TOutline& P = B.Outlines[I];
    const TOutline& Q = B.Outlines[I + 1];
    const std::size_t N = P.size();
    auto Lerp = [T](const std::array<double, 2>& A, const std::array<double, 2>& C) {
        return std::array<double, 2>{A[0] + (C[0] - A[0]) * T, A[1] + (C[1] - A[1]) * T};
    };
    TOutline R;
    for (std::size_t J = 0; J < N; ++J) {
        R.push_back(Lerp(P[J], Q[J]));
        R.push_back(Lerp(P[J], Q[(J + 1) % N]));
    }
    return R;
}

// Every station of the body and the quarters of every interval, with the outline there; or, given a
// count, that many evenly spaced stations a little inside the ends.
std::vector<std::pair<double, TOutline>> StationsWithMidpoints(const TLoftedBody& B, int Even = 0) {
    std::vector<std::pair<double, TOutline>> R;
    if (Even > 0) {
        const double X0 = B.Stations.front() + 1e-3, X1 = B.Stations.back() - 1e-3;
        for (int K = 0; K < Even; ++K) {
            const double X = X0 + (X1 - X0) * K / (Even - 1);
            std::size_t I = 0;
            while (I + 2 < B.Stations.size() && X > B.Stations[I + 1]) ++I;
            R.push_back({X, CutBetween(B, I, (X - B.Stations[I]) / (B.Stations[I + 1] - B.Stations[I]))});
        }
        return R;
    }
    for (std::size_t I = 0; I < B.Stations.size(); ++I) {
        if (I > 0)
            for (double T : {0.25, 0.5, 0.75})
                R.push_back({B.Stations[I - 1] + (B.Stations[I] - B.Stations[I - 1]) * T, CutBetween(B, I - 1, T)});
        R.push_back({B.Stations[I], B.Outlines[I]});
    }
    return R;
}

polyoracle::Body OracleBody(const THullCase& H) {
    polyoracle::Body R;
    for (const TLoftedBody& B : H.Bodies) R.Append(polyoracle::Loft(B.Stations, B.Outlines));
    return R;
}

// How a hull is drawn and placed.
struct TForm {
    std::string Name;
    // Full closed sections (start point and direction) or half sections.
    bool HalfSections = false;
    int Start = 0;
    bool Reversed = false;
    // Half sections: leave out the centre-line points, or add runs of zero half-breadths below the
    // keel and above the deck.
    bool NoCentreLine = false;
    bool ZeroRuns = false;
    bool Twice = false;
    double Dx = 0, Dy = 0, Dz = 0, Scale = 1;
    // Evenly spaced stations, this many.
    int Even = 0;
};

std::unique_ptr<TPolylineList> DrawHull(const THullCase& H, const TForm& F) {
    auto List = std::make_unique<TPolylineList>();
    auto Put = [&F](TPolyline& P, double X, double Y, double Z) {
        P.AddPoint((X + F.Dx) * F.Scale, (Y + F.Dy) * F.Scale, (Z + F.Dz) * F.Scale);
    };
    for (const TLoftedBody& B : H.Bodies) {
        for (const auto& [X, Outline] : StationsWithMidpoints(B, F.Even)) {
            // A cut between stations has each point twice as many; the keel and the deck keep their
            // places at 0 and 2 * Half.
            const int Step = static_cast<int>(Outline.size() / B.Outlines.front().size());
            const int N = static_cast<int>(Outline.size());
            for (int Copy = 0; Copy < (F.Twice ? 2 : 1); ++Copy) {
                auto P = std::make_unique<TPolyline>();
                if (F.HalfSections) {
                    const int Deck = H.Half * Step;
                    if (F.ZeroRuns) {
                        Put(*P, X, 0, Outline[0][1] - 2);
                        Put(*P, X, 0, Outline[0][1] - 1);
                    }
                    for (int K = 0; K <= Deck; ++K) {
                        const bool OnCentre = K == 0 || K == Deck;
                        if (F.NoCentreLine && OnCentre) continue;
                        Put(*P, X, Outline[static_cast<std::size_t>(K)][0], Outline[static_cast<std::size_t>(K)][1]);
                    }
                    if (F.ZeroRuns) {
                        Put(*P, X, 0, Outline[static_cast<std::size_t>(Deck)][1] + 1);
                        Put(*P, X, 0, Outline[static_cast<std::size_t>(Deck)][1] + 3);
                    }
                } else {
                    for (int K = 0; K < N; ++K) {
                        const int J = F.Reversed ? (F.Start - K + 2 * N) % N : (F.Start + K) % N;
                        Put(*P, X, Outline[static_cast<std::size_t>(J)][0], Outline[static_cast<std::size_t>(J)][1]);
                    }
                    P->SetClosed(true);
                }
                List->Add(std::move(P));
            }
        }
    }
    return List;
}

// Half outline points, keel to deck on the centre plane, made whole by the port side.
TOutline Symmetric(const TOutline& Starboard) {
    TOutline R = Starboard;
    for (std::size_t K = Starboard.size() - 2; K >= 1; --K) R.push_back({-Starboard[K][0], Starboard[K][1]});
    return R;
}

// A hard-chine hull with a transom at each end: a constant deadrise and flare, so that each side strip
// between two stations is planar, the chine beam changing along the length.
TOutline Chine(double C, double D) {
    const double Zc = 0.2 * C, Ys = C + 0.15 * (D - Zc);
    return Symmetric({{0, 0}, {C, Zc}, {Ys, D}, {0, D}});
}

// A non-convex section: a narrower bottom stepping out to the topsides.
TOutline Stepped(double Bottom, double Step, double Side, double D) {
    return Symmetric({{0, 0}, {Bottom, 0}, {Bottom, Step}, {Side, Step}, {Side, D}, {0, D}});
}

TOutline Box(double Y0, double Y1, double Z0, double Z1) { return {{Y0, Z0}, {Y1, Z0}, {Y1, Z1}, {Y0, Z1}}; }

std::vector<THullCase> Hulls() {
    std::vector<THullCase> R;
    const TOutline Barge = Symmetric({{0, 0}, {6, 0}, {6, 6}, {0, 6}});
    R.push_back({"box", {{{0, 60}, {Barge, Barge}}}, 3, true});
    R.push_back({"chine",
                 {{{0, 18, 47, 70, 90}, {Chine(4, 6), Chine(5, 6), Chine(5.5, 6), Chine(3, 6), Chine(1, 6)}}},
                 3});
    R.push_back({"stepped",
                 {{{0, 25, 40, 75},
                   {Stepped(3, 1, 5, 7), Stepped(4, 1, 6, 7), Stepped(4.5, 1, 6.5, 7), Stepped(2, 1, 4, 7)}}},
                 5,
                 true});
    // A flat-bottomed barge whose raked ends leave the water between stations.
    const TOutline Deck = Symmetric({{0, 7}, {8, 7}, {8, 7}, {0, 7}}), Raked = Symmetric({{0, 0}, {8, 0}, {8, 7}, {0, 7}});
    R.push_back({"raked", {{{0, 5, 84, 90}, {Deck, Raked, Raked, Deck}}}, 3, true, true});
    // Two bodies off the centre plane, drawn as closed sections only.
    R.push_back({"catamaran",
                 {{{0, 30, 50}, {Box(3, 6, 0, 4), Box(3, 6.5, 0, 4), Box(3.5, 6, 0, 4)}},
                  {{0, 30, 50}, {Box(-6, -3, 0, 4), Box(-6.5, -3, 0, 4), Box(-6, -3.5, 0, 4)}}}});
    // A pontoon whose wedge ends run to stems: the end sections are lines on the centre plane.
    const TOutline Stem = Symmetric({{0, 0}, {0, 0}, {0, 2.5}, {0, 2.5}}), Pontoon = Symmetric({{0, 0}, {2.5, 0}, {2.5, 2.5}, {0, 2.5}});
    R.push_back({"stems",
                 {{{0, 3, 18, 24}, {Stem, Pontoon, Pontoon, Stem}}},
                 3,
                 false,
                 false,
                 "a stem's outline runs down and up one line, matched by length to the bottom and sides of the "
                 "next station: -0.21 % at 99 % of the depth",
                 true});
    // Three bodies, the outer two shorter, running to points where the middle one goes on: at the
    // end stations the middle body's outline has no partner in theirs.
    const TOutline Point6 = Box(6.5, 6.5, 1.5, 1.5), PointPort = Box(-6.5, -6.5, 1.5, 1.5);
    R.push_back({"trimaran",
                 {{{0, 20, 40}, {Box(-1, 1, 0, 3), Box(-1.5, 1.5, 0, 3), Box(-0.8, 0.8, 0, 3)}},
                  {{0, 20, 40}, {Point6, Box(5.5, 7.5, 0.5, 2.5), Point6}},
                  {{0, 20, 40}, {PointPort, Box(-7.5, -5.5, 0.5, 2.5), PointPort}}}});
    // Bodies drawn as sections of their own, each at its own stations: at most stations only one of
    // them has a section, and each begins and ends where the others go on. The demihulls of a
    // catamaran, the port one shorter and further forward; a skeg against the flat bottom of a barge,
    // touching it; a pod under a hull, apart from it, running on past its end and wholly under the
    // water before the hull is.
    R.push_back({"staggered catamaran",
                 {{{0, 30, 50}, {Box(3, 6, 0, 4), Box(3, 6.5, 0, 4), Box(3.5, 6, 0, 4)}},
                  {{6, 21, 43}, {Box(-6, -3, 0, 4), Box(-6.5, -3, 0, 4), Box(-6, -3.5, 0, 4)}}}});
    R.push_back({"skeg",
                 {{{0, 60}, {Box(-5, 5, 0, 6), Box(-5, 5, 0, 6)}},
                  {{12, 27, 41}, {Box(-0.3, 0.3, -1.5, 0), Box(-0.5, 0.5, -1.5, 0), Box(-0.2, 0.2, -1.5, 0)}}}});
    R.back().Touching = true;
    R.push_back({"pod",
                 {{{0, 40}, {Box(-4, 4, 1, 5), Box(-3, 3, 1, 5)}},
                  {{30, 38, 47}, {Box(-1, 1, -1, 0.5), Box(-1.2, 1.2, -1, 0.6), Box(-0.5, 0.5, -1, 0.2)}}}});
    // A pod apart under a hull, drawn at some of the hull's own stations: it ends at its first and
    // last, not tapering to the hull's stations beyond them.
    R.push_back({"pod at the hull's stations",
                 {{{0, 10, 20, 30, 40}, {Box(-4, 4, 2, 5), Box(-4.5, 4.5, 2, 5), Box(-4, 4, 2, 5), Box(-3.5, 3.5, 2, 5), Box(-3, 3, 2, 5)}},
                  {{10, 20, 30}, {Box(1.5, 2.5, 0, 1), Box(1.2, 2.8, 0, 1.2), Box(1.6, 2.4, 0, 0.8)}}}});
    return R;
}

std::vector<TForm> Forms(const THullCase& H) {
    std::vector<TForm> R;
    // Every point of a station's outline as the start (the cuts between stations have twice as many).
    const int N = static_cast<int>(H.Bodies.front().Outlines.front().size());
    for (int Start = 0; Start < N; ++Start)
        for (bool Reversed : {false, true})
            R.push_back({"closed from " + std::to_string(Start) + (Reversed ? " reversed" : ""), false, Start, Reversed});
    R.push_back({"closed, twice", false, 1, false, false, false, true});
    R.push_back({"closed, moved", false, 2, false, false, false, false, -37, 11, 5});
    R.push_back({"closed, keel below 0", false, 0, true, false, false, false, 0, -2, -3});
    R.push_back({"closed, 0.5 m model", false, 0, false, false, false, false, 0, 0, 0, 0.5 / 90});
    R.push_back({"closed, in mm", false, 0, false, false, false, false, 0, 0, 0, 1000});
    if (H.Half > 0) {
        R.push_back({"half", true});
        if (!H.Stems) R.push_back({"half, zero runs", true, 0, false, false, true});
        R.push_back({"half, twice", true, 0, false, false, false, true});
        R.push_back({"half, moved and scaled to 400 m", true, 0, false, false, false, false, 13, 0, 2, 400.0 / 90});
        if (H.FlatAtCentre) R.push_back({"offset table", true, 0, false, true});
        if (H.PlanarSides)
            for (int Even : {21, 30}) {
                TForm F{std::to_string(Even) + " even half sections", true};
                F.Even = Even;
                R.push_back(F);
            }
    }
    return R;
}

polyoracle::Body Placed(const polyoracle::Body& B, const TForm& F) {
    return polyoracle::Transformed(B, F.Dx, F.Dy, F.Dz, F.Scale);
}

void ExpectClose(const char* What, double Got, double Want, double Tolerance) {
    EXPECT_NEAR(Got, Want, Tolerance) << What;
}

TEST(SectionForms, EveryFormGivesThePolyhedronsFigures) {
    for (const THullCase& H : Hulls()) {
        const polyoracle::Body Body = OracleBody(H);
        // The figures that do not depend on where the hull lies, from the hull as drawn first.
        std::vector<THydrostaticsData> Reference;
        for (const TForm& F : Forms(H)) {
            const auto List = DrawHull(H, F);
            const TPolylineList* Object = List.get();
            const THullHydrostatics Hull(Object, "Hull");
            const polyoracle::Body Placed_ = Placed(Body, F);
            const TMBox Box = Hull.Extents();
            const double L = Box.Max.X - Box.Min.X, Breadth = Box.Max.Y - Box.Min.Y, D = Box.Max.Z - Box.Min.Z;
            // Up to wholly under water at several depths.
            const double Fractions[] = {0.01, 0.5, 0.99, 1.2, 2, 5};
            for (std::size_t K = 0; K < std::size(Fractions); ++K) {
                SCOPED_TRACE(H.Name + ", " + F.Name + ", draught at " + std::to_string(Fractions[K]) + " of the depth");
                const double T = Box.Min.Z + Fractions[K] * D;
                THydrostaticsData R;
                Hull.AtDraught(T, R);
                const polyoracle::Figures W = polyoracle::Hydrostatics(Placed_, T);
                // A figure the sections cannot give to a thousandth is named in the note beside it;
                // the others are held to a thousandth.
                // Only the flat-bottomed raked ends, where they meet the water or where the flat
                // begins between stations, give figures that are not exact.
                // Wholly under water there is no waterplane, and the note says so as the facets' does.
                const std::string Immersed = W.WaterplaneArea > 0 ? "" : "The hull is wholly immersed: it has no waterplane";
                if (!H.PlanarSides || (Fractions[K] > 1 && F.Even == 0)) {
                    // The wetted area a hull's row says is not to 0.2 % may be named as well.
                    std::string Note = R.Note;
                    const std::string Wetted =
                        "Wetted area not to 0.1 %: the sections lie too far apart for the shape of the body under the water";
                    const std::string Touching = "Wetted area not to 0.1 %: bodies drawn at stations of their own touch "
                                                 "each other, and the faces they share are counted as wetted";
                    for (const auto& [Why, Named] : {std::pair{Wetted, !H.WettedWhy.empty()}, std::pair{Touching, H.Touching}})
                        if (Named && Note.find(Why) != std::string::npos) {
                            Note.erase(Note.find(Why), Why.size());
                            if (Note.size() >= 2 && Note.compare(Note.size() - 2, 2, "; ") == 0) Note.resize(Note.size() - 2);
                        }
                    EXPECT_TRUE(!H.Touching || Fractions[K] < 0.05 || R.Note.find(Touching) != std::string::npos) << R.Note;
                    EXPECT_EQ(Note, Immersed);
                }
                const bool UnsureBody = R.Note.find("Volume") != std::string::npos;
                const bool UnsureWetted = R.Note.find("Wetted area") != std::string::npos;
                const double Body_ = UnsureBody ? 6e-3 : 1e-3;
                ExpectClose("volume", R.Volume, W.Volume, Body_ * W.Volume);
                ExpectClose("LCB", R.LCB, W.LCB, Body_ * L);
                ExpectClose("TCB", R.TCB, W.TCB, 1e-3 * Breadth);
                ExpectClose("VCB", R.VCB, W.VCB, Body_ * D);
                ExpectClose("waterplane area", R.WaterPlanArea, W.WaterplaneArea, 1e-3 * std::max(W.WaterplaneArea, 0.0) + 1e-9 * L * Breadth);
                if (W.WaterplaneArea > 0) {
                    ExpectClose("LCF", R.LCF, W.LCF, 1e-3 * L);
                    ExpectClose("BMT", R.BMT, W.BMT, 1e-3 * W.BMT);
                    ExpectClose("BML", R.BML, W.BML, 1e-3 * W.BML);
                } else {
                    EXPECT_EQ(R.BMT, 0);
                    EXPECT_EQ(R.BML, 0);
                }
                ExpectClose("KMT", R.KMT - R.VCB, W.KMT - W.VCB, 1e-3 * std::fabs(W.BMT) + 1e-12);
                // The wetted area between two sections is a ruled strip between their outlines matched
                // by length, which misses the hull between stations by a little: to a thousandth, or
                // the note says so.
                const double Wetted = UnsureWetted ? 2e-2 : 1e-3;
                ExpectClose("wetted area", R.WettedArea, W.WettedArea, Wetted * W.WettedArea);
                // Coefficients are the same whatever the place and scale; the moment to trim grows
                // with the fourth power of the scale.
                if (Reference.size() <= K) {
                    Reference.push_back(R);
                    continue;
                }
                const THydrostaticsData& A = Reference[K];
                const double S = F.Scale;
                ExpectClose("CB", R.CB, A.CB, Body_ * A.CB);
                ExpectClose("CM", R.CM, A.CM, 1e-3 * A.CM);
                ExpectClose("CP", R.CP, A.CP, Body_ * A.CP);
                ExpectClose("CWP", R.CWP, A.CWP, 1e-3 * A.CWP + 1e-12);
                ExpectClose("MCT", R.MCT, A.MCT * S * S * S, Body_ * std::fabs(A.MCT * S * S * S) + 1e-12);
            }
        }
    }
}

// Pods wholly under water below a dry hull, one or two of them, at the hull's stations or at their
// own: the note says the wet part is immersed, not the hull.
TEST(SectionForms, PodsAloneUnderWaterAreTheWetPart) {
    const TLoftedBody Hull{{0, 10, 20, 30, 40}, {Box(-4, 4, 2, 5), Box(-4, 4, 2, 5), Box(-4, 4, 2, 5), Box(-4, 4, 2, 5), Box(-4, 4, 2, 5)}};
    const TLoftedBody Shared{{10, 20, 30}, {Box(1.5, 2.5, 0, 1), Box(1.5, 2.5, 0, 1), Box(1.5, 2.5, 0, 1)}};
    const TLoftedBody Own{{5, 8, 11}, {Box(-2.5, -1.5, 0, 1), Box(-2.5, -1.5, 0, 1), Box(-2.5, -1.5, 0, 1)}};
    const std::vector<std::pair<std::vector<TLoftedBody>, double>> Cases = {
        {{Hull, Shared}, 20}, {{Hull, Own}, 6}, {{Hull, Shared, Own}, 26}};
    for (const auto& [Bodies, Volume] : Cases) {
        const auto List = DrawHull({"pods", Bodies}, {"closed"});
        THydrostaticsData R;
        THullHydrostatics(List.get(), "Hull").AtDraught(1.5, R);
        EXPECT_NEAR(R.Volume, Volume, 1e-9) << Bodies.size() << " bodies";
        EXPECT_EQ(R.Note, "The wet part of the hull is wholly immersed: it has no waterplane") << Bodies.size() << " bodies";
    }
}

// A sponson, a bulb or a keel drawn as outlines of its own across the hull's or against it at the same
// stations: the hull's section there is the two together, wherever the body begins and ends, with the
// hull dry or wet, and in any list order. The oracle is the union cut into boxes that do not overlap;
// the faces they share are not wetted.
TEST(SectionForms, OutlinesDrawnOverOrAgainstEachOtherAreTheirUnion) {
    struct TCase {
        std::string Name;
        TLoftedBody Added;
        polyoracle::Body Outside;  // the added body's part outside the hull
        // The area of the faces it shares with the hull, which run from z ContactBottom to ContactTop.
        double Contact, ContactBottom, ContactTop;
    };
    auto Along = [](std::vector<double> Stations, const TOutline& O) { return TLoftedBody{Stations, std::vector<TOutline>(Stations.size(), O)}; };
    const TLoftedBody Hull = Along({0, 10, 20, 30, 40}, Box(-4, 4, 0, 3));
    const std::vector<TCase> Cases = {
        {"sponson to the transom", Along({20, 30, 40}, Box(3.5, 5.5, 0, 2)), polyoracle::Box(20, 40, 4, 5.5, 0, 2), 40, 0, 2},
        {"sponson amidships", Along({10, 20, 30}, Box(-5.5, -3.5, 0.5, 2)), polyoracle::Box(10, 30, -5.5, -4, 0.5, 2), 30, 0.5, 2},
        {"bulb under the keel", Along({0, 10, 20}, Box(-1, 1, -1, 0.5)), polyoracle::Box(0, 20, -1, 1, -1, 0), 40, 0, 0},
        {"keel against the bottom", Along({10, 20, 30}, Box(-0.5, 0.5, -1, 0)), polyoracle::Box(10, 30, -0.5, 0.5, -1, 0), 20, 0, 0},
        {"chine strake against the side", Along({0, 10, 20, 30}, Box(4, 4.5, 0.5, 1.5)), polyoracle::Box(0, 30, 4, 4.5, 0.5, 1.5), 30, 0.5, 1.5},
    };
    for (const TCase& C : Cases) {
        polyoracle::Body Union = OracleBody({"hull", {Hull}});
        Union.Append(C.Outside);
        const auto Drawn = DrawHull({C.Name, {Hull, C.Added}}, {"closed"});
        // The outlines as drawn, each station's together, and the added body's first.
        std::vector<std::vector<int>> Orders(3);
        for (int I = 0; I < Drawn->Count(); ++I) Orders[0].push_back(I);
        Orders[1] = Orders[0];
        std::stable_sort(Orders[1].begin(), Orders[1].end(), [&Drawn](int A, int B) {
            return Drawn->Items(A)->GetStation() < Drawn->Items(B)->GetStation();
        });
        Orders[2].assign(Orders[0].rbegin(), Orders[0].rend());
        for (std::size_t O = 0; O < Orders.size(); ++O) {
            TPolylineList List;
            for (int I : Orders[O]) List.Add(Drawn->Items(I)->Clone());
            const THullHydrostatics Object(&List, "Hull");
            // The lowest draught wets the added body alone where it hangs below the hull.
            for (double T : {List.Extents().Min.Z + 0.5, 1.0, 2.5, 6.0}) {
                SCOPED_TRACE(C.Name + ", order " + std::to_string(O) + ", T " + std::to_string(T));
                THydrostaticsData R;
                Object.AtDraught(T, R);
                const polyoracle::Figures W = polyoracle::Hydrostatics(Union, T);
                const double Height = C.ContactTop - C.ContactBottom;
                const double Shared = C.Contact * (Height > 0 ? std::clamp((T - C.ContactBottom) / Height, 0.0, 1.0) : T > C.ContactBottom ? 1 : 0);
                EXPECT_EQ(R.Note, W.WaterplaneArea > 0 ? "" : "The hull is wholly immersed: it has no waterplane");
                ExpectClose("volume", R.Volume, W.Volume, 1e-9 * W.Volume);
                ExpectClose("LCB", R.LCB, W.LCB, 1e-9 * 40);
                ExpectClose("TCB", R.TCB, W.TCB, 1e-9 * 8);
                ExpectClose("VCB", R.VCB, W.VCB, 1e-9 * 3);
                ExpectClose("waterplane area", R.WaterPlanArea, W.WaterplaneArea, 1e-9 * 320);
                if (W.WaterplaneArea > 0) {
                    ExpectClose("LCF", R.LCF, W.LCF, 1e-9 * 40);
                    ExpectClose("BMT", R.BMT, W.BMT, 1e-9 * W.BMT);
                    ExpectClose("BML", R.BML, W.BML, 1e-9 * W.BML);
                }
                ExpectClose("wetted area", R.WettedArea, W.WettedArea - 2 * Shared, 1e-3 * W.WettedArea);
            }
            EXPECT_NEAR(List.SectionsVolume().Volume, polyoracle::Hydrostatics(Union, 10).Volume, 1e-9 * 1000) << C.Name;
        }
    }
}

// A body wholly under water whose only station on its rake is its end: where its flat bottom begins
// nothing tells, and the figures that depend on it say so.
TEST(SectionForms, AFlatBeginningUnseenIsNamed) {
    // Closed rectangles 16 wide up to the deck at 7, the keel at 7 (a line) at the end, 0 elsewhere.
    auto Figures = [](const std::vector<std::pair<double, double>>& Stations) {
        TPolylineList List;
        for (const auto& [X, Keel] : Stations) {
            auto P = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : std::vector<std::pair<double, double>>{{-8, Keel}, {8, Keel}, {8, 7}, {-8, 7}})
                P->AddPoint(X, Y, Z);
            P->SetClosed(true);
            List.Add(std::move(P));
        }
        THydrostaticsData R;
        List.HydrostaticSummary({{0, 0, 1}, 8.4}, R);
        return R;
    };
    const THydrostaticsData Unseen = Figures({{0, 7}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_NE(Unseen.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP"), std::string::npos) << Unseen.Note;
    // With stations on the rake and where the flat begins, the rake is seen to run straight into a
    // corner on a station: the same body's volume is exact and not named.
    const THydrostaticsData Seen = Figures({{0, 7}, {2.5, 3.5}, {5, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(Seen.Note.find("Volume"), std::string::npos) << Seen.Note;
    EXPECT_NEAR(Seen.Volume, 16 * 7 * 27.5, 1e-9 * Seen.Volume);
    // With two on the rake only, the flat's start is found by taking the rake straight on, which is
    // exact for this body; but the same sections would do for a keel that curves into the flat, and
    // nothing in them tells the two apart: the volume is right and named.
    const THydrostaticsData Taken = Figures({{0, 7}, {3, 2.8}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_NE(Taken.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP"), std::string::npos) << Taken.Note;
    EXPECT_NEAR(Taken.Volume, 16 * 7 * 27.5, 1e-9 * Taken.Volume);
}

// A closed box section at station X of half breadth Y, from the keel at z = 0 to the deck at Depth.
void AddBoxSection(TPolylineList& List, double X, double Y, double Depth) {
    auto P = std::make_unique<TPolyline>();
    for (const auto& [Py, Pz] : std::vector<std::pair<double, double>>{{0, 0}, {Y, 0}, {Y, Depth}, {-Y, Depth}, {-Y, 0}})
        P->AddPoint(X, Py, Pz);
    P->SetClosed(true);
    List.Add(std::move(P));
}

// A pontoon whose every face is plane, its wedge ends' corners on stations: the values run straight
// between the corners, and the integration takes each straight run on its own, so the figures are
// exact however evenly the stations are spaced.
TEST(SectionForms, CornersOnStationsAreExact) {
    // L 24, B 5, depth 2.5, wedge ends of 3 m aft and 6 m forward meeting in stems.
    auto HalfBreadth = [](double X) { return X < 3 ? 2.5 * X / 3 : X > 18 ? 2.5 * (24 - X) / 6 : 2.5; };
    for (double Step : {1.0, 0.5, 1.5}) {
        TPolylineList List;
        for (double X = 0; X <= 24 + 1e-9; X += Step) AddBoxSection(List, X, HalfBreadth(X), 2.5);
        for (double T : {0.6, 1.2, 2.0}) {
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            SCOPED_TRACE("stations every " + std::to_string(Step) + " m, draught " + std::to_string(T));
            const double Plane = 5 * 24 - 2.5 * 3 - 2.5 * 6, Volume = Plane * T;
            // The waterplane's centre: the rectangle 3 to 18 and the two triangles.
            const double Moment = 5 * 15 * 10.5 + 7.5 * 2 + 15 * 20;
            // Its inertia about the centre line: the rectangle and the two wedges (b^3 / 12 integrated).
            const double IT = 15 * 125.0 / 12 + (3 + 6) * 125.0 / 48;
            EXPECT_NEAR(R.Volume, Volume, 1e-9 * Volume);
            EXPECT_NEAR(R.WaterPlanArea, Plane, 1e-9 * Plane);
            EXPECT_NEAR(R.LCB, Moment / Plane, 1e-9 * 24);
            EXPECT_NEAR(R.BMT, IT / Volume, 1e-9 * IT / Volume);
        }
    }
}

// A box with a transom and a wedge bow meeting in a stem, every face plane: the bow drawn at two
// unlike steps from its corner, where a parabola through the cubes of its breadth misses them (BMT
// 0.6 % low, 2.455 for 2.470), takes the cube of the breadth's line, and the waterplane is named as
// the spacing of the sections judges it; drawn at two like steps, it is not named. Exact either way.
TEST(SectionForms, AWedgeBowAtUnlikeStepsNamesItsWaterplane) {
    const struct {
        std::vector<double> Bow;  // stations from the corner at 13 to the stem at 16
        bool Named;
    } Cases[] = {{{13, 14, 16}, true}, {{13, 15, 16}, true}, {{13, 14.5, 16}, false}};
    for (const auto& C : Cases) {
        TPolylineList List;
        std::vector<double> Stations{0, 2, 4, 6, 8, 10, 12};
        Stations.insert(Stations.end(), C.Bow.begin(), C.Bow.end());
        for (double X : Stations) AddBoxSection(List, X, X <= 13 ? 2.5 : 2.5 * (16 - X) / 3, 2.5);
        SCOPED_TRACE("bow drawn at " + std::to_string(C.Bow.size()) + " stations, the second at " + std::to_string(C.Bow[1]));
        THydrostaticsData R;
        List.HydrostaticSummary({{0, 0, 1}, 0.8}, R);
        const double Volume = (13 * 5 + 3 * 2.5) * 0.8, IT = 13 * 125.0 / 12 + 3 * 125.0 / 48;
        EXPECT_NEAR(R.Volume, Volume, 1e-9 * Volume);
        const bool Named = R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %") != std::string::npos;
        EXPECT_EQ(Named, C.Named) << R.Note;
        EXPECT_NEAR(R.BMT, IT / Volume, 1e-9 * IT / Volume);
    }
}

// A box with a transom whose bow narrows in plan from a corner at 8.5 m to a flat end 0.6 m wide at
// 10 m, every face plane, the bow drawn at unlike steps: the waterline's second moment across the ship
// goes with the cube of a breadth running straight, which a parabola through the moments of three
// unevenly spaced sections misses (at T 0.3 BMT 4.232 for 4.244 drawn at 8.5, 9, 10, and 4.256 at
// 8.5, 9.5, 10); the cube of the breadth's line is exact, and nothing is named.
TEST(SectionForms, ABowNarrowingInPlanAtUnlikeStepsHasItsExactInertia) {
    for (const std::vector<double>& Bow : std::vector<std::vector<double>>{{8.5, 9, 10}, {8.5, 9.5, 10}}) {
        TPolylineList List;
        std::vector<double> Stations{0, 1, 2, 3, 4, 5, 6, 7, 8};
        Stations.insert(Stations.end(), Bow.begin(), Bow.end());
        for (double X : Stations) AddBoxSection(List, X, X <= 8.5 ? 2 : 2 - 1.7 * (X - 8.5) / 1.5, 2);
        for (double T : {0.3, 1.1, 1.8}) {
            SCOPED_TRACE("bow's second station at " + std::to_string(Bow[1]) + ", draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            const double Volume = (8.5 * 4 + 1.5 * (4 + 0.6) / 2) * T;
            // b^3 / 12 along the length: over a straight taper from b0 to b1, L (b0 + b1)(b0^2 + b1^2) / 48.
            const double IT = 8.5 * 64 / 12 + 1.5 * (4 + 0.6) * (16 + 0.36) / 48;
            EXPECT_NEAR(R.Volume, Volume, 1e-9 * Volume);
            EXPECT_NEAR(R.BMT, IT / Volume, 1e-9 * IT / Volume);
            EXPECT_EQ(R.Note.find("Waterplane area"), std::string::npos) << R.Note;
        }
    }
}

// Hulls of plane faces whose waterlines narrow between unevenly spaced stations, each body a box of
// depth 2.5 given at every station by its centre across the ship and its half breadth: where each side
// of every waterline runs straight from station to station, the waterplane's second moment across the
// ship is the integral of the cubes of those lines, however the sections are grouped and wherever the
// bodies lie across the ship. Parabolas through the sections' moments gave, at T 0.7: a stern running
// to a stem over five uneven stations BMT 1.817 for 1.799 (+1.0 %), a bow to a stem over five 2.768
// for 2.764, a body 0.7 m off the centre plane tapering aft 1.703 for 1.725 (-1.3 %), twins 1.2 m off
// it 2.483 for 2.488; all without a word.
TEST(SectionForms, WaterlinesOfPlaneFacesHaveTheirExactInertiaAtUnevenStations) {
    struct TBody {
        double Centre;
        std::function<double(double)> HalfBreadth;
    };
    const struct {
        const char* Name;
        std::vector<double> Stations;
        std::vector<TBody> Bodies;
    } Cases[] = {
        {"stern to a stem", {0, 1.279, 1.375, 1.607, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{0, [](double X) { return std::min(X, 2.0); }}}},
        {"bow to a stem",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10.2413, 10.6663, 10.8642, 12},
         {{0, [](double X) { return X <= 9 ? 2.5 : 2.5 * (12 - X) / 3; }}}},
        {"off the centre plane", {0, 2.337, 3, 4, 5, 6, 7, 8, 9, 10}, {{0.7, [](double X) { return X >= 3 ? 2 : 0.2 + 1.8 * X / 3; }}}},
        {"twins", {0, 2.337, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1.2, [](double X) { return X >= 3 ? 1 : 0.1 + 0.9 * X / 3; }}, {-1.2, [](double X) { return X >= 3 ? 1 : 0.1 + 0.9 * X / 3; }}}},
    };
    for (const auto& C : Cases) {
        TPolylineList List;
        for (double X : C.Stations)
            for (const TBody& B : C.Bodies) {
                const double Y = B.HalfBreadth(X);
                auto P = std::make_unique<TPolyline>();
                for (const auto& [Py, Pz] : std::vector<std::pair<double, double>>{{0, 0}, {Y, 0}, {Y, 2.5}, {-Y, 2.5}, {-Y, 0}})
                    P->AddPoint(X, B.Centre + Py, Pz);
                P->SetClosed(true);
                List.Add(std::move(P));
            }
        // Each side of each waterline straight between stations: its area, moment and second moment.
        double Area = 0, Moment = 0, Inertia = 0;
        for (std::size_t K = 0; K + 1 < C.Stations.size(); ++K) {
            const double H = C.Stations[K + 1] - C.Stations[K];
            for (const TBody& B : C.Bodies)
                for (const double Side : {-1.0, 1.0}) {
                    const double P = B.Centre + Side * B.HalfBreadth(C.Stations[K]), Q = B.Centre + Side * B.HalfBreadth(C.Stations[K + 1]);
                    Area += Side * H * (P + Q) / 2;
                    Moment += Side * H * (P * P + P * Q + Q * Q) / 6;
                    Inertia += Side * H * (P + Q) * (P * P + Q * Q) / 12;
                }
        }
        for (double T : {0.7, 1.5, 2.2}) {
            SCOPED_TRACE(std::string(C.Name) + " at draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            const double BMT = (Inertia - Moment * Moment / Area) / (Area * T);
            EXPECT_NEAR(R.Volume, Area * T, 1e-9 * Area * T);
            EXPECT_NEAR(R.BMT, BMT, 1e-9 * BMT);
            EXPECT_EQ(R.Note.find("metacentres"), std::string::npos) << R.Note;
        }
    }
}

// A box tapering in plan from a corner at 8 m to both ends, steeply over its first 1.5 m, drawn at
// uneven stations and wholly under water. The corner at 1.5 m, next to the end, is found where the
// areas run straight beyond it, and the volume is exact (it was +0.8 %); the wetted area, the whole of
// its surface, is within 0.1 % (it was +1 %). The spacing is still judged too wide for the shape, and
// what is said of the volume is said of the wetted area too.
TEST(SectionForms, AWhollyImmersedBodyWhoseVolumeIsUnsureNamesItsWettedArea) {
    TPolylineList List;
    for (double X : {0.0, 1.5, 2.0, 3.5, 5.0, 7.0, 8.0, 8.5, 9.5, 11.5, 13.0, 13.75, 14.75, 16.0}) {
        const double Y = X <= 1.5 ? 0.375 + 1.0625 * X : X <= 8 ? 2.5 - (8 - X) * 0.53125 / 6.5 : 2.5 - (X - 8) * 0.078125;
        auto P = std::make_unique<TPolyline>();
        for (const auto& [Py, Pz] : std::vector<std::pair<double, double>>{{0, 0.4}, {Y, 0.4}, {Y, 2.5}, {-Y, 2.5}, {-Y, 0.4}}) P->AddPoint(X, Py, Pz);
        P->SetClosed(true);
        List.Add(std::move(P));
    }
    const double Plan = 2 * ((0.375 + 1.96875) / 2 * 1.5 + (1.96875 + 2.5) / 2 * 6.5 + (2.5 + 1.875) / 2 * 8);
    THydrostaticsData R;
    List.HydrostaticSummary({{0, 0, 1}, 3}, R);
    EXPECT_NEAR(R.Volume, 2.1 * Plan, 1e-9 * 2.1 * Plan);
    // Both sides over each straight piece of the plan, the bottom and the deck, and both ends.
    double Sides = 0;
    for (const auto& [X0, Y0, X1, Y1] : std::vector<std::array<double, 4>>{{0, 0.375, 1.5, 1.96875}, {1.5, 1.96875, 8, 2.5}, {8, 2.5, 16, 1.875}})
        Sides += std::hypot(X1 - X0, Y1 - Y0);
    const double Wetted = 2 * 2.1 * Sides + 2 * Plan + 2 * 2.1 * (0.375 + 1.875);
    EXPECT_NEAR(R.WettedArea, Wetted, 1e-3 * Wetted) << R.Note;
    EXPECT_EQ(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %: the sections lie too far apart") == std::string::npos,
              R.Note.find("Wetted area not to 0.1 %: the sections lie too far apart for the shape of the body under the water") == std::string::npos)
        << R.Note;
}

// A box hull narrowing to a stem, with a keel under it drawn at its two ends: the flat bottom of the
// hull begins between stations where the keel ends, which keeps the volume from 0.1 %. Wholly under
// water that reason holds for the wetted area too (160.10 for 161.57, -0.9 %); floating, the note
// says no more than before.
TEST(SectionForms, AWhollyImmersedBodyNamesItsWettedAreaForTheVolumesReason) {
    TPolylineList List;
    auto Box = [&List](double X, double Y, double Bottom, double Top) {
        auto P = std::make_unique<TPolyline>();
        for (const auto& [Py, Pz] : std::vector<std::pair<double, double>>{{0, Bottom}, {Y, Bottom}, {Y, Top}, {-Y, Top}, {-Y, Bottom}})
            P->AddPoint(X, Py, Pz);
        P->SetClosed(true);
        List.Add(std::move(P));
    };
    for (const auto& [X, Y] : std::vector<std::pair<double, double>>{
             {0, 2}, {1.5, 2}, {1.8, 2}, {3.6, 2}, {4.85, 2}, {7.35, 2}, {8.05, 2}, {10.5, 2}, {10.55, 1.933333}, {11.25, 1}, {12, 0}})
        Box(X, Y, 0.6, 2.5);
    Box(0, 0.15, 0, 0.6);
    Box(11.844402, 0.15, 0, 0.6);
    const std::string Flat = "not to 0.1 %: a flat bottom begins between stations";
    THydrostaticsData R;
    List.HydrostaticSummary({{0, 0, 1}, 3}, R);
    EXPECT_NE(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP " + Flat), std::string::npos) << R.Note;
    EXPECT_NE(R.Note.find("Wetted area " + Flat), std::string::npos) << R.Note;
    List.HydrostaticSummary({{0, 0, 1}, 0.9}, R);
    EXPECT_NE(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP " + Flat), std::string::npos) << R.Note;
    EXPECT_EQ(R.Note.find("Wetted area"), std::string::npos) << R.Note;
}

// A box barge 20 x 4 x 2 wholly under water, drawn every 2 m, one section's deck crowned at the centre
// line by a hair (at an end or in the middle): its loop starts at that crown where the others start at
// their starboard deck corner, and the strips paired from those starts ran across the body (WSA +0.8
// to +1.9 %, laid to the spacing of the sections). The box's wetted area, and nothing said but that it
// is immersed.
TEST(SectionForms, ADeckCrownedByAHairUnderWaterLeavesTheWettedArea) {
    for (const double Crowned : {0.0, 10.0, 20.0}) {
        SCOPED_TRACE("crowned at " + std::to_string(Crowned));
        TPolylineList List;
        for (int I = 0; I <= 10; ++I) {
            const double X = 2.0 * I;
            auto P = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : std::vector<std::pair<double, double>>{{-2, 0}, {2, 0}, {2, 2}, {0, X == Crowned ? 2.0001 : 2}, {-2, 2}})
                P->AddPoint(X, Y, Z);
            P->SetClosed(true);
            List.Add(std::move(P));
        }
        THydrostaticsData R;
        List.HydrostaticSummary({{0, 0, 1}, 3}, R);
        EXPECT_NEAR(R.WettedArea, 4 * 20 * 2 + 2 * 2 * 20 + 2 * 4 * 2, 1e-3) << R.Note;
        EXPECT_EQ(R.Note, "The hull is wholly immersed: it has no waterplane");
    }
}

// A hull with a vee bottom and flaring sides, its aft end raked over the body (x = r z) so that the
// sections beside it are cut off at the top, wholly under water and drawn at even steps: the end's
// face is steep where the strips between the outlines run flat, and the wetted area came out up to
// 0.33 % off without a word (74.21 for 73.97). Within 0.1 % of the plain figure, or named; an upright
// end is exact and nothing is said.
TEST(SectionForms, AnEndRakedOverTheBodyUnderWaterIsRightOrNamed) {
    const double Ya = 1.437401, Za = 0.687132, Yb = 1.655839, D = 1.64823, Fore = 8;
    auto HalfAt = [&](double Z) { return Z <= Za ? Ya * Z / Za : Ya + (Yb - Ya) * (Z - Za) / (D - Za); };
    const struct {
        double Rake, Step;
    } Cases[] = {{0.238198, 0.1877675}, {0.238198, 0.25}, {0.2, 0.1877675}, {0.2, 0.16423}, {0.2, 0.10949}, {0.2, 0.17}, {0, 0.25}};
    for (const auto& C : Cases) {
        SCOPED_TRACE("rake " + std::to_string(C.Rake) + ", every " + std::to_string(C.Step));
        TPolylineList List;
        for (double X = 0.0011;; X = std::min(X + C.Step, Fore - 0.001)) {
            const double Top = C.Rake > 0 ? std::min(D, X / C.Rake) : D;
            std::vector<std::pair<double, double>> Half{{0, 0}};
            if (Top > Za) Half.push_back({Ya, Za});
            Half.push_back({HalfAt(Top), Top});
            auto P = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : Half) P->AddPoint(X, Y, Z);
            if (Top < D) P->AddPoint(X, 0, Top);
            for (auto K = Half.rbegin(); K + 1 != Half.rend(); ++K) P->AddPoint(X, -K->first, K->second);
            P->SetClosed(true);
            List.Add(std::move(P));
            if (X >= Fore - 0.001) break;
        }
        // Each side panel from the raked end to the fore end, the deck, the fore end and the raked one.
        const double From = 0.0011, To = Fore - 0.001, Section = 2 * (Ya * Za / 2 + (Ya + Yb) / 2 * (D - Za));
        const double Sides = 2 * (std::hypot(Ya, Za) * (To - From - C.Rake * Za / 2) + std::hypot(Yb - Ya, D - Za) * (To - From - C.Rake * (Za + D) / 2));
        const double Wetted = Sides + 2 * Yb * (To - From - C.Rake * D) + Section + Section * std::hypot(1, C.Rake);
        for (double T : {2.0, 3.5}) {
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            if (R.Note.find("Wetted area not to 0.1 %") == std::string::npos) {
                EXPECT_NEAR(R.WettedArea, Wetted, 1e-3 * Wetted) << R.Note;
            }
            if (C.Rake == 0) {
                EXPECT_NEAR(R.WettedArea, Wetted, 1e-9 * Wetted) << R.Note;
                EXPECT_EQ(R.Note, "The hull is wholly immersed: it has no waterplane");
            }
        }
    }
}

// Ends that taper to a point in breadth and depth at once, every face plane: the area goes with the
// square of the distance to the point, and the corners where the ends meet the parallel middle lie on
// stations with one or two more between. The volume, as the volumes report and the table wholly under
// water take it, is the polyhedron's.
TEST(SectionForms, EndsTaperingInBreadthAndDepthAreExact) {
    // Half-breadth 2 and half-height 1.5 about z 2 amidships, points at x 0 and 30, middle 6 to 24.
    auto Size = [](double X) { return X < 6 ? X / 6 : X > 24 ? (30 - X) / 6 : 1.0; };
    const double Volume = 4 * 2 * 1.5 * (18 + 2 * 6.0 / 3);
    const double Moment = 4 * 2 * 1.5 * (18 * 15 + 2 * 6.0 / 3 * 15);
    for (int Between : {1, 2, 3}) {
        TPolylineList List;
        for (double Kink0 : {0.0, 6.0, 24.0}) {
            const double Kink1 = Kink0 == 0 ? 6 : Kink0 == 6 ? 24 : 30;
            for (int I = Kink0 == 0 ? 0 : 1; I <= Between + 1; ++I) {
                const double X = Kink0 + (Kink1 - Kink0) * I / (Between + 1), S = Size(X);
                auto P = std::make_unique<TPolyline>();
                for (const auto& [Py, Pz] : std::vector<std::pair<double, double>>{{2, -1.5}, {2, 1.5}, {-2, 1.5}, {-2, -1.5}})
                    P->AddPoint(X, Py * S, 2 + Pz * S);
                P->SetClosed(true);
                List.Add(std::move(P));
            }
        }
        SCOPED_TRACE(std::to_string(Between) + " stations between corners");
        const TVolumeAndCentre Whole = List.SectionsVolume();
        EXPECT_NEAR(Whole.Volume, Volume, 1e-9 * Volume);
        THydrostaticsData R;
        ResetHydrostatics(R);
        List.HydrostaticSummary({{0, 0, 1}, 10}, R);
        EXPECT_NEAR(R.Volume, Volume, 1e-9 * Volume);
        EXPECT_NEAR(R.LCB, Moment / Volume, 1e-9 * 30);
    }
}

// A V bottom whose raked transom cuts the dry sections flat: at a shallow draught the waterline ends
// between the last dry station and the first wet one across its whole breadth, not in a point. The
// waterplane and the wetted area are right to a thousandth or named.
TEST(SectionForms, AWaterlineEndingAcrossARakedTransomIsRightOrNamed) {
    // Half-breadth z up to z 2, sides to the deck at 3; the transom x = 1 - z / 2.
    TPolylineList List;
    for (double X : {0.0, 0.5, 1.0, 5.0, 10.0}) {
        const double Cut = std::max(0.0, (1 - X) * 2);
        std::vector<std::pair<double, double>> Outline;
        if (Cut > 0) Outline = {{Cut, Cut}, {2, 2}, {2, 3}, {-2, 3}, {-2, 2}, {-Cut, Cut}};
        else Outline = {{0, 0}, {2, 2}, {2, 3}, {-2, 3}, {-2, 2}};
        auto P = std::make_unique<TPolyline>();
        for (const auto& [Py, Pz] : Outline) P->AddPoint(X, Py, Pz);
        P->SetClosed(true);
        List.Add(std::move(P));
    }
    for (double T : {0.1, 0.4}) {
        SCOPED_TRACE("draught " + std::to_string(T));
        THydrostaticsData R;
        ResetHydrostatics(R);
        List.HydrostaticSummary({{0, 0, 1}, T}, R);
        // The waterline is 2 T wide from the transom at 1 - T / 2 to the end at 10.
        const double Plane = 2 * T * (9 + T / 2);
        if (R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %") == std::string::npos) {
            EXPECT_NEAR(R.WaterPlanArea, Plane, 1e-3 * Plane) << R.Note;
        }
    }
}

// A round hull, its stations placed evenly about its middle so that the two deepest have one depth, cut
// at a little, half and most of its depth: no flat bottom is guessed, however its keel looks between
// those two stations, and every figure is that of the hull the sections cut (the ellipsoid between
// its end sections) to a thousandth, or named where the sections lie too far apart to give it.
TEST(SectionForms, ARoundKeelIsNoFlatBottom) {
    TPolylineList List;
    const int Stations = 30;
    for (int I = 0; I < Stations; ++I) {
        const double X = 60.0 * (I + 0.5) / Stations;
        const double Scale = std::sqrt(std::max(0.0, 1 - std::pow((X - 30) / 30, 2)));
        auto P = std::make_unique<TPolyline>();
        for (int K = 0; K < 24; ++K) {
            const double A = 2 * std::numbers::pi * K / 24;
            P->AddPoint(X, 5 * Scale * std::cos(A), 4 + 4 * Scale * std::sin(A));
        }
        P->SetClosed(true);
        List.Add(std::move(P));
    }
    sweptoracle::Body Ellipsoid;
    Ellipsoid.L = 60;
    Ellipsoid.Ln = Ellipsoid.Lt = 30;
    Ellipsoid.Qn = Ellipsoid.Qt = 0.5;
    Ellipsoid.A = 5;
    Ellipsoid.B = Ellipsoid.Zc = 4;
    Ellipsoid.N = 24;
    Ellipsoid.From = 1;
    Ellipsoid.To = 59;
    for (double Draught : {1.0, 4.0, 7.0}) {
        SCOPED_TRACE("draught " + std::to_string(Draught));
        THydrostaticsData R;
        List.HydrostaticSummary({{0, 0, 1}, Draught}, R);
        EXPECT_EQ(R.Note.find("flat bottom"), std::string::npos) << R.Note;
        const sweptoracle::Figures W = sweptoracle::Hydrostatics(Ellipsoid, Draught);
        auto Within = [&R](const char* Named) { return R.Note.find(Named) != std::string::npos ? 0.05 : 1e-3; };
        EXPECT_NEAR(R.Volume, W.Volume, Within("Volume") * W.Volume);
        EXPECT_NEAR(R.LCB, W.LCB, Within("Volume") * 60);
        EXPECT_NEAR(R.VCB, W.VCB, Within("Volume") * 8);
        EXPECT_NEAR(R.WaterPlanArea, W.WaterplaneArea, Within("Waterplane") * W.WaterplaneArea);
        EXPECT_NEAR(R.LCF, W.LCF, Within("Waterplane") * 60);
        EXPECT_NEAR(R.BMT, W.BMT, Within("Waterplane") * W.BMT);
        EXPECT_NEAR(R.BML, W.BML, Within("Waterplane") * W.BML);
        EXPECT_NEAR(R.WettedArea, W.WettedArea, Within("Wetted area") * W.WettedArea);
    }
}

// A hull of plane faces whose last interval, long and alone, narrows and rises at once to a small
// transom: its area there is the product of a breadth and a depth both running straight, and its
// waterline's second moment the cube of a breadth, which the straight run between the two end
// sections misses. Each figure is the polyhedron's to a thousandth or named: drawn at three stations
// only, at draughts where the transom is dry, touches the water and is wet; and with tumblehome sides
// and a close pair of stations before the long tapered end. Where the close pair lies within a
// straight taper, the taper's cubes are taken by the parabola through the pair, and a waterplane that
// is right is not named.
TEST(SectionForms, AnEndNarrowingAndRisingOverOneLongIntervalIsRightOrNamed) {
    const TOutline Barge = Symmetric({{0, 0}, {2.25, 0}, {3, 0.75}, {3, 2}, {0, 2}});
    const TOutline Transom = Symmetric({{0, 1}, {0.375, 1}, {0.5, 1.125}, {0.5, 2}, {0, 2}});
    // Plane faces from a raised transom aft through a parallel middle to the small transom forward.
    const double Deck = 3.288513897;
    const TOutline Aft = Symmetric({{0, 0.510782177}, {2.225346313, 0.510782177}, {2.967128417, 1.252564281}, {2.696021345, Deck}, {0, Deck}});
    const TOutline Run = Symmetric({{0, 0.176100914}, {2.393772635, 0.176100914}, {3.191696847, 0.974025126}, {2.883499497, Deck}, {0, Deck}});
    const TOutline Middle = Symmetric({{0, 0}, {2.482394356, 0}, {3.309859141, 0.827464785}, {2.982145815, Deck}, {0, Deck}});
    const TOutline Small = Symmetric({{0, 0.043199328}, {1.484241662, 0.043199328}, {1.978988883, 0.537946548}, {1.612723305, Deck}, {0, Deck}});
    // The outline a fraction F of the way along a straight taper from Middle to Small.
    auto Along = [&](double F) {
        TOutline R = Middle;
        for (std::size_t K = 0; K < R.size(); ++K)
            for (int I = 0; I < 2; ++I) R[K][I] += F * (Small[K][I] - Middle[K][I]);
        return R;
    };
    const struct {
        THullCase Hull;
        std::vector<double> Draughts;
        bool RightUnnamed = false;  // every waterplane figure right and the waterplane not named
    } Cases[] = {
        {{"three stations", {{{0, 20, 25}, {Barge, Barge, Transom}}}}, {0.5, 1, 1.5}},
        {{"a close pair before the end",
          {{{0, 9.845833853, 15.026465489, 23.983071016, 29.795749106, 30.359124009, 44.823626919},
            {Aft, Run, Middle, Middle, Middle, Middle, Small}}}},
         {1.56}},
        {{"a close pair within a straight taper", {{{0, 7, 14, 21, 27, 27.4, 35}, {Middle, Along(0.2), Along(0.4), Along(0.6), Along(27 / 35.0), Along(27.4 / 35), Small}}}},
         {1.56, 2.5},
         true},
    };
    for (const auto& C : Cases) {
        // At the given stations only, no cuts between.
        TPolylineList List;
        const TLoftedBody& B = C.Hull.Bodies.front();
        for (std::size_t K = 0; K < B.Stations.size(); ++K) {
            auto P = std::make_unique<TPolyline>();
            for (const auto& [Y, Z] : B.Outlines[K]) P->AddPoint(B.Stations[K], Y, Z);
            P->SetClosed(true);
            List.Add(std::move(P));
        }
        const polyoracle::Body Body = OracleBody(C.Hull);
        for (double T : C.Draughts) {
            SCOPED_TRACE(C.Hull.Name + ", draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            const polyoracle::Figures W = polyoracle::Hydrostatics(Body, T);
            auto Off = [](double Got, double Want, double Scale) { return std::fabs(Got - Want) > 1e-3 * Scale; };
            if (Off(R.Volume, W.Volume, W.Volume) || Off(R.LCB, W.LCB, 25) || Off(R.VCB, W.VCB, 2)) {
                EXPECT_NE(R.Note.find("Volume, centre of buoyancy, metacentres, CB, CM and CP not to 0.1 %"), std::string::npos)
                    << "V " << R.Volume << " for " << W.Volume << ", VCB " << R.VCB << " for " << W.VCB << "; " << R.Note;
            }
            const bool PlaneOff = Off(R.WaterPlanArea, W.WaterplaneArea, W.WaterplaneArea) || Off(R.LCF, W.LCF, 25) || Off(R.BMT, W.BMT, W.BMT);
            if (C.RightUnnamed) {
                EXPECT_FALSE(PlaneOff) << "WPA " << R.WaterPlanArea << " for " << W.WaterplaneArea << ", BMT " << R.BMT << " for " << W.BMT;
                EXPECT_EQ(R.Note.find("Waterplane area"), std::string::npos) << R.Note;
            }
            if (PlaneOff) {
                EXPECT_NE(R.Note.find("Waterplane area, centre of flotation and metacentres not to 0.1 %"), std::string::npos)
                    << "WPA " << R.WaterPlanArea << " for " << W.WaterplaneArea << ", BMT " << R.BMT << " for " << W.BMT << "; " << R.Note;
            }
            if (Off(R.WettedArea, W.WettedArea, W.WettedArea)) {
                EXPECT_NE(R.Note.find("Wetted area not to 0.1 %"), std::string::npos) << R.WettedArea << " for " << W.WettedArea << "; " << R.Note;
            }
        }
    }
}

}  // namespace
}  // namespace sarnova::test

namespace sarnova::test {
namespace {

// Bodies wholly under water whose keel levels out as it comes, with no corner anywhere: a body of
// revolution with an elliptic nose and a parabolic tail, a keel rising to the stern in a parabola
// that meets the flat tangentially. No flat bottom is guessed where the keel meets the parallel body,
// and the integration takes them to far better than a thousandth (whether or not the sections are
// close enough together to show it: with 21 a figure may be named); the volume is held against the
// closed form of the polygons' area times the integral of the square of their scale.
TEST(SectionForms, AKeelLevellingOutUnderWaterIsNoCorner) {
    const int Sides = 36;
    const double Polygon = Sides / 2.0 * std::sin(2 * std::numbers::pi / Sides);
    struct TBody {
        const char* Name;
        double (*Scale)(double);
        double Length;
        // The integral of the square of the scale along the length.
        double SquareIntegral;
        double Radius;
    };
    const TBody Bodies[] = {
        {"torpedo",
         [](double X) {
             return X < 9 ? std::sqrt(std::max(0.0, 1 - std::pow((9 - X) / 9, 2)))
                          : X <= 33 ? 1.0 : std::max(0.0, 1 - std::pow((X - 33) / 17, 2));
         },
         50, 6 + 24 + 17 * (1 - 2.0 / 3 + 1.0 / 5), 2.6},
        {"half ellipsoid nose, straight run",
         [](double X) { return X < 12 ? std::sqrt(std::max(0.0, 1 - std::pow((12 - X) / 12, 2))) : 1.0; }, 40,
         8 + 28, 3},
    };
    for (const TBody& B : Bodies)
        for (int Stations : {21, 41}) {
            TPolylineList List;
            for (int I = 0; I < Stations; ++I) {
                const double X = B.Length * I / (Stations - 1), R = B.Radius * B.Scale(X);
                auto P = std::make_unique<TPolyline>();
                for (int K = 0; K < Sides; ++K) {
                    const double A = -std::numbers::pi / 2 + 2 * std::numbers::pi * K / Sides;
                    P->AddPoint(X, R * std::cos(A), B.Radius + R * std::sin(A));
                }
                P->SetClosed(true);
                List.Add(std::move(P));
            }
            const double Volume = Polygon * B.Radius * B.Radius * B.SquareIntegral;
            for (double Draught : {2.01 * B.Radius, 3 * B.Radius, 20 * B.Radius}) {
                SCOPED_TRACE(std::string(B.Name) + ", " + std::to_string(Stations) + " stations, draught " +
                             std::to_string(Draught));
                THydrostaticsData R;
                List.HydrostaticSummary({{0, 0, 1}, Draught}, R);
                EXPECT_EQ(R.Note.rfind("The hull is wholly immersed: it has no waterplane", 0), 0u) << R.Note;
                EXPECT_EQ(R.Note.find("flat bottom"), std::string::npos) << R.Note;
                EXPECT_NEAR(R.Volume, Volume, 1e-3 * Volume);
                EXPECT_NEAR(R.VCB, B.Radius, 1e-3 * B.Radius);
            }
        }
}

// Bodies drawn at stations of their own, with tapering ends: a pod whose two like nose sections lie
// beyond the stations its full section is drawn at (every other one of the hull's), a keel against
// the bottom of a hull whose parallel middle is one outline drawn again, and a keel against the
// bottom with a taper station of its own at each end. Each is read as drawn: no figure is refused,
// and each is the polyhedron's to a thousandth or its group is named in the note. (The touching
// faces are left out of the wetted area, which the polyhedra count: it is not checked for those.)
TEST(SectionForms, TaperedBodiesAtStationsOfTheirOwnAreRead) {
    struct TDrawn {
        TLoftedBody Loft;            // key stations, between which the body runs straight
        std::vector<double> At;      // the stations it is drawn at
    };
    struct TCase {
        std::string Name;
        std::vector<TDrawn> Bodies;
        std::vector<double> Draughts;
        bool Touching;
    };
    auto Octagon = [](double R) {
        TOutline O;
        for (int K = 0; K < 8; ++K) {
            const double A = std::numbers::pi / 8 + std::numbers::pi / 4 * K;
            O.push_back({R * std::cos(A), -1 + R * std::sin(A)});
        }
        return O;
    };
    auto Every = [](double From, double To, double Step) {
        std::vector<double> R;
        for (double X = From; X <= To + 1e-9; X += Step) R.push_back(X);
        return R;
    };
    std::vector<double> KeelC{10.5};
    for (double X : Every(12, 24, 2)) KeelC.push_back(X);
    KeelC.push_back(25.5);
    const std::vector<TCase> Cases = {
        {"pod noses beyond every other station",
         {{{{0, 20}, {Box(-3, 3, 0, 2), Box(-3, 3, 0, 2)}}, Every(0, 20, 1)},
          {{{5, 6, 14, 15}, {Octagon(0.2), Octagon(0.5), Octagon(0.5), Octagon(0.2)}}, {5, 6, 7, 9, 11, 13, 14, 15}}},
         {-0.8, -0.2, 1},
         false},
        {"keel under a parallel middle",
         {{{{0, 8, 28, 40}, {Box(-3, 3, 0, 3), Box(-5, 5, 0, 3), Box(-5, 5, 0, 3), Box(-1, 1, 0, 3)}}, Every(0, 40, 2)},
          {{{10.5, 25.5}, {Box(-0.2, 0.2, -0.5, 0), Box(-0.2, 0.2, -0.5, 0)}}, KeelC}},
         {-0.2, 1, 2.5},
         true},
        {"keel with taper stations",
         {{{{0, 20}, {Box(-3, 3, 0, 2), Box(-3, 3, 0, 2)}}, Every(0, 20, 2)},
          {{{4.5, 5, 15, 15.5}, {Box(-0.2, 0.2, -0.2, 0), Box(-0.2, 0.2, -0.5, 0), Box(-0.2, 0.2, -0.5, 0), Box(-0.2, 0.2, -0.2, 0)}},
           {4.5, 5, 6, 8, 10, 12, 14, 15, 15.5}}},
         {-0.2, 1},
         true},
    };
    for (const TCase& C : Cases) {
        TPolylineList List;
        polyoracle::Body Whole;
        for (const TDrawn& D : C.Bodies) {
            const TLoftedBody& B = D.Loft;
            Whole.Append(polyoracle::Loft(B.Stations, B.Outlines));
            for (double X : D.At) {
                std::size_t I = 0;
                while (I + 2 < B.Stations.size() && X > B.Stations[I + 1]) ++I;
                const double F = (X - B.Stations[I]) / (B.Stations[I + 1] - B.Stations[I]);
                auto P = std::make_unique<TPolyline>();
                for (std::size_t K = 0; K < B.Outlines[I].size(); ++K)
                    P->AddPoint(X, B.Outlines[I][K][0] + F * (B.Outlines[I + 1][K][0] - B.Outlines[I][K][0]),
                                B.Outlines[I][K][1] + F * (B.Outlines[I + 1][K][1] - B.Outlines[I][K][1]));
                P->SetClosed(true);
                List.Add(std::move(P));
            }
        }
        for (double T : C.Draughts) {
            SCOPED_TRACE(C.Name + ", draught " + std::to_string(T));
            THydrostaticsData R;
            List.HydrostaticSummary({{0, 0, 1}, T}, R);
            const polyoracle::Figures W = polyoracle::Hydrostatics(Whole, T);
            ASSERT_FALSE(std::isnan(R.Volume)) << R.Note;
            const double L = 40, Height = 3.5;
            const bool Volume = R.Note.find("Volume") != std::string::npos;
            const bool Waterplane = R.Note.find("Waterplane area") != std::string::npos;
            if (!Volume) {
                ExpectClose("volume", R.Volume, W.Volume, 1e-3 * W.Volume);
                ExpectClose("LCB", R.LCB, W.LCB, 1e-3 * L);
                ExpectClose("VCB", R.VCB, W.VCB, 1e-3 * Height);
            }
            if (!Waterplane) {
                ExpectClose("waterplane area", R.WaterPlanArea, W.WaterplaneArea, 1e-3 * W.WaterplaneArea + 1e-9);
                if (W.WaterplaneArea > 1e-9) ExpectClose("LCF", R.LCF, W.LCF, 1e-3 * L);
            }
            if (!Volume && !Waterplane && W.WaterplaneArea > 1e-9) {
                ExpectClose("BMT", R.BMT, W.BMT, 1e-3 * W.BMT);
                ExpectClose("BML", R.BML, W.BML, 1e-3 * W.BML);
            }
            if (!C.Touching && R.Note.find("Wetted area") == std::string::npos)
                ExpectClose("wetted area", R.WettedArea, W.WettedArea, 1e-3 * W.WettedArea);
        }
    }
}

}  // namespace
}  // namespace sarnova::test
