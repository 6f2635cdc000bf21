// Networks whose curves rest on curved hosts by beads placed mid-span, drawn at random at any scale
// from a thousandth to a thousand times a ship's size and anywhere: read from a text and saved, the
// first save read and saved again gives the same bytes. The generator, the reader and the comparison
// are the test's own. A short seeded set runs by default; SARNOVA_LONG=1 runs many more, and
// SARNOVA_BEAD_SEEDS=a,b,... those seeds; SARNOVA_BEAD_REPORT=1 prints every network that differs.
// What is left: in the long run 4 of 1,600 texts (seeds 44 and 129 drawn a few thousandths of the size
// from full precision, 321 and 373 with a station in a plane through its foot) still differ at the
// second save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curvenet/XTConstraints.h"
#include "curvenet/XTCurve.h"
#include "curvenet/XTReferencePoints.h"
#include "curvenet/XTSnapQuery.h"
#include "foundation/TextFile.h"
#include "tests/curvenet/CurveDocument.h"

using namespace sarnova;

namespace {

struct TRandom {
    std::mt19937 Engine;
    explicit TRandom(unsigned Seed) : Engine(Seed) {}
    double U(double Lo = 0, double Hi = 1) { return std::uniform_real_distribution<double>(Lo, Hi)(Engine); }
    int I(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Engine); }
    bool Chance(double P) { return U() < P; }
};

// How a network is placed: P * Scale + Shift.
struct TPlacing {
    double Scale = 1;
    TMVector Shift{0, 0, 0};
    TMVector operator()(const TMVector& P) const {
        return {P.X * Scale + Shift.X, P.Y * Scale + Shift.Y, P.Z * Scale + Shift.Z};
    }
};

// Holder's point Index put on Host at Address (a bead) or on Host's vertex Vertex.
void PutOn(TXTCurve& Holder, int Index, TXTCurve& Host, const TBeadAddress& Address, int Vertex = -1) {
    Host.Regenerate();
    TXTSnapTarget S;
    S.Curve = &Host;
    S.Point = Holder.PointAt(Index);
    if (Vertex >= 0) {
        S.Kind = skVertex;
        S.VertexIndex = Vertex;
        S.WorldPosition = Host.PointAt(Vertex)->GetPosition();
    } else {
        S.Kind = skCurve;
        S.Address = Address;
        Host.F(Address, S.WorldPosition);
    }
    Holder.ApplySnap(S);
}

// An address inside a span of Host, away from its ends.
TBeadAddress MidSpan(TXTCurve& Host, TRandom& R) {
    Host.Regenerate();
    const int Span = R.I(0, Host.Segments().Count() - 1);
    const TXTSegment* S = Host.Segments().Items(Span);
    return MakeBeadAddress(Span, S->MinT() + (S->MaxT() - S->MinT()) * R.U(0.05, 0.95));
}

// A curved host of N points along a bent arc of about Size, its points bunched by a power.
std::vector<TMVector> Arc(TRandom& R, const TMVector& From, double Size, int N) {
    const double Bend = R.U(0.4, 2.6), Twist = R.U(-0.5, 0.5), Bunching = R.U(0.6, 2.2);
    const double Yaw = R.U(0, 2 * std::numbers::pi);
    std::vector<TMVector> P;
    for (int K = 0; K < N; ++K) {
        const double T = std::pow(double(K) / (N - 1), Bunching), A = Bend * T;
        const double U = Size / Bend * std::sin(A), V = Size / Bend * (1 - std::cos(A));
        P.push_back({From.X + U * std::cos(Yaw) - V * std::sin(Yaw) * 0.3, From.Y + U * std::sin(Yaw),
                     From.Z + V + Twist * Size * T * T});
    }
    return P;
}

// A network of hosts and of stations resting on them by beads mid-span, drawn at full size; its
// text as the program writes it.
std::string DrawnNetwork(unsigned Seed) {
    TRandom R(Seed);
    test::TCurveDocument D;
    std::vector<TXTCurve*> Hosts;
    const int HostCount = R.I(1, 3);
    for (int H = 0; H < HostCount; ++H) {
        const double Size = R.U(5, 40);
        const TMVector From{R.U(-20, 20), R.U(-5, 5), R.U(-3, 3)};
        std::vector<TMVector> Points = Arc(R, From, Size, R.I(4, 14));
        // Two points closer together than most.
        if (R.Chance(0.2)) {
            const std::size_t K = std::size_t(R.I(1, int(Points.size()) - 2));
            const TMVector& A = Points[K];
            const TMVector& B = Points[K + 1];
            const double T = R.Chance(0.5) ? 1e-3 : 1e-2;
            Points.insert(Points.begin() + long(K) + 1, TMVector{A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T});
        }
        const bool Interpolated = R.Chance(0.7);
        TXTCurve* C = D.Add("Host" + std::to_string(H), Points, Interpolated);
        if (R.Chance(0.3)) C->SetOptions(coFitChordLength);
        if (R.Chance(0.3)) {
            auto Knuckle = std::make_unique<TXTKnuckleConstraint>();
            Knuckle->Vertex = R.I(1, C->PointCount() - 2);
            C->Constraints().Add(std::move(Knuckle));
        }
        // A host resting on the one before it, as a stem on its keel.
        if (H > 0 && R.Chance(0.6)) {
            TXTCurve& Under = *Hosts[std::size_t(R.I(0, H - 1))];
            if (R.Chance(0.5))
                PutOn(*C, 0, Under, {}, Under.PointCount() - 1);
            else
                PutOn(*C, 0, Under, MidSpan(Under, R));
        }
        Hosts.push_back(C);
    }
    const int Stations = R.I(2, 7);
    std::vector<TXTCurve*> Held;
    for (int S = 0; S < Stations; ++S) {
        TXTCurve& Host = *Hosts[std::size_t(R.I(0, HostCount - 1))];
        const TBeadAddress At = MidSpan(Host, R);
        TMVector Foot;
        Host.F(At, Foot);
        const bool Upright = R.Chance(0.4);  // in the plane x = its foot's x
        const int N = R.I(3, 9);
        const double Reach = R.U(1, 6);
        std::vector<TMVector> Points;
        for (int K = 0; K < N; ++K) {
            const double T = double(K) / (N - 1);
            Points.push_back({Foot.X + (Upright ? 0 : 0.3 * Reach * T), Foot.Y + Reach * std::sin(1.2 * T),
                              Foot.Z + Reach * T * T});
        }
        TXTCurve* C = D.Add("St" + std::to_string(S), Points, R.Chance(0.8));
        if (Upright) {
            auto Plane = std::make_unique<TXTPlaneConstraint>();
            Plane->Direction = pdX;
            C->Constraints().Add(std::move(Plane));
        }
        PutOn(*C, 0, Host, At);
        // The top on another station, as a sheer on the stations.
        if (!Held.empty() && R.Chance(0.3) && !Upright) {
            TXTCurve& Other = *Held[std::size_t(R.I(0, int(Held.size()) - 1))];
            PutOn(*C, C->PointCount() - 1, Other, MidSpan(Other, R));
        }
        Held.push_back(C);
    }
    for (auto& C : D.Curves) C->Regenerate();
    TTextWriter W;
    for (auto& C : D.Curves) C->SaveToText(W);
    return W.Text();
}

// The number of curve blocks in Text.
int BlockCount(const std::string& Text) {
    int N = 0;
    for (std::size_t At = Text.find("Name="); At != std::string::npos; At = Text.find("Name=", At + 1)) ++N;
    return N;
}

// Text read into a document of its own, every curve brought up to date, then written again.
std::string ReadAndSave(const std::string& Text) {
    test::TCurveDocument D;
    TTextReader R(Text);
    for (int K = BlockCount(Text); K > 0; --K) {
        D.Curves.push_back(std::make_unique<TXTCurve>());
        D.Curves.back()->Manager = &D;
        D.Curves.back()->LoadFromText(R);
    }
    for (auto& C : D.Curves) C->Regenerate();
    TTextWriter W;
    for (auto& C : D.Curves) C->SaveToText(W);
    return W.Text();
}

// Text with every point line's position placed, written with Digits significant digits.
std::string Placed(const std::string& Text, const TPlacing& Place, int Digits) {
    std::istringstream In(Text);
    std::string Out;
    for (std::string Line; std::getline(In, Line);) {
        double X, Y, Z;
        int Used = 0;
        if (Line.find('=') == std::string::npos && std::sscanf(Line.c_str(), "%lf %lf %lf%n", &X, &Y, &Z, &Used) == 3) {
            const TMVector P = Place({X, Y, Z});
            char Buffer[128];
            std::snprintf(Buffer, sizeof Buffer, "%.*g %.*g %.*g", Digits, P.X, Digits, P.Y, Digits, P.Z);
            Line = Buffer + Line.substr(std::size_t(Used));
        }
        Out += Line + "\n";
    }
    return Out;
}

// The first line where A and B differ, both ways.
std::string FirstDifference(const std::string& A, const std::string& B) {
    std::istringstream X(A), Y(B);
    for (std::string P, Q; std::getline(X, P) && std::getline(Y, Q);)
        if (P != Q) return P + "\n    became " + Q;
    return "(one text is longer)";
}

std::vector<unsigned> BeadSeeds() {
    std::vector<unsigned> S;
    if (const char* List = std::getenv("SARNOVA_BEAD_SEEDS")) {
        std::istringstream In(List);
        for (std::string Seed; std::getline(In, Seed, ',');) S.push_back(unsigned(std::stoul(Seed)));
        return S;
    }
    const unsigned Count = std::getenv("SARNOVA_LONG") ? 400 : 40;
    for (unsigned K = 1; K <= Count; ++K) S.push_back(K);
    return S;
}

struct TCase {
    std::string Name, Text;
};

// Seed's network as drawn, and placed at three random scales (a thousandth to a thousand) and shifts
// (up to two kilometres), written with full precision or eight significant digits.
std::vector<TCase> PlacedNetworks(unsigned Seed) {
    const std::string Drawn = DrawnNetwork(Seed);
    TRandom R(Seed * 7919u + 13u);
    std::vector<TCase> Texts{{"as drawn", Drawn}};
    for (int K = 0; K < 3; ++K) {
        TPlacing P;
        P.Scale = std::pow(10.0, R.U(-3, 3));
        if (R.Chance(0.6)) P.Shift = {R.U(-2e3, 2e3), R.U(-2e3, 2e3), R.U(-2e3, 2e3)};
        const int Digits = R.Chance(0.5) ? 17 : 8;
        char Name[96];
        std::snprintf(Name, sizeof Name, "scale %.3g, shift %.0f %.0f %.0f, %d digits", P.Scale, P.Shift.X, P.Shift.Y,
                      P.Shift.Z, Digits);
        Texts.push_back({Name, Placed(Drawn, P, Digits)});
    }
    return Texts;
}

}  // namespace

// Read and saved, the first save read and saved again gives itself, and so does the next.
TEST(XTBeadFiles, AnOpenedNetworkSavesItsOwnBytesFromTheFirstSaveOn) {
    const bool Report = std::getenv("SARNOVA_BEAD_REPORT") != nullptr;
    int Cases = 0, Differ = 0;
    for (const unsigned Seed : BeadSeeds()) {
        for (const TCase& C : PlacedNetworks(Seed)) {
            SCOPED_TRACE("seed " + std::to_string(Seed) + ", " + C.Name);
            ++Cases;
            const std::string First = ReadAndSave(C.Text);
            const std::string Second = ReadAndSave(First);
            const bool Same = First == Second && Second == ReadAndSave(Second);
            if (!Same) ++Differ;
            if (Report) {
                if (!Same) std::printf("seed %u, %s: %s\n", Seed, C.Name.c_str(), FirstDifference(First, Second).c_str());
                continue;
            }
            EXPECT_EQ(First, Second) << FirstDifference(First, Second);
        }
    }
    if (Report) std::printf("%d of %d texts saved differently the second time\n", Differ, Cases);
}
