#include "surfaces/PlainMeshText.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "foundation/BlockCount.h"
#include "foundation/PlainListText.h"
#include "foundation/TextFile.h"
#include "surfaces/Surface.h"

namespace sarnova {

bool LoadPlainMeshLines(TTextReader& In, TMesh& Mesh) {
    // A fresh plain net only: the points are read straight into its list, which a failed read empties
    // again.
    if (typeid(Mesh) != typeid(TMesh) || Mesh.PointCount() != 0) return false;
    const TTextReader::TMark Start = In.Mark();
    int NU = 0, NV = 0;
    // A point line holds four numbers and three blanks at least, and all but the last a line end: a
    // count that the rest of the text cannot hold is left to the checked read, before anything is sized
    // for it.
    if (!ReadPlainCount(In.ReadLineView(), NU) || !ReadPlainCount(In.ReadLineView(), NV) ||
        static_cast<std::size_t>(NU) * static_cast<std::size_t>(NV) > (In.Remaining() + 1) / 8) {
        In.Restore(Start);
        return false;
    }
    const int OldU = Mesh.NumU(), OldV = Mesh.NumV();
    const auto Refuse = [&] {
        Mesh.Clear();
        Mesh.SetSize(OldU, OldV);
        In.Restore(Start);
        return false;
    };
    // A plain net's size is its two counts alone; its points come in the order of the list.
    Mesh.SetSize(NU, NV);
    Mesh.FillGrid();
    TPlainLines Lines(In);
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J) {
            std::array<double, 4> V;
            if (Lines.AtEnd() || Lines.Decimals(V.data(), 4) != 4) return Refuse();
            TRPoint& P = Mesh.PointByIndex(I + J * NU);
            P.SetXYZ(V[0], V[1], V[2]);
            P.W = V[3];
        }
    Lines.Finish();
    if (CountDataLines(In, {}) != 0) return Refuse();
    return true;
}

}  // namespace sarnova
