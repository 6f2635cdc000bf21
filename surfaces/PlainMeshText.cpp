#include "surfaces/PlainMeshText.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <vector>

#include "foundation/BlockCount.h"
#include "foundation/PlainListText.h"
#include "foundation/TextFile.h"
#include "surfaces/Surface.h"

namespace sarnova {

bool LoadPlainMeshLines(TTextReader& In, TMesh& Mesh) {
    if (typeid(Mesh) != typeid(TMesh)) return false;
    const TTextReader::TMark Start = In.Mark();
    int NU = 0, NV = 0;
    if (!ReadPlainCount(In.ReadLineView(), NU) || !ReadPlainCount(In.ReadLineView(), NV)) {
        In.Restore(Start);
        return false;
    }
    // All points are read before anything changes, as the net's own reader does.
    std::vector<std::array<double, 4>> Values;
    Values.reserve(std::min(static_cast<std::size_t>(NU) * static_cast<std::size_t>(NV), In.Remaining() / 8));
    TPlainLines Lines(In);
    for (long long K = static_cast<long long>(NU) * NV; K > 0; --K) {
        std::array<double, 4> V;
        if (Lines.AtEnd() || Lines.Decimals(V.data(), 4) != 4) {
            In.Restore(Start);
            return false;
        }
        Values.push_back(V);
    }
    Lines.Finish();
    if (CountDataLines(In, {}) != 0) {
        In.Restore(Start);
        return false;
    }
    // A plain net's size is its two counts alone.
    Mesh.SetSize(NU, NV);
    std::size_t K = 0;
    for (int I = 0; I < NU; ++I)
        for (int J = 0; J < NV; ++J, ++K) {
            TRPoint& P = Mesh.Point(I, J);
            P.SetXYZ(Values[K][0], Values[K][1], Values[K][2]);
            P.W = Values[K][3];
        }
    return true;
}

}  // namespace sarnova
