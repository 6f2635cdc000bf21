// Transforms that flatten a document (a scale by 0 along an axis, with or without COPY) or carry its
// figures past the largest number, and numbers typed into commands, on every kind of entity: the edit
// either leaves every entity writable, or it is refused with a message, leaves the text as it was and
// records no undo step. An entity that cannot be written would be lost from the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/DocumentFixture.h"
#include "document/GeoFace.h"
#include "foundation/TextFile.h"

namespace sarnova::test {
namespace {

namespace fs = std::filesystem;

const fs::path Files = fs::path(SARNOVA_SOURCE_DIR) / "tests" / "document" / "files";

class DegenerateTransform : public TDocumentFixture {
protected:
    // The names of the entities that throw when written on their own.
    static std::vector<std::string> Unwritable(TGeometryInterface& Doc) {
        std::vector<std::string> Names;
        for (int I = 0; I < Doc.Count(); ++I) {
            TTextWriter Out;
            try {
                Doc.Items(I).SaveToText(Out);
            } catch (const std::exception& E) {
                Names.push_back(Doc.Items(I).GetName() + ": " + E.what());
            }
        }
        return Names;
    }
};

TEST_F(DegenerateTransform, EveryEntityStaysWritableOrTheEditIsRefused) {
    const std::vector<fs::path> Documents = {
        Files / "tarvo-hull.geo", Files / "rich-document.geo", Files / "walk-kinds.geo",
        Files / "small-network.geo", Files / "weighted-patch.geo", Files / "network-hull-compartments.geo",
        fs::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / "every-kind-reopen" / "input.geo",
    };
    // Each series copies every entity, then flattens the copies and the originals along other axes.
    const std::vector<std::vector<std::string>> Series = {
        {"SELECT ALL;SCALE X=1 Y=0 Z=1"},
        {"SELECT ALL;SCALE X=0 Y=1 Z=1 COPY"},
        {"SELECT ALL;SCALE X=0 Y=0 Z=0"},
        {"SELECT ALL;MOVE X=1 COPY", "SELECT ALL;SCALE X=1 Y=0 Z=1 COPY", "SELECT ALL;SCALE X=1 Y=1 Z=0"},
        // Values that overflow: figures beyond the largest number.
        {"SELECT ALL;SCALE X=1e300 Y=1e300 Z=1e300", "SELECT ALL;SCALE X=1e300 Y=1e300 Z=1e300"},
        {"SELECT ALL;MOVE X=1e308 COPY", "SELECT ALL;MOVE X=1e308 Y=-1e308"},
        {"SELECT ALL;MOVE X=1e200*1e200"},
        {"SELECT ALL;SCALE X=1e-300 Y=1e-300 Z=1e-300", "SELECT ALL;SCALE X=1e-300 Y=1 Z=1"},
        // Numbers typed into other commands: the hull's figures and a hull fitted to huge ones.
        {"Body.LOA=1e308", "Body.DISP=1e308", "Body.Draught=1e300*1e10"},
        {"TarvoHull1.LOA=1e308", "TarvoHull1.DISP=1e308", "TarvoHull1.BWL=1e-308"},
    };
    for (const fs::path& Document : Documents) {
        for (const auto& Edits : Series) {
            SCOPED_TRACE(Document.filename().string() + ": " + Edits.back());
            TGeometryInterface Doc;
            Doc.LoadFromFile(Document);
            ASSERT_TRUE(Unwritable(Doc).empty());
            for (const std::string& Edit : Edits) {
                const std::string Before = Text(Doc);
                const int Steps = Doc.GetUndoManager().GetUndoStack().Count();
                bool Refused = false;
                try {
                    RunMacro(Doc, Edit, true);
                } catch (const std::exception&) {
                    Refused = true;
                }
                if (Refused) {
                    EXPECT_TRUE(Text(Doc) == Before) << Edit << " was refused but changed the document";
                    EXPECT_EQ(Doc.GetUndoManager().GetUndoStack().Count(), Steps) << Edit;
                    continue;
                }
                const std::vector<std::string> Lost = Unwritable(Doc);
                EXPECT_TRUE(Lost.empty()) << Edit << " leaves " << (Lost.empty() ? "" : Lost.front());
                if (Doc.GetUndoManager().GetUndoStack().Count() == Steps + 1) {
                    Doc.Undo();
                    EXPECT_TRUE(Text(Doc) == Before) << "undo of " << Edit << " does not give back the text";
                    Doc.Redo();
                }
            }
        }
    }
}

// What a flattening scale leaves reads back as it was written, without a word (a plane flattened along
// its normal was written without a direction and called damaged at every reopen).
TEST_F(DegenerateTransform, AFlattenedDocumentReadsBackQuietly) {
    // (A flattening that would bring points of the network surface NetTop together is refused.)
    for (const char* Edit : {"DELETE NetTop;SELECT ALL;SCALE X=1 Y=1 Z=0 COPY", "SELECT ALL;SCALE X=1 Y=1 Z=0 COPY",
                             "SELECT ALL;SCALE X=0 Y=1 Z=1", "SELECT ALL;SCALE X=1 Y=0 Z=1"}) {
        SCOPED_TRACE(Edit);
        TGeometryInterface Doc;
        Doc.LoadFromFile(fs::path(SARNOVA_SOURCE_DIR) / "tests" / "golden" / "every-kind-reopen" / "input.geo");
        try {
            RunMacro(Doc, Edit, true);
        } catch (const std::exception&) {
            continue;  // refused: the test above sees that nothing changed
        }
        Doc.TGeometryList::SaveToFile(Dir / "flat.geo");
        TGeometryInterface Again;
        for (const std::string& Line : LinesSaid([&] { Again.LoadFromFile(Dir / "flat.geo"); })) EXPECT_EQ(Line.find("damaged"), std::string::npos) << Line;
        EXPECT_TRUE(Text(Again) == Text(Doc));
    }
}

}  // namespace
}  // namespace sarnova::test
