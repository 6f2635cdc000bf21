/*
 * Reads and writes ANSYS command scripts of key points, nodes, lines, arcs and elements.
 * LoadFromFile splits each line at commas and maps the script's point numbers to indices into
 * KeyPoints or Nodes through TNumberIndex. Lines and arcs are stored by key-point index, elements
 * by node index. Wrong field counts are counted in Malformed and unknown point numbers in
 * Unresolved, while a field that is no number throws. Text writes each point renumbered by
 * position (z, then y, then x) just before the first entity that uses it, between a fixed opening
 * and ending. AddLine, AddArc and AddElement fill the same lists from geometry, merging equal
 * points through FKeyIndex and FNodeIndex.
 */
#include "exchange/AnsysFile.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "exchange/ExchangeText.h"
#include "foundation/TextUtils.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"

namespace sarnova {

namespace {

// Coordinates closer than 1e-4 count as equal: 1.00005 and 1.0 compare as 0.
constexpr double Tolerance = 1e-4;

int CompareCoordinate(double A, double B) {
    if (std::fabs(A - B) < Tolerance) return 0;
    return A < B ? -1 : 1;
}

// Numbers 1, 2, ... by position; points at one place keep their order.
std::vector<int> NumbersByPosition(const std::vector<TMVector>& Points) {
    std::vector<int> Order(Points.size());
    std::iota(Order.begin(), Order.end(), 0);
    // The stable sort keeps points that compare equal in their list order.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int A, int B) { return CompareAnsysPositions(Points[A], Points[B]) < 0; });
    std::vector<int> Numbers(Points.size());
    // Order[I] is the index of the I-th point by position, so it gets number I + 1: points at z 5,
    // 0 and 3 get numbers 3, 1 and 2.
    for (std::size_t I = 0; I < Order.size(); ++I) Numbers[static_cast<std::size_t>(Order[I])] = static_cast<int>(I) + 1;
    return Numbers;
}

// Point numbers to indices into a point list: a plain table for numbers near the count of points
// (scripts number their points 1, 2, ...), a hash map for the others.
class TNumberIndex {
public:
    // False, keeping the first, when Number has an index already.
    bool Add(int Number, int Index) {
        // A duplicate number leaves the first index in place, so the caller drops the later point.
        if (Find(Number) >= 0) return false;
        ++FCount;
        // Numbers below 2 * count + 1024 go into the table: a first point numbered 500 does (500 <
        // 1026), and one numbered 100000 goes into the map. The table at least doubles when it
        // grows, with -1 marking empty slots.
        if (Number >= 0 && static_cast<std::size_t>(Number) < 2 * FCount + 1024) {
            if (static_cast<std::size_t>(Number) >= FTable.size())
                FTable.resize(std::max<std::size_t>(static_cast<std::size_t>(Number) + 1, 2 * FTable.size()), -1);
            FTable[static_cast<std::size_t>(Number)] = Index;
        } else {
            FOthers.emplace(Number, Index);
        }
        return true;
    }
    // -1 for a number without an index.
    int Find(int Number) const {
        // A miss in the table still falls through to the map, because a number too large when
        // added stays there even after the table has grown past it.
        if (Number >= 0 && static_cast<std::size_t>(Number) < FTable.size() && FTable[static_cast<std::size_t>(Number)] >= 0)
            return FTable[static_cast<std::size_t>(Number)];
        if (FOthers.empty()) return -1;
        const auto It = FOthers.find(Number);
        return It == FOthers.end() ? -1 : It->second;
    }

private:
    std::vector<int> FTable;
    std::unordered_map<int, int> FOthers;
    // Counts the numbers in both stores; it sets the table's reach.
    std::size_t FCount = 0;
};

}  // namespace

int CompareAnsysPositions(const TMVector& A, const TMVector& B) {
    // Z decides first, then y, then x, each within Tolerance.
    if (const int C = CompareCoordinate(A.Z, B.Z)) return C;
    if (const int C = CompareCoordinate(A.Y, B.Y)) return C;
    return CompareCoordinate(A.X, B.X);
}

void TAnsysFile::Clear() {
    Malformed = Unresolved = 0;
    Finished = false;
    KeyPoints.clear();
    Nodes.clear();
    Entities.clear();
    FKeyIndex.clear();
    FNodeIndex.clear();
}

void TAnsysFile::LoadFromFile(const std::string& FileName) {
    Clear();
    // Read as it streams in: a script of elements holds little but its lines.
    TFileLines Lines(FileName);
    TNumberIndex KeyByNumber, NodeByNumber;
    std::vector<std::string_view> Fields;
    for (std::string_view Line; Lines.Next(Line);) {
        // The zero-based line index; error messages give it as N + 1.
        const std::size_t N = Lines.Count() - 1;
        Fields.clear();
        // "K, 1, 0.5,0,0" splits into five trimmed fields; a line without a comma gives one field,
        // so Fields[0] always exists.
        for (std::size_t Start = 0;;) {
            const std::size_t Comma = Line.find(',', Start);
            Fields.push_back(TrimmedView(Line.substr(Start, Comma == Line.npos ? Line.npos : Comma - Start)));
            if (Comma == Line.npos) break;
            Start = Comma + 1;
        }
        const std::string Command = UpperCase(std::string(Fields[0]));
        // Commands may be cut to their first four letters.
        if (Command.starts_with("FINI") || Command.starts_with("SAVE") || Command.starts_with("/EXIT") ||
            Command.starts_with("/EOF"))
            Finished = true;
        // Only these commands count as malformed when their fields are wrong; any other command is
        // ignored.
        const bool Geometry = Command == "K" || Command == "N" || Command == "L" || Command == "LARC" || Command == "E";
        if (Fields.size() < 2) {
            Malformed += Geometry;
            continue;
        }
        const auto Fail = [&](std::string_view Field, const char* What) {
            throw EConvertError(FileName + "(" + std::to_string(N + 1) + "): '" + std::string(Field) + "' is not a valid " +
                                What);
        };
        const auto Int = [&](std::size_t I) {
            int V = 0;
            if (!TryPlainInt(Fields[I], V) && !TryStrToInt(Fields[I], V)) Fail(Fields[I], "integer value");
            return V;
        };
        const auto Real = [&](std::size_t I) {
            double V = 0;
            if (!TryStrToFloat(Fields[I], V)) Fail(Fields[I], "floating point value");
            return V;
        };
        // A point needs exactly five fields. Number and coordinates are parsed before the
        // duplicate check, so a bad value throws even on a point that is then dropped.
        if ((Command == "K" || Command == "N") && Fields.size() == 5) {
            const bool Key = Command == "K";
            std::vector<TMVector>& Points = Key ? KeyPoints : Nodes;
            const int Number = Int(1);
            const TMVector P{Real(2), Real(3), Real(4)};
            if ((Key ? KeyByNumber : NodeByNumber).Add(Number, static_cast<int>(Points.size())))
                Points.push_back(P);
        } else if (Command == "L" && Fields.size() == 3) {
            // A line or arc that names an unknown key point is dropped and counted once in
            // Unresolved.
            const int A = KeyByNumber.Find(Int(1)), B = KeyByNumber.Find(Int(2));
            if (A >= 0 && B >= 0) Entities.push_back({TAnsysKind::akLine, {A, B}});
            else ++Unresolved;
        } else if (Command == "LARC" && Fields.size() == 5) {
            const int A = KeyByNumber.Find(Int(1)), B = KeyByNumber.Find(Int(2)), C = KeyByNumber.Find(Int(3));
            // The radius is parsed even when a point is unresolved, so a bad radius still throws.
            const double R = Real(4);
            if (A >= 0 && B >= 0 && C >= 0) Entities.push_back({TAnsysKind::akArc, {A, B, C}, R});
            else ++Unresolved;
        } else if (Command == "E" && Fields.size() >= 4) {
            TAnsysEntity E{TAnsysKind::akElement, {}};
            E.Points.reserve(Fields.size() - 1);
            bool Complete = true;
            for (std::size_t I = 1; I < Fields.size(); ++I) {
                // Every field after the command is a node number; one unknown node drops the whole
                // element.
                const int P = NodeByNumber.Find(Int(I));
                Complete = Complete && P >= 0;
                E.Points.push_back(P);
            }
            if (Complete) Entities.push_back(std::move(E));
            else ++Unresolved;
        } else if (Geometry) {
            ++Malformed;
        }
    }
}

std::string TAnsysFile::Text() const {
    TTextWriter Out;
    for (const char* L : {"/BATCH", "/NOPR", "/COM, Tavik/Sarnova Ansys Interface - Version 1.0", "/PREP7", ""})
        Out.WriteLine(L);
    // Numbers come from all points, so a point that no entity uses still takes up a number.
    const std::vector<int> KeyNumbers = NumbersByPosition(KeyPoints), NodeNumbers = NumbersByPosition(Nodes);
    // Flags so that each point is written once, before the first entity that refers to it.
    std::vector<char> KeyWritten(KeyPoints.size()), NodeWritten(Nodes.size());
    const auto WritePoint = [&](bool Key, int I) {
        std::vector<char>& Written = Key ? KeyWritten : NodeWritten;
        if (Written[static_cast<std::size_t>(I)]) return;
        Written[static_cast<std::size_t>(I)] = 1;
        const TMVector& P = (Key ? KeyPoints : Nodes)[static_cast<std::size_t>(I)];
        Out.WriteLine(FormatWithPoint(Key ? "K,%d,%g,%g,%g" : "N,%d,%g,%g,%g",
                                      {(Key ? KeyNumbers : NodeNumbers)[static_cast<std::size_t>(I)], P.X, P.Y, P.Z}));
    };
    const auto Number = [&](int I) { return KeyNumbers[static_cast<std::size_t>(I)]; };
    for (const TAnsysEntity& E : Entities) {
        // Lines and arcs refer to key points, elements to nodes.
        const bool Key = E.Kind != TAnsysKind::akElement;
        for (int P : E.Points) WritePoint(Key, P);
        switch (E.Kind) {
        case TAnsysKind::akLine:
            Out.WriteLine(FormatWithPoint("L,%d,%d", {Number(E.Points[0]), Number(E.Points[1])}));
            // A blank line follows each line and arc; element lines follow one another directly.
            Out.WriteLine("");
            break;
        case TAnsysKind::akArc:
            Out.WriteLine(FormatWithPoint("LARC,%d,%d,%d,%.2f",
                                          {Number(E.Points[0]), Number(E.Points[1]), Number(E.Points[2]), E.Radius}));
            Out.WriteLine("");
            break;
        case TAnsysKind::akElement: {
            std::string Line = "E";
            for (int P : E.Points) Line += ", " + std::to_string(NodeNumbers[static_cast<std::size_t>(P)]);
            Out.WriteLine(Line);
            break;
        }
        }
    }
    // The ending holds the FINI, SAVE and /EXIT commands that LoadFromFile takes as marking a
    // finished script.
    for (const char* L : {"", "FINI", "SAVE", "/GOPR", "/EXIT,MODEL,SARNOVA"}) Out.WriteLine(L);
    return Out.Text();
}

void TAnsysFile::SaveToFile(const std::string& FileName) const {
    ReplaceFileText(FileName, Text(), "Cannot write file \"" + FileName + "\"");
}

int TAnsysFile::FindOrAdd(std::vector<TMVector>& Points, std::map<TMVector, int, TPositionLess>& Index,
                          const TMVector& P) {
    // Emplace inserts only when no equal point is indexed yet; a new point gets the list size
    // before the push as its index.
    const auto [It, Added] = Index.emplace(P, static_cast<int>(Points.size()));
    if (Added) Points.push_back(P);
    return It->second;
}

void TAnsysFile::AddLine(const TMVector& Start, const TMVector& Finish) {
    // Both ends go through FindOrAdd, so lines that meet share one key point.
    Entities.push_back({TAnsysKind::akLine, {FindOrAdd(KeyPoints, FKeyIndex, Start), FindOrAdd(KeyPoints, FKeyIndex, Finish)}});
}

void TAnsysFile::AddArc(const TMVector& Start, const TMVector& Finish, const TMVector& Centre, double Radius) {
    Entities.push_back({TAnsysKind::akArc,
                        {FindOrAdd(KeyPoints, FKeyIndex, Start), FindOrAdd(KeyPoints, FKeyIndex, Finish),
                         FindOrAdd(KeyPoints, FKeyIndex, Centre)},
                        Radius});
}

void TAnsysFile::AddQuadElement(const TMVector& A, const TMVector& B, const TMVector& C, const TMVector& D) {
    const TMVector Corners[] = {A, B, C, D};
    AddElement(Corners, 4);
}

void TAnsysFile::AddElement(const TMVector* Corners, int Count) {
    TAnsysEntity E{TAnsysKind::akElement, {}};
    // Each corner is merged with an equal node already present, keeping the corners' order.
    for (int I = 0; I < Count; ++I) E.Points.push_back(FindOrAdd(Nodes, FNodeIndex, Corners[I]));
    Entities.push_back(std::move(E));
}

}  // namespace sarnova
