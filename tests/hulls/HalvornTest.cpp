#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <vector>
#include <string>

#include "foundation/TextUtils.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "hulls/Halvorn.h"
#include "hulls/HullEditWalk.h"
#include "foundation/Polygon.h"
#include "foundation/PolyList.h"
#include "naval/CalcSections.h"
#include "naval/HydroTable.h"
#include "naval/VkHydro.h"

using namespace sarnova;

namespace {

std::string Record(const THalvorn& H) {
    TTextWriter W;
    H.SaveToText(W);
    return W.Text();
}

std::filesystem::path TempFile(const char* Name) {
    return std::filesystem::temp_directory_path() / Name;
}

}  // namespace

TEST(Halvorn, DefaultsGiveTheStationsOfTheStandardHull) {
    THalvorn H;
    EXPECT_EQ(H.ColumnCount(), 23);
    EXPECT_EQ(H.FirstBowColumn(), 14);
    EXPECT_EQ(H.NumU(), 23);
    EXPECT_EQ(H.NumV(), 12);
    EXPECT_EQ(H.ColumnListCount(), 25);
    EXPECT_DOUBLE_EQ(H.MidshipStation(), 50);
    EXPECT_DOUBLE_EQ(H.ParallelDeckLength(), 52);
    EXPECT_NEAR(H.Parameters().TransomImmersion, -0.86, 1e-12);
    EXPECT_NEAR(H.Parameters().StRootHeight, 3.294666666666667, 1e-12);
    EXPECT_NEAR(H.Parameters().StFlatOfBottomStart, 3.74, 1e-12);
    // Column 10 and the forward flat are 23.47 apart at a spacing of 5.45: four middle columns.
    const double Spacing = H.Column(5).GetStation() - H.Column(4).GetStation();
    EXPECT_NEAR(Spacing, 5.449, 1e-3);
    EXPECT_NEAR(H.Column(14).GetStation() - H.Column(10).GetStation(), 23.475, 1e-3);
    EXPECT_DOUBLE_EQ(H.Column(19).GetStation(), 100 - 0.1 - 3 * 1.8);
    EXPECT_DOUBLE_EQ(H.Column(0).GetStation(), -5);
}

TEST(Halvorn, ShortMiddleBodyAddsNoColumns) {
    THalvorn H;
    // Both flats at midships leave less than one spacing between column 10 and the forward flat.
    H.SetFOSAft(50);
    H.SetFOSBow(50);
    EXPECT_EQ(H.ColumnCount(), 19);
    EXPECT_EQ(H.FirstBowColumn(), 10);
    EXPECT_EQ(H.NumU(), 19);
}

TEST(Halvorn, FlatsAreClampedAgainstMidshipsAndTheEnds) {
    THalvorn H;
    H.SetFOSAft(70);  // past midships: pulled back
    EXPECT_DOUBLE_EQ(H.Parameters().FOSAft, 50);
    H.SetFOSBow(30);  // before midships: pushed forward
    EXPECT_DOUBLE_EQ(H.Parameters().FOSBow, 50);

    THalvorn A;
    A.SetFOSAft(10);  // aft flat station would lie below 0.2 Lbp
    EXPECT_DOUBLE_EQ(A.AftFlatStation(), 20);
    const double s = 5 + 1.53 + 1.3 + 2.05 / 2;
    EXPECT_NEAR(A.Parameters().FOSAft, s + (20 - s) * 7 / 5, 1e-12);

    THalvorn B;
    B.SetFOSBow(95);  // forward flat station beyond 0.8 Lbp
    EXPECT_DOUBLE_EQ(B.BowFlatStation(), 80);
    const double Step = (B.AftFlatStation() - s) / 5;
    EXPECT_NEAR(B.Parameters().FOSBow, 80 - (Step - 2.05 / 2), 1e-12);
}

TEST(Halvorn, SettersApplyTheirLimits) {
    struct TCase {
        const char* What;
        void (THalvorn::*Prepare)(double);
        double PrepareValue;
        void (THalvorn::*Set)(double);
        double Value;
        double THalvornParameters::*Field;
        double Expected;
    };
    const TCase Cases[] = {
        {"bilge below 0", nullptr, 0, &THalvorn::SetBilgeRadius, -1, &THalvornParameters::BilgeRadius, 0},
        {"bilge above half beam", &THalvorn::SetDepth, 12, &THalvorn::SetBilgeRadius, 15, &THalvornParameters::BilgeRadius, 10},
        {"bilge above depth", &THalvorn::SetDepth, 8, &THalvorn::SetBilgeRadius, 15,
         &THalvornParameters::BilgeRadius, 8},
        {"bow curvature", nullptr, 0, &THalvorn::SetBowCurvature, -250, &THalvornParameters::BowCurvature, -100},
        {"bow curvature up", nullptr, 0, &THalvorn::SetBowCurvature, 101, &THalvornParameters::BowCurvature, 100},
        {"bulb length", nullptr, 0, &THalvorn::SetBulbLength, 5, &THalvornParameters::BulbLength, 3},
        {"bulb length below 0", nullptr, 0, &THalvorn::SetBulbLength, -1, &THalvornParameters::BulbLength, 0},
        {"overhang above draught", nullptr, 0, &THalvorn::SetForeOverHang, 9, &THalvornParameters::ForeOverHang,
         4.172},
        {"overhang below 0", nullptr, 0, &THalvorn::SetForeOverHang, -2, &THalvornParameters::ForeOverHang, 0},
        {"forefoot above draught", nullptr, 0, &THalvorn::SetForeFootRadius, 5,
         &THalvornParameters::ForeFootRadius, 4.172},
    };
    for (const auto& C : Cases) {
        THalvorn H;
        if (C.Prepare) (H.*C.Prepare)(C.PrepareValue);
        (H.*C.Set)(C.Value);
        EXPECT_DOUBLE_EQ(H.Parameters().*C.Field, C.Expected) << C.What;
    }
}

TEST(Halvorn, MovingTheFlatOfSideMovesTheParallelDeck) {
    THalvorn H;
    H.SetFOSBow(70);
    EXPECT_NEAR(H.Parameters().ParallelDeckF, 102 + (70 - 102) * (76.0 - 102) / (60 - 102), 1e-12);
    EXPECT_NEAR(H.Parameters().ParallelDeckF, 82.19, 0.005);
    H.SetFOSAft(30);
    EXPECT_NEAR(H.Parameters().ParallelDeckA, -5 + (30 + 5) * (24.0 + 5) / (40 + 5), 1e-12);
    EXPECT_DOUBLE_EQ(H.ParallelDeckLength(), H.Parameters().ParallelDeckF - H.Parameters().ParallelDeckA);
}

// The flat of side and bottom runs from no further aft than 0.2 Lbp to no further forward than 0.8
// Lbp. A flat-of-side end typed past that, or a bilge radius, transom or shaft boss that would push
// it past, is refused naming the limit, and the limit typed holds; a value within builds as typed,
// with the deck's end moved by that value. Ships and values drawn at random; the oracle is the
// flat's layout written out here.
TEST(Halvorn, FlatOfSideTypedPastItsLimitsIsRefusedWithALimitThatHolds) {
    std::mt19937 Random(103);
    std::uniform_real_distribution<double> U(0, 1);
    int Held = 0, Refused = 0;
    for (int Case = 0; Case < 150; ++Case) {
        THalvorn H;
        // A ship of its own: bilge, transom and flat of side aft drawn first (rows refused skipped).
        for (const auto& [Row, Value] : {std::pair{9, 0.5 + 3 * U(Random)}, {13, 2 + 6 * U(Random)}, {6, 24 + 26 * U(Random)}}) {
            try {
                H.SetParameter(Row, Value);
            } catch (const EGeometryError&) {
            }
        }
        const auto Row = [&H](int I) { return H.Parameter(I); };
        // The flat's ends with these rows, the bilge radius, transom and boss as given.
        const auto Ends = [&](double Bow, double Aft, double Bilge, double Transom, double Boss) {
            const double s = Transom + Boss + Row(19) + Bilge / 2;
            const double AftEnd = s + (Aft - s) * 5 / 7;
            return std::pair{AftEnd, Bow + (AftEnd - s) / 5 - Bilge / 2};
        };
        const double L = Row(0);
        const auto Fits = [L](std::pair<double, double> E) { return E.first >= 0.2 * L && E.second <= 0.8 * L; };
        const int Typed = std::array{5, 5, 6, 9, 13, 20}[Case % 6];
        if (Typed != 5) {
            // A flat of side far forward, so that the other rows can push it past.
            const double Farthest = 0.8 * L - Ends(0, Row(6), Row(9), Row(13), Row(20)).second;
            try {
                H.SetParameter(5, Farthest - U(Random));
            } catch (const EGeometryError&) {
            }
        }
        double Value = 0;
        std::pair<double, double> Would;
        switch (Typed) {
            case 5: Value = L / 2 + U(Random) * L / 2; Would = Ends(Value, Row(6), Row(9), Row(13), Row(20)); break;
            case 6: Value = 0.1 * L + U(Random) * 0.4 * L; Would = Ends(Row(5), Value, Row(9), Row(13), Row(20)); break;
            case 9: Value = Row(9) * (0.2 + U(Random)); Would = Ends(Row(5), Row(6), Value, Row(13), Row(20)); break;
            case 13: Value = Row(13) * (0.2 + U(Random)); Would = Ends(Row(5), Row(6), Row(9), Value, Row(20)); break;
            default: Value = Row(20) * (0.2 + U(Random)); Would = Ends(Row(5), Row(6), Row(9), Row(13), Value); break;
        }
        SCOPED_TRACE("case " + std::to_string(Case) + ": " + H.ParameterName(Typed) + "=" + std::to_string(Value));
        const bool InTable = Typed == 5 ? Value >= L / 2 && Value < L + Row(12) : Typed == 6 ? Value <= L / 2 : true;
        // Too near a limit for the oracle to tell.
        if (std::fabs(Would.first - 0.2 * L) < 1e-6 || std::fabs(Would.second - 0.8 * L) < 1e-6) continue;
        const std::string Before = Record(H);
        const double Deck = Row(7), Bow = Row(5), StemHead = L + Row(12);
        std::string Text;
        try {
            H.SetParameter(Typed, Value);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        if (InTable && Fits(Would)) {
            ++Held;
            ASSERT_EQ(Text, "");
            EXPECT_DOUBLE_EQ(Row(Typed), Value);
            if (Typed == 5) {
                EXPECT_NEAR(Row(7), StemHead + (Value - StemHead) * (Deck - StemHead) / (Bow - StemHead), 1e-9);
            } else {
                EXPECT_DOUBLE_EQ(Row(5), Bow);
            }
            continue;
        }
        ++Refused;
        ASSERT_NE(Text, "");
        EXPECT_EQ(Record(H), Before);
        if (!InTable) continue;
        // The row that binds is a flat-of-side end; its limit is the oracle's to the message's four
        // decimals, on the side that holds, and typed it holds.
        const int Binds = Text.find("FlatOfSideAft must") != std::string::npos ? 6 : 5;
        EXPECT_NE(Text.find(H.ParameterName(Binds) + " must be "), std::string::npos) << Text;
        if (Typed != Binds) {
            EXPECT_EQ(Text.rfind("With " + H.ParameterName(Typed) + "=", 0), 0u) << Text;
        }
        const bool Most = Text.find(" at most ") != std::string::npos;
        const std::size_t At = Text.find(Most ? " at most " : " at least ");
        ASSERT_NE(At, std::string::npos) << Text;
        const double Limit = std::stod(Text.substr(At + (Most ? 9 : 10)));
        if (Typed == Binds) {
            const auto With = [&](double V) {
                return Binds == 5 ? Ends(V, Row(6), Row(9), Row(13), Row(20)) : Ends(Row(5), V, Row(9), Row(13), Row(20));
            };
            EXPECT_TRUE(Fits(With(Limit))) << Text;
            EXPECT_FALSE(Fits(With(Limit + (Most ? 2e-4 : -2e-4)))) << Text;
        }
        // The limit typed first, then the row refused: both hold.
        const auto Refusal = [&H](int I, double V) {
            try {
                H.SetParameter(I, V);
                return std::string();
            } catch (const EGeometryError& E) {
                return std::string(E.what());
            }
        };
        ASSERT_EQ(Refusal(Binds, Limit), "") << Text;
        EXPECT_DOUBLE_EQ(Row(Binds), Limit);
        if (Typed != Binds) {
            // Both ends may be past: the other one is named next.
            std::string Again = Refusal(Typed, Value);
            if (const int Other = 11 - Binds; Again.find(H.ParameterName(Other) + " must be at ") != std::string::npos) {
                const bool OtherMost = Again.find(" at most ") != std::string::npos;
                const double OtherLimit = std::stod(Again.substr(Again.find(OtherMost ? " at most " : " at least ") + (OtherMost ? 9 : 10)));
                ASSERT_EQ(Refusal(Other, OtherLimit), "") << Again;
                Again = Refusal(Typed, Value);
            }
            ASSERT_EQ(Again, "") << Text;
            EXPECT_DOUBLE_EQ(Row(Typed), Value);
            EXPECT_DOUBLE_EQ(Row(Binds), Limit);
        }
    }
    EXPECT_GT(Held, 20);
    EXPECT_GT(Refused, 20);
}

// Rows typed and not yet built keep their values when a new length is typed after them; the rows
// not typed scale with the length.
TEST(Halvorn, RowsTypedBeforeANewLengthKeepTheirValues) {
    std::mt19937 Random(1031);
    std::uniform_real_distribution<double> U(0, 1);
    const int Lengths[] = {1, 3, 4, 7, 8, 9, 12, 13, 16, 17, 18, 21, 22};
    int Kept = 0;
    for (int Case = 0; Case < 60; ++Case) {
        THalvorn H;
        const THalvorn Default;
        std::vector<std::pair<int, double>> Typed;
        for (int K = 0; K < 1 + Case % 3; ++K) {
            const int Row = Lengths[Random() % std::size(Lengths)];
            const double Value = H.Parameter(Row) * (0.85 + 0.3 * U(Random));
            try {
                H.SetParameter(Row, Value);
                std::erase_if(Typed, [Row](const auto& T) { return T.first == Row; });
                Typed.emplace_back(Row, Value);
            } catch (const EGeometryError&) {
            }
        }
        const double k = 0.7 + 0.7 * U(Random);
        const std::string Before = Record(H);
        std::string Text;
        try {
            H.SetParameter(0, 100 * k);
        } catch (const EGeometryError& E) {
            Text = E.what();
        }
        SCOPED_TRACE("case " + std::to_string(Case) + " " + Text);
        if (!Text.empty()) {
            // A row typed that the new length would take out of its domain.
            EXPECT_EQ(Text.rfind("With Lbp=", 0), 0u);
            EXPECT_EQ(Record(H), Before);
            continue;
        }
        ++Kept;
        for (int I = 1; I < H.ParameterCount(); ++I) {
            const auto Found = std::find_if(Typed.begin(), Typed.end(), [I](const auto& T) { return T.first == I; });
            const bool Percent = I == 11 || I == 15;
            const double Want = Found != Typed.end() ? Found->second : Default.Parameter(I) * (Percent ? 1 : k);
            EXPECT_NEAR(H.Parameter(I), Want, 1e-9 * std::max(1.0, std::fabs(Want))) << H.ParameterName(I);
        }
    }
    EXPECT_GT(Kept, 30);
}

TEST(Halvorn, NewLengthScalesEveryLength) {
    THalvorn H;
    H.SetBowShape(1);
    const THalvornParameters Before = H.Parameters();
    const double Knuckle = H.SternKnuckleHeight();
    H.SetLbp(200);
    const THalvornParameters& After = H.Parameters();
    EXPECT_DOUBLE_EQ(H.MidshipStation(), 100);
    EXPECT_DOUBLE_EQ(H.SternKnuckleHeight(), 2 * Knuckle);
    EXPECT_DOUBLE_EQ(After.BowCurvature, Before.BowCurvature);
    EXPECT_DOUBLE_EQ(After.TransomCurvature, Before.TransomCurvature);
    EXPECT_EQ(After.BowShape, 1);
    // Every row of the table but the two percentages is a length.
    THalvorn Ref;
    Ref.SetBowShape(1);
    for (int i = 0; i < H.ParameterCount(); ++i) {
        const std::string Name = H.ParameterName(i);
        const double k = Name == "BowCurvature" || Name == "TransomCurvature" ? 1 : 2;
        EXPECT_NEAR(H.Parameter(i), k * Ref.Parameter(i), 1e-12) << Name;
    }
    EXPECT_EQ(H.ColumnCount(), Ref.ColumnCount());
    EXPECT_NEAR(H.Column(19).GetStation(), 2 * Ref.Column(19).GetStation(), 1e-9);
}

TEST(Halvorn, LengthThatIsNotPositiveIsRefused) {
    for (double Bad : {0.0, -10.0, std::nan("")}) {
        THalvorn H;
        const std::string Before = Record(H);
        EXPECT_THROW(H.SetLbp(Bad), EGeometryError) << Bad;
        EXPECT_EQ(Record(H), Before);
    }
}

TEST(Halvorn, ParameterTable) {
    THalvorn H;
    EXPECT_EQ(H.ParameterCount(), 24);
    EXPECT_EQ(H.ParameterName(5), "FlatOfSideBow");
    EXPECT_EQ(H.ParameterName(23), "ForeFootRadius");
    H.SetParameter(23, 1.5);
    EXPECT_DOUBLE_EQ(H.Parameters().ForeFootRadius, 1.5);
    EXPECT_DOUBLE_EQ(H.Parameters().BulbLength, 1.8);

    H.SetBowShape(1);
    EXPECT_EQ(H.ParameterCount(), 25);
    EXPECT_EQ(H.ParameterName(23), "BulbLength");
    H.SetParameter(23, 2.5);
    EXPECT_DOUBLE_EQ(H.Parameters().BulbLength, 2.5);
    EXPECT_DOUBLE_EQ(H.Parameter(23), 2.5);
    EXPECT_DOUBLE_EQ(H.Parameters().ForeFootRadius, 1.5);

    // The table refuses a value outside the domain; the setter itself limits it.
    try {
        H.SetParameter(11, -300);
        ADD_FAILURE() << "accepted";
    } catch (const EGeometryError& E) {
        EXPECT_STREQ(E.what(), "BowCurvature must be at least -100");
    }
    EXPECT_DOUBLE_EQ(H.Parameter(11), 15);
    H.SetBowCurvature(-300);
    EXPECT_DOUBLE_EQ(H.Parameter(11), -100);

    for (int Bad : {-1, 25}) {
        try {
            H.SetParameter(Bad, 1);
            ADD_FAILURE() << Bad;
        } catch (const EError& E) {
            EXPECT_EQ(std::string(E.what()), "Parameter Index out of bounds " + std::to_string(Bad));
        }
        EXPECT_THROW(H.Parameter(Bad), EError);
        EXPECT_THROW(H.ParameterName(Bad), EError);
    }
}

TEST(Halvorn, RecordLines) {
    THalvorn H;
    TTextReader R(Record(H));
    EXPECT_EQ(R.ReadLine(), "BowShape=0");
    EXPECT_EQ(R.ReadLine(), "Lbp=100.000");
    const std::string Text = Record(H);
    EXPECT_NE(Text.find("\nTransomImmersion=-0.860\n"), std::string::npos);
    // Fifteen digits do not hold this derived value: the record gives the shortest text that does.
    EXPECT_NE(Text.find("\nStRootHeight=3.2946666666666666\n"), std::string::npos);
    EXPECT_NE(Text.find("\nStFlatOfBottomStart=3.740\n"), std::string::npos);
}

TEST(Halvorn, RecordReadsBackTheSameGenerator) {
    THalvorn H;
    H.SetBowShape(1);
    H.SetLbp(137.3);
    H.SetBeam(21.7);
    // A filled net stands for a generated hull.
    for (int i = 0; i < H.NumU(); ++i)
        for (int j = 0; j < H.NumV(); ++j) H.Point(i, j).SetXYZ(i, 0.5 * j, i * j / 7.0);
    const std::string Text = Record(H);

    THalvorn Back;
    TTextReader R(Text);
    Back.LoadFromText(R);
    EXPECT_EQ(Back.BowShape(), 1);
    for (int i = 0; i < 25; ++i) EXPECT_NEAR(Back.Parameter(i), H.Parameter(i), 1e-12) << H.ParameterName(i);
    ASSERT_EQ(Back.NumU(), H.NumU());
    ASSERT_EQ(Back.NumV(), H.NumV());
    for (int i = 0; i < H.NumU(); ++i)
        for (int j = 0; j < H.NumV(); ++j) EXPECT_NEAR(Back.Point(i, j).Z, H.Point(i, j).Z, 1e-3);
    EXPECT_EQ(Record(Back), Text);
}

TEST(Halvorn, RecordAcceptsCommasAndRefusesBadLinesWhole) {
    THalvorn H;
    std::string Text = Record(H);
    std::string Comma = Text;
    Comma.replace(Comma.find("Beam=20.000"), 11, "Beam=22,5");
    THalvorn C;
    TTextReader RC(Comma);
    C.LoadFromText(RC);
    EXPECT_DOUBLE_EQ(C.Parameters().Beam, 22.5);

    THalvorn Changed;
    Changed.SetBeam(30);
    const std::string Before = Record(Changed);
    for (const char* Bad : {"Depth=deep", "Draught=", "StBossStart=1.5.3"}) {
        std::string Broken = Text;
        const std::string Key = std::string(Bad).substr(0, std::string(Bad).find('=') + 1);
        const auto At = Broken.find("\n" + Key) + 1;
        Broken.replace(At, Broken.find('\n', At) - At, Bad);
        TTextReader R(Broken);
        EXPECT_THROW(Changed.LoadFromText(R), EConvertError) << Bad;
        EXPECT_EQ(Record(Changed), Before) << Bad;
    }
    // A damaged surface block after a good record also leaves the generator as it was.
    TTextReader Short(Text.substr(0, Text.find("OrderV=")) + "OrderV=x\n");
    EXPECT_ANY_THROW(Changed.LoadFromText(Short));
    EXPECT_EQ(Record(Changed), Before);
}

TEST(Halvorn, DefinitionFile) {
    const auto Name = TempFile("sarnova_halvorn_test.hlv");
    THalvorn H;
    H.SetBowShape(1);
    H.SetDraught(5.5);
    H.SaveToFile(Name);
    EXPECT_EQ(ReadFileLines(Name).at(0), "[THalvorn]");
    THalvorn Back;
    Back.LoadFromFile(Name);
    EXPECT_EQ(Record(Back), Record(H));

    ReplaceFileText(Name, "[TSomethingElse]\n" + Record(H), "test");
    THalvorn Other;
    Other.SetBeam(12);
    const std::string Before = Record(Other);
    try {
        Other.LoadFromFile(Name);
        ADD_FAILURE();
    } catch (const EGeometryError& E) {
        EXPECT_STREQ(E.what(), "File does not contain a Halvorn Definition");
    }
    EXPECT_EQ(Record(Other), Before);
    std::filesystem::remove(Name);
}

TEST(Halvorn, CurvesMeetAtTheirCorners) {
    struct TCase {
        std::uint8_t BowShape;
        double ForeOverHang;
        double StemFootX;
    };
    // Without overhang the stem is vertical: a bulbous stem then starts on the forward perpendicular.
    const TCase Cases[] = {{0, 2, -1}, {1, 2, 102 - 9.5 * 2 / (9.5 - 4.172)}, {1, 0, 100}, {0, 0, -1}};
    for (const auto& C : Cases) {
        THalvorn H;
        H.SetBowShape(C.BowShape);
        H.SetForeOverHang(C.ForeOverHang);
        const auto What = "bow shape " + std::to_string(C.BowShape) + ", overhang " + std::to_string(C.ForeOverHang);
        ASSERT_EQ(H.Stem().Count(), 12) << What;
        const TRPoint* Head = H.Stem().Last();
        EXPECT_NEAR(Head->X, 100 + C.ForeOverHang, 1e-9) << What;
        EXPECT_NEAR(Head->Z, 9.5, 1e-9) << What;
        EXPECT_NEAR(H.Stem().Point(0)->Z, 0, 1e-12) << What;
        if (C.StemFootX >= 0) {
            EXPECT_NEAR(H.Stem().Point(0)->X, C.StemFootX, 1e-9) << What;
        }
        // The stem passes the design waterline on the forward perpendicular.
        const int Waterline = 6;
        EXPECT_NEAR(H.Stem().Point(Waterline)->X, 100, 1e-9) << What;
        EXPECT_NEAR(H.Stem().Point(Waterline)->Z, 4.172, 1e-9) << What;
        EXPECT_NEAR(H.Deck().Last()->X, Head->X, 1e-12) << What;
    }

    THalvorn H;
    ASSERT_EQ(H.Transom().Count(), 12);
    EXPECT_NEAR(H.Transom().Point(0)->Z, 4.172 + 0.86, 1e-9);
    EXPECT_NEAR(H.Transom().Last()->X, -5, 1e-12);
    EXPECT_NEAR(H.Transom().Last()->Y, 6, 1e-9);
    EXPECT_NEAR(H.Transom().Last()->Z, 9.5, 1e-9);
    EXPECT_NEAR(H.Deck().First()->Y, 6, 1e-12);
    ASSERT_EQ(H.MidSection().Count(), 12);
    EXPECT_NEAR(H.MidSection().Point(4)->Y, 10 - 2.05 / 2, 1e-12);
    EXPECT_NEAR(H.MidSection().Last()->Z, 9.5, 1e-12);
    EXPECT_EQ(H.Stern().Count(), 9);
    EXPECT_NEAR(H.SternSide().Point(4)->X, 1.53 + 0.332, 1e-12);
    EXPECT_EQ(H.AftFlatTangent().Count(), 9);
    EXPECT_EQ(H.BowFlatTangenet().Count(), 9);
    EXPECT_NEAR(H.BowFlatTangenet().Last()->X, 102 - 9.5 * 2 / (9.5 - 4.172), 1e-9);
}

namespace {

class TRecordingHalvorn : public THalvorn {
public:
    std::vector<std::string> Texts;
    std::vector<int> Percentages;

protected:
    void ProgressText(const std::string& Text) override { Texts.push_back(Text); }
    void Progress(int Percentage) override { Percentages.push_back(Percentage); }
};

}  // namespace

TEST(Halvorn, GeneratesTheDefaultHull) {
    for (std::uint8_t Bow : {0, 1}) {
        TRecordingHalvorn H;
        H.SetBowShape(Bow);
        H.Generate();
        EXPECT_EQ(H.Texts, (std::vector<std::string>{"Creating Curves", "Creating Columns", "Creating Mesh",
                                                     "\xC2\xAB\xC2\xAB Hull Complete \xC2\xBB\xC2\xBB"}));
        EXPECT_EQ(H.Percentages.front(), 0);
        EXPECT_EQ(H.Percentages.back(), 100);
        ASSERT_EQ(H.NumU(), 23);
        ASSERT_EQ(H.NumV(), 12);
        EXPECT_EQ(H.BowBlenders().size(), 11u);
        EXPECT_EQ(H.AftBlenders().size(), 9u);
        for (int i = 0; i < H.NumU(); ++i)
            for (int j = 0; j < H.NumV(); ++j) {
                const TRPoint& Q = H.Point(i, j);
                EXPECT_TRUE(std::isfinite(Q.X) && std::isfinite(Q.Y) && std::isfinite(Q.Z)) << i << " " << j;
            }
        // Sampled in the parallel middle body: flat side at half the beam up to the deck, flat bottom.
        H.UpdateKnots();
        const double U = H.MinU() + 0.5 * (H.MaxU() - H.MinU());
        const TMVector Side = H.Evaluate(U, H.MaxV() * 0.8);
        EXPECT_NEAR(Side.Y, 10, 1e-6);
        EXPECT_NEAR(H.Evaluate(U, H.MaxV()).Z, 9.5, 1e-6);
        const TMVector Bottom = H.Evaluate(U, H.MinV() + 0.05 * (H.MaxV() - H.MinV()));
        EXPECT_NEAR(Bottom.Z, 0, 1e-6);
        EXPECT_LT(Bottom.Y, 5);
    }
}

TEST(Halvorn, VisualReportsProgressAndPicksEveryControlPoint) {
    THalvornVisual H;
    std::vector<std::string> Texts;
    H.OnProgressText = [&Texts](const std::string& Text) { Texts.push_back(Text); };
    const int CurvePoints = 12 + 12 + 9 + 9 + 9 + 12 + H.Deck().Count();
    EXPECT_EQ(H.GetPickPoints()->Count(), CurvePoints);
    H.Generate();
    EXPECT_EQ(Texts.size(), 4u);
    EXPECT_EQ(H.GetPickPoints()->Count(), CurvePoints + 23 * 12);

    const auto Name = TempFile("sarnova_halvorn_visual.hlv");
    H.SaveToFile(Name);
    EXPECT_EQ(ReadFileLines(Name).at(0), "[THalvornVisual]");
    THalvornVisual Back;
    Back.LoadFromFile(Name);
    EXPECT_EQ(Record(Back), Record(H));
    std::filesystem::remove(Name);
}

TEST(Halvorn, ForwardColumnsHaveNoPointsLeftAtTheOrigin) {
    struct TCase {
        std::uint8_t Bow;
        double FOSBow, ForeOverHang;
    };
    for (const TCase& C : {TCase{0, 60, 2}, TCase{1, 60, 2}, TCase{0, 75, 0}, TCase{0, 50, 0}, TCase{1, 50, 4}, TCase{0, 80, 3}}) {
        THalvorn H;
        H.SetBowShape(C.Bow);
        H.SetForeOverHang(C.ForeOverHang);
        // Limited by the overhang: none without one, which shortens the forward body.
        H.SetBulbLength(1.8);
        H.SetFOSBow(C.FOSBow);
        H.Generate();
        for (int i = H.FirstBowColumn(); i < H.ColumnCount(); ++i)
            for (int j = 1; j < 12; ++j) {
                const TRPoint& Q = H.Point(i, j);
                EXPECT_FALSE(Q.X == 0 && Q.Y == 0 && Q.Z == 0)
                    << "bow " << int(C.Bow) << " FOSBow " << C.FOSBow << " point " << i << ", " << j;
            }
    }
}

// Near the forefoot the bow's rows once crossed on the flat of bottom (a later row inside the one
// before it, or the flat's edge outside the row rising off it, with a flat of side far forward) and
// the keel row ran forward past the stem's foot and back; without an overhang the column where a bulb
// would begin stood forward of the forefoot's. Each folded the skin. Every bow here builds, its bottom
// in order across and along the ship and no wider than the section above it, its stations in order,
// and no fold.
TEST(Halvorn, BowsBuildWithoutAFold) {
    struct TCase {
        std::uint8_t Bow;
        double ForeFootRadius, ForeOverHang, FOSBow;
        double ParallelDeckF = 0;  // 0: where the flat of side moves it
    };
    // The last two: the flat of side as far forward as it goes, the deck's end further still.
    const TCase Cases[] = {{0, 2, 2, 60},   {0, 1.6, 2, 60}, {0, 1.7, 2, 60}, {0, 2.5, 2, 60}, {0, 4, 2, 60},
                           {0, 2, 0, 75},   {0, 4, 0, 60},   {0, 2, 4, 50},   {1, 2, 2, 60},   {1, 2, 0, 60},
                           {0, 2, 2, 76.5757, 94.5714},   {1, 2, 2, 76.5757, 94.5714}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE("bow " + std::to_string(C.Bow) + " forefoot " + std::to_string(C.ForeFootRadius) + " overhang " +
                     std::to_string(C.ForeOverHang) + " FOSBow " + std::to_string(C.FOSBow));
        THalvorn H;
        H.SetBowShape(C.Bow);
        H.SetForeFootRadius(C.ForeFootRadius);
        H.SetForeOverHang(C.ForeOverHang);
        // As the frame sets it, the parallel deck moving with it.
        H.SetParameter(5, C.FOSBow);
        if (C.ParallelDeckF != 0) H.SetParameter(7, C.ParallelDeckF);
        ASSERT_NO_THROW(H.Generate());
        const auto OnBase = [](const TRPoint& Q) { return std::fabs(Q.Z) < 1e-9; };
        for (int i = H.FirstBowColumn() + 1; i < H.ColumnCount(); ++i) {
            int j = 1;
            for (; j < 12 && OnBase(H.Point(i, j)); ++j)
                EXPECT_GE(H.Point(i, j).Y, H.Point(i, j - 1).Y) << "across the bottom at column " << i << ", row " << j;
            if (j < 12) {
                EXPECT_GE(H.Point(i, j).Y, H.Point(i, j - 1).Y) << "off the bottom at column " << i << ", row " << j;
            }
            for (int j = 0; j < 12 && i + 1 < H.ColumnCount(); ++j) {
                if (OnBase(H.Point(i, j)) && OnBase(H.Point(i + 1, j))) {
                    EXPECT_LE(H.Point(i, j).X, H.Point(i + 1, j).X) << "along the bottom at column " << i << ", row " << j;
                }
            }
        }
        for (int i = H.FirstBowColumn() + 1; i <= H.ColumnCount() - 3; ++i)
            EXPECT_GT(H.Column(i).GetStation(), H.Column(i - 1).GetStation()) << "station of column " << i;
        EXPECT_EQ(test::FlippedNormalPairs(H), 0);
    }
}

TEST(Halvorn, FailedCrossingLeavesItsCurvesInTheTemporaryFolder) {
    const std::string OldTemp = GTempDir;
    const auto Folder = std::filesystem::temp_directory_path() / "sarnova_halvorn_temp";
    std::filesystem::create_directories(Folder);
    GTempDir = Folder.string();
    THalvorn H;
    // Without a bilge radius the after body finds no single crossing for its columns.
    H.SetBilgeRadius(0);
    try {
        H.Generate();
        ADD_FAILURE() << "generated";
    } catch (const EGeometryError& E) {
        // The reason in a user's words, not the construction step that failed.
        EXPECT_STREQ(E.what(), "Unable to build the hull with these parameters (the hull's curves cannot be drawn with these values)");
    }
    EXPECT_EQ(ReadFileLines(Folder / "LiError1.geo").at(0), "[TBSpline]");
    EXPECT_EQ(ReadFileLines(Folder / "LiError2.geo").at(0), "[TPolyline]");
    GTempDir = OldTemp;
    std::filesystem::remove_all(Folder);
}

TEST(Halvorn, DefaultHullHasAShipsDisplacementAtItsDraught) {
    THalvorn H;
    H.Generate();
    const auto Facets = H.CreatePolygonsFor(static_cast<TSamplingPurpose>(4), 1);
    auto Sections = CalculationSectionsOfMesh(*Facets);
    ASSERT_TRUE(Sections);
    THydrostaticsData R;
    HydrostaticsAtDraught(*Sections, 4.172, R);
    // A full merchant hull: block coefficient between 0.6 and 0.9 on the waterline's length and beam.
    EXPECT_NEAR(R.BWL, 20, 0.05);
    EXPECT_GT(R.CB, 0.6);
    EXPECT_LT(R.CB, 0.9);
}
