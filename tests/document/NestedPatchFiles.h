// Documents of Coons patches standing in closed groups nested to a given depth, as a user's file holds
// them: each patch on four curves of its own, its fourth curve in the outermost of its groups, the other
// three around them, and the patch in the innermost group. Each patch has groups of its own, or, in one
// nest, every patch stands in the one innermost group and every fourth curve in the one outermost. Depth
// 0 is the same patches and curves at the top of the document, the flat file the nested ones are
// measured against.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sarnova::test {

inline std::string NestedPatchDocument(int Depth, int Patches, bool OneNest = false) {
    std::string Text;
    char Line[96];
    if (OneNest && Depth > 0) {
        // The patches' own groups, each alone, give the blocks: the curves around the groups first, then
        // the one nest holding every fourth curve and every patch.
        std::string Around, Fourth, Innermost;
        for (int K = 0; K < Patches; ++K) {
            const std::string One = NestedPatchDocument(1, 1);
            std::string Block = One;
            const std::string Named = "P" + std::to_string(K) + "c";
            for (std::size_t At = 0; (At = Block.find("P0c", At)) != std::string::npos; At += Named.size()) Block.replace(At, 3, Named);
            Block.replace(Block.find("Name=D0"), 7, "Name=D" + std::to_string(K));
            // Moved along as the patch's place in the row of patches.
            for (std::size_t At = 0; (At = Block.find("\n  ", At)) != std::string::npos; ++At) {
                const std::size_t End = Block.find(' ', At + 3);
                Block.replace(At + 3, End - At - 3, [&] {
                    std::snprintf(Line, sizeof Line, "%.6f", std::stod(Block.substr(At + 3, End - At - 3)) + 6.0 * K);
                    return std::string(Line);
                }());
            }
            const std::size_t Group = Block.find("[TClosedGroup]"), Fourth0 = Block.find("[TBSpline]", Group);
            const std::size_t Patch = Block.find("[TCoonsPatch]");
            Around += Block.substr(0, Group);
            Fourth += Block.substr(Fourth0, Patch - Fourth0);
            Innermost += Block.substr(Patch, Block.find("[End Group]") - Patch);
        }
        for (int D = Depth - 1; D >= 1; --D)
            Innermost = "[TClosedGroup]\nName=G" + std::to_string(D) + "\nNumParameters=0\n\n" + Innermost + "[End Group]\n\n";
        return Around + "[TClosedGroup]\nName=G0\nNumParameters=0\n\n" + Fourth + Innermost + "[End Group]\n\n";
    }
    for (int K = 0; K < Patches; ++K) {
        const double X0 = 6.0 * K;
        const double Corners[4][2] = {{X0, 0}, {X0 + 5, 0}, {X0 + 5, 4}, {X0, 4}};
        const std::string Curve = "P" + std::to_string(K) + "c";
        for (int C = 0; C < 4; ++C) {
            if (C == 3 && Depth > 0) Text += "[TClosedGroup]\nName=G" + std::to_string(K) + "_0\nNumParameters=0\n\n";
            Text += "[TBSpline]\nOrder=4\nNumPoints=4\n";
            const double* A = Corners[C];
            const double* B = Corners[(C + 1) % 4];
            for (int P = 0; P < 4; ++P) {
                const double T = P / 3.0;
                std::snprintf(Line, sizeof Line, "  %.6f   %.6f   %.6f\n", A[0] + (B[0] - A[0]) * T, A[1] + (B[1] - A[1]) * T,
                              0.1 * C + 0.1 * P);
                Text += Line;
            }
            Text += "Name=" + Curve + std::to_string(C) + "\n\n";
        }
        for (int D = 1; D < Depth; ++D)
            Text += "[TClosedGroup]\nName=G" + std::to_string(K) + "_" + std::to_string(D) + "\nNumParameters=0\n\n";
        Text += "[TCoonsPatch]\nInterpolationMethod=cpBiLinear\nNumCurves=4\n";
        for (int C = 0; C < 4; ++C) Text += Curve + std::to_string(C) + "\n";
        Text += "Name=D" + std::to_string(K) + "\nDrawParameters=FALSE\n\n";
        for (int D = 0; D < Depth; ++D) Text += "[End Group]\n\n";
    }
    return Text;
}

}  // namespace sarnova::test
