// What an IGES import holds while it converts a file, and that giving the file's entities back as it
// goes changes nothing that comes in: files generated here, whose entities read others after their
// own turn (composites after their members, matrices before the curves they place, trimmed surfaces
// after their base surfaces), against the geometry the generator itself put in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "ExchangeFixtures.h"
#include "document/GPline.h"
#include "entities/GPlane.h"
#include "exchange/IoIges.h"

using namespace sarnova;
using namespace sarnova::test;

namespace {

// An IGES file of 80-column records written plainly: start, global (metres), directory, parameters
// and terminate sections. Entities are given their place in the file before their parameters.
class TPlainIges {
public:
    // Reserves the next directory entry; its parameters are set by Set.
    int Reserve() {
        Entries.push_back({});
        return 2 * static_cast<int>(Entries.size()) - 1;
    }
    void Set(int DE, int Type, const std::vector<double>& Values, int Matrix = 0) {
        TEntry& E = Entries[static_cast<std::size_t>((DE - 1) / 2)];
        E.Type = Type;
        E.Matrix = Matrix;
        // Records end at a delimiter: no value is split between two.
        E.Records = {std::to_string(Type)};
        for (std::size_t K = 0; K <= Values.size(); ++K) {
            std::string T = ";";
            if (K < Values.size()) {
                char B[40];
                std::snprintf(B, sizeof B, "%.17g", Values[K]);
                T = B;
                if (T.find_first_of(".e") == std::string::npos) T += ".";
                T = "," + T;
            }
            if (E.Records.back().size() + T.size() > 64) {
                E.Records.push_back(T.substr(1));
                E.Records[E.Records.size() - 2] += T.substr(0, 1);
            } else {
                E.Records.back() += T;
            }
        }
    }
    int Add(int Type, const std::vector<double>& Values, int Matrix = 0) {
        const int DE = Reserve();
        Set(DE, Type, Values, Matrix);
        return DE;
    }
    std::string Text() const {
        std::string Out = Record("plain IGES file", 'S', 1);
        Out += Record("1H,,1H;,4Htest,6Htest.i,4Htest,4Htest,32,38,6,308,15,4Htest,1.,6,1HM,", 'G', 1);
        Out += Record("1,1.,15H20240101.120000,1.E-06,0.,4Htest,4Htest,11,0,15H20240101.120000;", 'G', 2);
        std::string Directory, Parameters;
        int Line = 1;
        for (std::size_t I = 0; I < Entries.size(); ++I) {
            const TEntry& E = Entries[I];
            const int DE = 2 * static_cast<int>(I) + 1, First = Line;
            for (std::string R : E.Records) {
                char Pointer[16];
                std::snprintf(Pointer, sizeof Pointer, "%8d", DE);
                R.resize(64, ' ');
                Parameters += Record(R + Pointer, 'P', Line++);
            }
            char D1[100], D2[100];
            std::snprintf(D1, sizeof D1, "%8d%8d%8d%8d%8d%8d%8d%8d%8s", E.Type, First, 0, 0, 0, 0, E.Matrix, 0, "00000000");
            std::snprintf(D2, sizeof D2, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", E.Type, 0, 0, Line - First, 0, "", "", "", 0);
            Directory += Record(D1, 'D', DE) + Record(D2, 'D', DE + 1);
        }
        char T[100];
        std::snprintf(T, sizeof T, "S%7dG%7dD%7dP%7d", 1, 2, 2 * static_cast<int>(Entries.size()), Line - 1);
        return Out + Directory + Parameters + Record(T, 'T', 1);
    }

private:
    struct TEntry {
        int Type = 0, Matrix = 0;
        std::vector<std::string> Records;
    };
    static std::string Record(std::string Text, char Section, int Number) {
        Text.resize(72, ' ');
        char Tail[16];
        std::snprintf(Tail, sizeof Tail, "%c%7d", Section, Number);
        return Text + Tail + "\n";
    }
    std::vector<TEntry> Entries;
};

using TBox = std::array<double, 6>;  // lowest x, y, z, then highest x, y, z

TBox NoBox() { return {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL}; }

void Grow(TBox& B, const std::array<double, 3>& P) {
    for (int K = 0; K < 3; ++K) {
        B[K] = std::min(B[K], P[K]);
        B[K + 3] = std::max(B[K + 3], P[K]);
    }
}

// A placement as a 124 gives it: rows of a rotation about z, then the move.
struct TPlace {
    double Angle = 0, Move[3] = {0, 0, 0};
    std::array<double, 3> Of(const std::array<double, 3>& P) const {
        const double C = std::cos(Angle), S = std::sin(Angle);
        return {C * P[0] - S * P[1] + Move[0], S * P[0] + C * P[1] + Move[1], P[2] + Move[2]};
    }
    std::vector<double> Values() const {
        const double C = std::cos(Angle), S = std::sin(Angle);
        return {C, -S, 0, Move[0], S, C, 0, Move[1], 0, 0, 1, Move[2]};
    }
};

struct TGenerated {
    std::string Text;
    std::vector<TBox> Curves;  // what each curve and composite covers where it is placed
    int Planes = 0, Trimmed = 0;
};

// Lines placed by shared matrices written before them, composites of lines written before or after
// their members, and trimmed planes written after their planes, in a seeded order.
TGenerated Generate(unsigned Seed, int Groups) {
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> Coordinate(-50.0, 50.0), Angle(-3.0, 3.0);
    TPlainIges F;
    TGenerated G;
    std::vector<std::pair<int, TPlace>> Matrices{{0, TPlace{}}};
    const auto Point = [&] { return std::array<double, 3>{Coordinate(Random), Coordinate(Random), Coordinate(Random)}; };
    for (int Group = 0; Group < Groups; ++Group) {
        switch (Random() % 4) {
            case 0: {
                TPlace P;
                P.Angle = Angle(Random);
                for (double& M : P.Move) M = Coordinate(Random);
                Matrices.emplace_back(F.Add(124, P.Values()), P);
                break;
            }
            case 1:
            case 2: {
                // A composite of 1 to 3 lines, listed before its members or after them.
                const bool CompositeFirst = Random() % 2 == 0;
                const int Composite = CompositeFirst ? F.Reserve() : 0;
                const int Count = 1 + static_cast<int>(Random() % 3);
                std::vector<double> Members{double(Count)};
                TBox Whole = NoBox();
                for (int K = 0; K < Count; ++K) {
                    const auto& [Matrix, Place] = Matrices[Random() % Matrices.size()];
                    const auto A = Point(), B = Point();
                    Members.push_back(F.Add(110, {A[0], A[1], A[2], B[0], B[1], B[2]}, Matrix));
                    TBox Own = NoBox();
                    for (const auto& End : {Place.Of(A), Place.Of(B)}) {
                        Grow(Own, End);
                        Grow(Whole, End);
                    }
                    G.Curves.push_back(Own);
                }
                if (CompositeFirst) F.Set(Composite, 102, Members);
                else F.Add(102, Members);
                G.Curves.push_back(Whole);
                break;
            }
            default: {
                const int Plane = F.Add(108, {0, 0, 1, Coordinate(Random), 0, 0, 0, 0, 0});
                ++G.Planes;
                // Something between the plane and its trimmed surface, so that the plane's turn is over.
                const auto A = Point(), B = Point();
                G.Curves.push_back(NoBox());
                Grow(G.Curves.back(), A);
                Grow(G.Curves.back(), B);
                F.Add(110, {A[0], A[1], A[2], B[0], B[1], B[2]});
                F.Add(144, {double(Plane), 1, 0, 0});
                ++G.Trimmed;
            }
        }
    }
    G.Text = F.Text();
    return G;
}

std::size_t HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 M = mallinfo2();
    return M.uordblks + M.hblkhd;
#else
    return 0;
#endif
}

}  // namespace

TEST_F(TExchangeTest, IgesCurvesComeInWhereverTheEntitiesTheyReadStandInTheFile) {
    const bool Long = std::getenv("SARNOVA_LONG") != nullptr;
    const unsigned First = std::getenv("SARNOVA_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SARNOVA_SEED"))) : 1;
    for (unsigned Seed = First; Seed < First + (Long ? 400u : 12u); ++Seed) {
        SCOPED_TRACE("seed " + std::to_string(Seed));
        const TGenerated G = Generate(Seed, 5 + static_cast<int>(Seed % 40));
        const std::string Path = WriteTemp("held.igs", G.Text);
        TGeometryInterface Document;
        std::vector<std::string> Lines;
        const std::string Error = ErrorOf([&] { Lines = ConsoleLinesOf([&] { ImportIGES(Path, Document); }); });
        ASSERT_EQ(Error, "");
        std::vector<TBox> Got;
        int Planes = 0;
        for (int I = 0; I < Document.Count(); ++I) {
            if (dynamic_cast<TGeoPlane*>(&Document.Items(I))) {
                ++Planes;
                continue;
            }
            auto* P = dynamic_cast<TGeoPline*>(&Document.Items(I));
            ASSERT_NE(P, nullptr) << I;
            TBox B = NoBox();
            for (int K = 0; K < P->Polyline().Count(); ++K) {
                const TRPoint& Q = *std::as_const(P->Polyline()).Point(K);
                Grow(B, {Q.X, Q.Y, Q.Z});
            }
            Got.push_back(B);
        }
        EXPECT_EQ(Planes, G.Planes);
        std::vector<TBox> Want = G.Curves;
        ASSERT_EQ(Got.size(), Want.size());
        std::sort(Got.begin(), Got.end());
        std::sort(Want.begin(), Want.end());
        for (std::size_t I = 0; I < Got.size(); ++I)
            for (int K = 0; K < 6; ++K) ASSERT_NEAR(Got[I][K], Want[I][K], 1e-9) << I << " " << K;
        if (G.Trimmed > 0) {
            const bool Said = std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) {
                return L.find("bounds not applied: " + std::to_string(G.Trimmed) + " trimmed surface") != std::string::npos;
            });
            EXPECT_TRUE(Said);
        }
    }
}

// The file's entities are given back as they are converted: when the import ends, what it holds
// besides what comes into the document is a few numbers an entity, not an object per entity.
TEST_F(TExchangeTest, IgesImportHoldsLittleBesidesWhatComesIn) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs the C library's own heap figures";
#else
    // Circles (centre, start and end alike) and their matrices, 20 of them placed by each.
    TPlainIges F;
    int Matrix = 0;
    for (int I = 0; I < 6000; ++I) {
        if (I % 21 == 0) Matrix = F.Add(124, TPlace{0.01 * I, {1, 2, 3}}.Values());
        else F.Add(100, {0.5 * I, 0, 0, double(1 + I % 7), 0, double(1 + I % 7), 0}, Matrix);
    }
    const std::string Text = F.Text();
    const std::string Path = WriteTemp("held-circles.igs", Text);
    TGeometryInterface Document;
    std::size_t AtEnd = 0;
    const std::size_t Before = HeapInUse();
    ConsoleLinesOf([&] {
        auto Saved = GConsole->OnLine;
        GConsole->OnLine = [&](const std::string& L) {
            if (L == "IGES Importing Complete") AtEnd = HeapInUse();
            if (Saved) Saved(L);
        };
        ImportIGES(Path, Document);
        GConsole->OnLine = Saved;
    });
    const std::size_t After = HeapInUse();
    ASSERT_EQ(Document.Count(), 6000 - 286);
    ASSERT_GT(AtEnd, Before);
    // The document's circles are all made when the import ends; the file read is not.
    const double Held = double(AtEnd) - double(std::max(After, Before));
    // Tables of a few numbers an entry are left, not the file's entities (300-400 bytes each).
    EXPECT_LT(Held, 64.0 * 6000) << "held " << AtEnd - Before << " bytes at the end, the document "
                                                << After - Before << ", the file " << Text.size();
#endif
}
