// The ship frame with several rows typed and Update refused: the message names the row that cannot be
// met, with a value that builds; the rows typed stay in the grid and the document as it was.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DialogsScope.h"
#include "document/GeoFace.h"
#include "hulls/GHalvorn.h"
#include "hulls/ui/HalvornFrame.h"
#include "startup/RegisterClasses.h"

namespace sarnova {
namespace {

std::string Bytes(TGeometryInterface& Doc) {
    const auto P = std::filesystem::temp_directory_path() / "halvorn-frame-refusal.geo";
    Doc.TGeometryList::SaveToFile(P.string());
    std::ifstream I(P, std::ios::binary);
    std::stringstream S;
    S << I.rdbuf();
    return S.str();
}

TEST(HalvornFrameRefusal, TypedRowsStayAndTheBindingRowIsNamed) {
    RegisterGeometryClasses();
    RegisterHalvornFrame();
    QWidget Owner;
    TGeometryInterface Doc;
    auto* H = static_cast<TGeoHalvorn*>(Doc.Add(std::make_unique<TGeoHalvorn>()));
    auto* Frame = dynamic_cast<THalvornFrame*>(H->CreateFrameFor(&Owner));
    ASSERT_NE(Frame, nullptr);
    test::TDialogsScope Scope;
    Frame->UpdateClick();
    ASSERT_TRUE(H->Generated());

    struct TCase {
        int Row;
        const char* Typed;
        const char* Shown;
    };
    // Draught 8.68 alone cannot be met; BilgeRadius 2.2 alone builds; typed in either order.
    for (const auto& Order : {std::vector<TCase>{{1, "8.68", "8.680"}, {9, "2.2", "2.200"}},
                              std::vector<TCase>{{9, "2.2", "2.200"}, {1, "8.68", "8.680"}}}) {
        for (const TCase& C : Order) Frame->EditParameter(C.Row, C.Typed);
        const std::string Before = Bytes(Doc);
        Scope.Dialogs.Shown.clear();
        Frame->UpdateClick();
        ASSERT_EQ(Scope.Dialogs.Shown.size(), 1u);
        const std::string Message = Scope.Dialogs.Shown[0].Text;
        EXPECT_NE(Message.find("Draught=8.68"), std::string::npos) << Message;
        EXPECT_EQ(Message.find("BilgeRadius=2.2"), std::string::npos) << Message;
        EXPECT_NE(Message.find("the nearest Draught that builds is"), std::string::npos) << Message;
        for (const TCase& C : Order) EXPECT_EQ(Frame->VkGrid1->item(C.Row, 0)->text().toStdString(), C.Shown);
        EXPECT_EQ(Bytes(Doc), Before);
        EXPECT_EQ(Frame->Panel2->text(), QString::fromUtf8("\u00AB\u00AB Hull Ungenerated \u00BB\u00BB"));
    }
    H->FreeFrame();
}

}  // namespace
}  // namespace sarnova
