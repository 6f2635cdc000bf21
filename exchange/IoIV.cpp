/*
 * Reads Open Inventor scenes into the document as one polyline list and one facet list. Read loops
 * three steps: FindBlock scans lines for a Material, Coordinate3, IndexedLineSet or IndexedFaceSet
 * keyword, and BlockText collects that block's braced text. A handler then acts on the current
 * state: Coordinate3 replaces the current points, Material sets the current colour, and each set
 * indexes those points. Brace counting lets a Separator restore points and colour when it closes,
 * and DEF/USE replays named Coordinate3 and Material blocks. Unread geometry nodes are counted in
 * Skipped, which ImportInventor reports after Read.
 */
#include "exchange/IoIV.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "entities/GGonList.h"
#include "exchange/IoImport.h"
#include "foundation/Colors.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/Errors.h"
#include "foundation/PolyList.h"
#include "foundation/Polygon.h"
#include "naval/GPList.h"

namespace sarnova {

namespace {

// At a line start, any word found anywhere in this string counts as a keyword. A fragment such as
// "FACESET" therefore also matches, and then falls to the logging branch in Read.
constexpr std::string_view Keywords = "MATERIALCOORDINATE3INDEXEDLINESETINDEXEDFACESET";

// Nodes that carry geometry or place it, which this basic reader does not read: each met is counted
// and named, so that a scene whose shapes or placements were left out does not pass as whole.
constexpr std::string_view UnreadNodes[] = {
    "Transform",    "Translation",      "Rotation",   "RotationXYZ",     "Scale",     "MatrixTransform",
    "Cube",         "Sphere",           "Cone",       "Cylinder",        "FaceSet",   "LineSet",
    "PointSet",     "IndexedTriangleStripSet", "TriangleStripSet", "QuadMesh", "NurbsSurface",
    "IndexedNurbsSurface", "NurbsCurve", "IndexedNurbsCurve", "Text2", "Text3", "AsciiText", "Coordinate4",
    "File"};

// The value of a field in a block's text: what follows Name (letter case ignored) between the
// outermost "[" "]" when it starts with "[", else between the outermost braces; inner ones are kept.
std::string GetField(std::string_view Text, std::string_view Name) {
    // Only the search is done on the upper-case copy. The value itself is taken from the original
    // text.
    const std::string Upper = UpperCase(Text);
    const std::size_t At = Upper.find(UpperCase(Name));
    if (At == std::string::npos) return {};
    const std::string_view After = TrimmedView(Text.substr(At + Name.size()));
    // For example, GetField("point [ 1 2, 3 ]", "POINT") gives "1 2, 3". A missing open sign gives
    // an empty string.
    const char Open = !After.empty() && After.front() == '[' ? '[' : '{';
    const char Close = Open == '[' ? ']' : '}';
    const std::size_t Start = After.find(Open);
    if (Start == std::string_view::npos) return {};
    std::string Value;
    int Depth = 0;
    for (std::size_t I = Start; I < After.size(); ++I) {
        const char C = After[I];
        // Only the outermost open sign is dropped. Nested pairs stay in the value. If the close is
        // never found, the rest of the text is returned.
        if (C == Open && Depth++ == 0) continue;
        if (C == Close && --Depth == 0) break;
        Value += C;
    }
    return Trim(Value);
}

class TInventorReader {
public:
    explicit TInventorReader(const std::string& FileName) {
        // Set before loading, so lines are read with "#" as the comment marker.
        Loader.CommentMarker = "#";
        Loader.LoadFromFile(FileName);
    }

    void Read(TImportedEntities& Entities) {
        std::string Keyword;
        while (FindBlock(Keyword)) {
            const std::string Text = BlockText();
            // Only Coordinate3 and Material blocks with a DEF name are stored for USE. Names given
            // to other nodes lead USE to count the node as skipped.
            if (!BlockName.empty() && (Keyword == "COORDINATE3" || Keyword == "MATERIAL"))
                Shared[BlockName] = {Keyword, Text};
            if (Keyword == "MATERIAL")
                Material(Text);
            else if (Keyword == "COORDINATE3")
                Coordinate3(Text);
            else if (Keyword == "INDEXEDLINESET")
                LineSet(Text);
            else if (Keyword == "INDEXEDFACESET")
                FaceSet(Text);
            else
                Log("   " + Keyword + " " + Text);
        }
        if (Fanned > 0)
            Log(Format(Fanned == 1 ? "IoIV: %d face of more than 4 corners imported as a fan of triangles"
                                   : "IoIV: %d faces of more than 4 corners imported as fans of triangles",
                       {Fanned}));
        // Every line set's runs end up in this one entity. It is made only when at least one run
        // was read.
        if (Polylines) {
            auto E = std::make_unique<TGeoPList>();
            E->Polylines().TakeFrom(*Polylines);
            Entities.push_back(std::move(E));
        }
        if (Facets) {
            auto E = std::make_unique<TGeoPGonlist>();
            E->Facets().TakeFrom(*Facets);
            Entities.push_back(std::move(E));
        }
    }

private:
    static void Log(const std::string& Line) {
        if (GConsole) GConsole->WriteLine(Line);
    }
    [[noreturn]] void Fail(const char* Message) const { throw EError(Format(Message, {BlockLine})); }

    // The next keyword block: the first word of a line that is one of the keywords (or a part of one),
    // or a later word that is one exactly, followed by a blank. On the way, braces are counted so that
    // a Separator's coordinates and material end with it, and DEF / USE share Coordinate3 and Material
    // nodes under a name.
    bool FindBlock(std::string& Keyword) {
        for (;;) {
            bool LineStart = false;
            // A fresh line is read only when the remainder after a block's closing brace has been
            // used up. Such a remainder is never treated as a line start, so only exact keywords
            // match in it.
            if (Pending.empty()) {
                if (Loader.Eof()) return false;
                PendingLine = Loader.LineNumber;
                Pending = Loader.NextLine();
                CountUnreadNode(Pending);
                LineStart = true;
            }
            // Pending is emptied before a block can be returned, so BlockText is free to store a
            // new remainder there.
            const std::string Text = std::move(Pending);
            Pending.clear();
            std::size_t I = 0;
            const auto NextWord = [&] {
                while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
                const std::size_t Start = I;
                while (I < Text.size() && Text[I] != ' ' && Text[I] != '\t' && Text[I] != '{' && Text[I] != '}') ++I;
                return Text.substr(Start, I - Start);
            };
            std::string LastWord;
            while (I < Text.size()) {
                const char C = Text[I];
                if (C == ' ' || C == '\t' || C == ',') {
                    ++I;
                } else if (C == '{') {
                    ++I;
                    ++Depth;
                    // The brace just after the word "Separator" saves the current points and
                    // colour, together with the depth this brace raised.
                    if (LastWord == "Separator") Scopes.push_back({Depth, Points, MaterialColor, HasColor});
                    LastWord.clear();
                    LineStart = false;
                } else if (C == '}') {
                    ++I;
                    // A brace that closes a Separator's depth restores its saved points and
                    // colour. The depth never drops below 0 on stray braces.
                    if (!Scopes.empty() && Scopes.back().Depth == Depth) {
                        Points = std::move(Scopes.back().Points);
                        MaterialColor = Scopes.back().MaterialColor;
                        HasColor = Scopes.back().HasColor;
                        Scopes.pop_back();
                    }
                    if (Depth > 0) --Depth;
                    LastWord.clear();
                    LineStart = false;
                } else {
                    const std::string Word = NextWord();
                    // The name applies only to the word that comes right after it. Any other word
                    // clears it.
                    if (Word == "DEF") {
                        DefName = NextWord();
                        continue;
                    }
                    if (Word == "USE") {
                        Use(NextWord());
                        continue;
                    }
                    const std::string Upper = UpperCase(Word);
                    const bool IsKeyword = LineStart ? Keywords.find(Upper) != std::string_view::npos
                                                     : Upper == "MATERIAL" || Upper == "COORDINATE3" ||
                                                           Upper == "INDEXEDLINESET" || Upper == "INDEXEDFACESET";
                    // The keyword must be followed by a blank. "Coordinate3 {" starts a block, but
                    // "Coordinate3{" does not, since NextWord stops at the brace.
                    if (IsKeyword && I < Text.size() && Text[I] == ' ') {
                        Keyword = Upper;
                        BlockLine = PendingLine;
                        Rest = Text.substr(I + 1);
                        // A block takes the DEF name only if DEF directly preceded its keyword.
                        BlockName = std::move(DefName);
                        DefName.clear();
                        return true;
                    }
                    DefName.clear();
                    LastWord = Word;
                    LineStart = false;
                }
            }
        }
    }

    // A node shared by name: a Coordinate3 or Material read again; any other is counted as not read.
    void Use(const std::string& Name) {
        const auto Found = Shared.find(Name);
        if (Found == Shared.end()) {
            Skipped.Add("shared node (USE)");
            return;
        }
        // A stored block is run again exactly as when first read, so USE of a Coordinate3 replaces
        // the current points.
        if (Found->second.first == "COORDINATE3") Coordinate3(Found->second.second);
        else Material(Found->second.second);
    }

    void CountUnreadNode(std::string_view Line) {
        std::size_t End = 0;
        while (End < Line.size() && (std::isalnum(static_cast<unsigned char>(Line[End])) != 0)) ++End;
        const std::string_view Word = Line.substr(0, End);
        // A node opens its braces after its name.
        if (Word.empty() || TrimmedView(Line.substr(End)).substr(0, 1) != "{") return;
        for (const std::string_view Node : UnreadNodes)
            if (Word == Node) Skipped.Add(std::string(Node));
    }

    // The block's text from the keyword line on: without its outermost braces, lines joined by one
    // blank, up to the closing brace (or the end of the keyword line when it opens none). What follows
    // the closing brace on its line is read next.
    std::string BlockText() {
        std::string Text;
        std::string Line = Trim(Rest);
        // Braces inside the block are consumed here, not in FindBlock. Its Depth is unaffected
        // because they balance.
        int Inner = 0;
        bool Opened = false;
        for (bool First = true;; First = false) {
            if (!First) Text += ' ';
            for (std::size_t I = 0; I < Line.size(); ++I) {
                const char C = Line[I];
                if (C == '{') {
                    Opened = true;
                    if (Inner++ == 0) continue;
                } else if (C == '}' && Inner > 0) {
                    if (--Inner == 0) {
                        // What follows the closing brace is handed back to FindBlock through
                        // Pending.
                        Pending = Line.substr(I + 1);
                        PendingLine = Loader.LineNumber - 1;
                        return Trim(Text);
                    }
                }
                Text += C;
            }
            // A keyword line without a brace makes the block just the rest of that line.
            if (!Opened) return Trim(Text);
            // The end of the file inside an open block throws, with the block's starting line.
            if (Loader.Eof()) Fail("IoIV: Block not closed (Block on Line %d)");
            Line = Loader.NextLine();
        }
    }

    std::vector<double> Numbers(std::string Value) {
        // Commas count as blanks: "1, 2.5,3" gives 1, 2.5 and 3. A token that is not a number
        // throws with the block's line.
        for (char& C : Value)
            if (C == ',') C = ' ';
        std::vector<double> Result;
        std::size_t I = 0;
        while (I < Value.size()) {
            while (I < Value.size() && (Value[I] == ' ' || Value[I] == '\t')) ++I;
            std::size_t End = I;
            while (End < Value.size() && Value[End] != ' ' && Value[End] != '\t') ++End;
            if (End > I) {
                const std::string_view Word = std::string_view(Value).substr(I, End - I);
                double X = 0;
                if (!TryStrToFloat(Word, X))
                    throw EConvertError("Unable to convert string to number (" + std::string(Word) +
                                        Format(") (Block on Line %d)", {BlockLine}));
                Result.push_back(X);
            }
            I = End;
        }
        return Result;
    }

    std::vector<int> Indices(const std::string& Value) {
        std::vector<int> Result;
        for (const double X : Numbers(Value)) {
            // -1 ends a run; any other index must name a point.
            if (X < -1 || X >= static_cast<double>(Points.size()) || X != std::floor(X))
                Fail("IoIV: Point index out of range (Block on Line %d)");
            Result.push_back(static_cast<int>(X));
        }
        return Result;
    }

    // The runs of indices ended by -1 (a last run may end with the list).
    template <class F>
    void ForEachRun(const std::vector<int>& List, F Run) {
        // For example, {0,1,2,-1,-1,2,3,0} gives the runs {0,1,2} and {2,3,0}. Repeated -1s make
        // no empty run.
        std::vector<int> Current;
        for (const int I : List) {
            if (I >= 0) {
                Current.push_back(I);
                continue;
            }
            if (!Current.empty()) Run(Current);
            Current.clear();
        }
        if (!Current.empty()) Run(Current);
    }

    void Material(const std::string& Text) {
        Log("Processing Material: " + Text);
        const std::string Upper = UpperCase(Text);
        const std::size_t At = Upper.find("DIFFUSECOLOR");
        if (At == std::string::npos) return;
        // 12 is the length of "DIFFUSECOLOR". The first three words after it are read as red,
        // green and blue.
        const std::string After = Text.substr(At + 12);
        int RGB[3] = {0, 0, 0};
        for (int K = 0; K < 3; ++K) {
            double X = 0;
            try {
                X = ParseFloat(ExtractWord(After, K + 1));
            } catch (const EConvertError& E) {
                throw EConvertError(std::string(E.what()) + Format(" (Block on Line %d)", {BlockLine}));
            }
            // Components outside 0 .. 1 are held at the ends of the range.
            RGB[K] = std::clamp(TruncSingle(std::clamp(X, 0.0, 1.0) * 255), 0, 255);
        }
        MaterialColor = RGBColor(RGB[0], RGB[1], RGB[2]);
        // The colour applies to every later set until another Material arrives or an enclosing
        // Separator closes.
        HasColor = true;
    }

    void CheckNotEmpty(const std::string& Text) const {
        if (Text.empty()) Fail("IoIV: Block does not contain anything (Block on Line: %d)");
    }

    void Coordinate3(const std::string& Text) {
        CheckNotEmpty(Text);
        Log("Processing Coordinate3: " + Text);
        const std::string Value = GetField(Text, "POINT");
        Log("Processing Points: " + Value);
        const std::vector<double> X = Numbers(Value);
        // Points are replaced, not appended. Leftover numbers that do not fill a point are
        // dropped, so 7 numbers give 2 points.
        Points.clear();
        for (std::size_t I = 0; I + 2 < X.size(); I += 3) Points.push_back({X[I], X[I + 1], X[I + 2]});
    }

    void LineSet(const std::string& Text) {
        CheckNotEmpty(Text);
        Log("Processing IndexLineSet: " + Text);
        const std::string Value = GetField(Text, "COORDINDEX");
        Log("Processing coordIndex: " + Value);
        ForEachRun(Indices(Value), [&](const std::vector<int>& Run) {
            auto P = std::make_unique<TPolyline>();
            for (const int I : Run) P->AddVector(Points[static_cast<std::size_t>(I)]);
            // Without a Material read so far, the polyline keeps its default colours.
            if (HasColor) {
                P->LineColor = MaterialColor;
                P->OwnColors = true;
            }
            if (!Polylines) Polylines = std::make_unique<TPolylineList>();
            Polylines->Add(std::move(P));
        });
    }

    void FaceSet(const std::string& Text) {
        CheckNotEmpty(Text);
        Log("Processing IndexFaceSet: " + Text);
        const std::string Value = GetField(Text, "COORDINDEX");
        Log("Processing coordIndex: " + Value);
        ForEachRun(Indices(Value), [&](const std::vector<int>& Run) {
            // Maps a position in the run to its point. Indices were range-checked by Indices.
            const auto At = [&](int K) { return Points[static_cast<std::size_t>(Run[static_cast<std::size_t>(K)])]; };
            std::unique_ptr<TPolygon> F;
            if (Run.size() == 3)
                F = TriangleFromVectors(At(0), At(1), At(2));
            else if (Run.size() == 4)
                F = QuadFromVectors(At(0), At(1), At(2), At(3));
            else if (Run.size() < 3)
                Fail("IoIV: Polygon defintion not complete (Block on Line %d)");
            if (F) {
                AddFacet(std::move(F));
                return;
            }
            // A face of more corners (writers such as Coin give them) as a fan from its first corner
            // rather than refusing the whole file.
            ++Fanned;
            // For corners a to e this gives (a,b,c), (a,c,d) and (a,d,e): K runs from 1 to 3.
            for (std::size_t K = 1; K + 1 < Run.size(); ++K)
                AddFacet(TriangleFromVectors(At(0), At(static_cast<int>(K)), At(static_cast<int>(K + 1))));
        });
    }

    void AddFacet(std::unique_ptr<TPolygon> F) {
        if (HasColor) {
            F->Color = MaterialColor;
            F->OwnColor = true;
            // The edge takes the same colour as the face.
            F->EdgeColor = MaterialColor;
        }
        if (!Facets) Facets = std::make_unique<TPolygonList>();
        Facets->Add(std::move(F));
    }

public:
    // Public so ImportInventor can report it once Read has finished.
    TSkippedKinds Skipped;

private:

    // The state a Separator restores when it closes, and the brace depth it opened at.
    struct TScope {
        int Depth;
        std::vector<TMVector> Points;
        TColor MaterialColor;
        bool HasColor;
    };

    TFileLoader Loader;
    // The keyword line after the keyword and its blank, which BlockText reads first.
    std::string Rest;
    // The unread rest of a line, and its line number.
    std::string Pending;
    int PendingLine = 0;
    // Brace depth across lines, compared with each scope's saved depth.
    int Depth = 0;
    std::vector<TScope> Scopes;
    std::string DefName, BlockName;
    // A DEF name mapped to the keyword and text of its block.
    std::map<std::string, std::pair<std::string, std::string>> Shared;
    // The line of the current block, used in every error message.
    int BlockLine = 0;
    std::vector<TMVector> Points;
    TColor MaterialColor = 0;
    bool HasColor = false;
    std::unique_ptr<TPolylineList> Polylines;
    std::unique_ptr<TPolygonList> Facets;
    // Faces with more than 4 corners read as fans. Read reports the count.
    int Fanned = 0;
};

}  // namespace

void ImportInventor(const std::string& FileName, TGeometryList& Document) {
    RunImport("Open Inventor", FileName, Document,
              [&](TImportedEntities& Entities) {
                  // The constructor loads the file, so a load failure happens inside RunImport
                  // like any read error.
                  TInventorReader Reader(FileName);
                  Reader.Read(Entities);
                  Reader.Skipped.Report("Open Inventor", FileName);
              });
}

}  // namespace sarnova
