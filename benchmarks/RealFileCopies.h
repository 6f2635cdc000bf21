// Real exchange files made larger for the import benchmarks: a drawing's, an IGES file's or an ASCII
// STL file's entities several times over in one file, each copy as the file gives it, so that the figures at x1, x4 and x16
// are those of the same real content.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace sarnova::bench {

// The file's lines, each with its line end.
inline std::vector<std::string> LinesWithEnds(const std::string& Text) {
    std::vector<std::string> Lines;
    for (std::size_t At = 0; At < Text.size();) {
        const std::size_t End = Text.find('\n', At);
        const std::size_t Next = End == std::string::npos ? Text.size() : End + 1;
        Lines.push_back(Text.substr(At, Next - At));
        At = Next;
    }
    return Lines;
}

inline std::string WithoutEnd(std::string Line) {
    while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r')) Line.pop_back();
    return Line;
}

inline std::string Trimmed(const std::string& S) {
    const std::size_t A = S.find_first_not_of(" \t\r\n"), B = S.find_last_not_of(" \t\r\n");
    return A == std::string::npos ? std::string() : S.substr(A, B - A + 1);
}

// The drawing with the groups of its ENTITIES section Times over; empty without such a section.
inline std::string DxfTimes(const std::string& Text, int Times) {
    const std::vector<std::string> L = LinesWithEnds(Text);
    std::size_t Begin = 0, End = 0;
    for (std::size_t I = 2; I + 1 < L.size(); I += 1)
        if (Trimmed(L[I]) == "ENTITIES" && Trimmed(L[I - 1]) == "2" && Trimmed(L[I - 2]) == "SECTION") {
            Begin = I + 1;
            break;
        }
    for (std::size_t I = Begin; Begin > 0 && I + 1 < L.size(); I += 2)
        if (Trimmed(L[I]) == "0" && Trimmed(L[I + 1]) == "ENDSEC") {
            End = I;
            break;
        }
    if (End == 0) return {};
    std::string Body, Out;
    for (std::size_t I = Begin; I < End; ++I) Body += L[I];
    for (std::size_t I = 0; I < Begin; ++I) Out += L[I];
    for (int K = 0; K < Times; ++K) Out += Body;
    for (std::size_t I = End; I < L.size(); ++I) Out += L[I];
    return Out;
}

// An ASCII STL file with the facets of its solid Times over (between the first "solid" line and the
// last "endsolid" line, so that a reader of one solid a file reads it too); empty for a binary file (a
// NUL byte at its start), which the import does not read, or a file without those lines.
inline std::string StlTimes(const std::string& Text, int Times) {
    if (Text.find('\0') < 1024) return {};
    const std::vector<std::string> L = LinesWithEnds(Text);
    const auto Starts = [](const std::string& Line, const char* Word) {
        std::string T = Trimmed(Line);
        for (char& C : T) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        return T.rfind(Word, 0) == 0;
    };
    std::size_t Begin = L.size(), End = L.size();
    for (std::size_t I = 0; I < L.size() && Begin == L.size(); ++I)
        if (Starts(L[I], "solid")) Begin = I + 1;
    for (std::size_t I = L.size(); I > Begin && End == L.size(); --I)
        if (Starts(L[I - 1], "endsolid")) End = I - 1;
    if (Begin == L.size() || End == L.size()) return {};
    std::string Body, Out;
    for (std::size_t I = Begin; I < End; ++I) Body += L[I];
    for (std::size_t I = 0; I < Begin; ++I) Out += L[I];
    for (int K = 0; K < Times; ++K) Out += Body;
    for (std::size_t I = End; I < L.size(); ++I) Out += L[I];
    return Out;
}

// The parameters of an IGES entity as their texts, a string (nH...) whole; the record's end and what
// follows it left out.
inline std::vector<std::string> IgesTokens(const std::string& Data) {
    std::vector<std::string> Tokens;
    std::string Token;
    for (std::size_t I = 0; I < Data.size(); ++I) {
        const char C = Data[I];
        if (C == ',' || C == ';') {
            Tokens.push_back(Trimmed(Token));
            Token.clear();
            if (C == ';') return Tokens;
            continue;
        }
        if (C == 'H' && !Trimmed(Token).empty() && Trimmed(Token).find_first_not_of("0123456789") == std::string::npos) {
            const std::size_t N = std::stoul(Trimmed(Token));
            Token = Trimmed(Token) + "H" + Data.substr(I + 1, N);
            I += N;
            continue;
        }
        Token += C;
    }
    Tokens.push_back(Trimmed(Token));
    return Tokens;
}

// The places of the pointers among an entity's parameters (0 its type); false for an entity whose
// pointers this copying does not know.
inline bool IgesPointerPlaces(const std::vector<std::string>& P, std::vector<std::size_t>& Places) {
    const auto At = [&](std::size_t I) { return I < P.size() ? std::atoi(P[I].c_str()) : 0; };
    switch (At(0)) {
        case 100: case 104: case 106: case 110: case 112: case 124: case 126: case 128:
            return true;
        case 102:
        case 402:
            for (int I = 0; I < At(1); ++I) Places.push_back(2 + I);
            return true;
        case 108: Places = {5}; return true;
        case 120: Places = {1, 2}; return true;
        case 122: Places = {1}; return true;
        case 140: Places = {5}; return true;
        case 142: Places = {2, 3, 4}; return true;
        case 144:
            Places = {1, 4};
            for (int I = 0; I < At(3); ++I) Places.push_back(5 + I);
            return true;
        // Colours, properties, directions and vertex lists point nowhere.
        case 123: case 314: case 406: case 502: return true;
        case 116: Places = {4}; return true;
        case 190: Places = {1, 2, 3}; return true;
        case 408: Places = {1}; return true;
        case 143:
            Places = {2};
            for (int I = 0; I < At(3); ++I) Places.push_back(4 + I);
            return true;
        case 141: {
            Places = {3};
            std::size_t K = 5;
            for (int I = 0; I < At(4) && K + 2 < P.size(); ++I) {
                Places.push_back(K);
                const int Curves = At(K + 2);
                for (int J = 0; J < Curves; ++J) Places.push_back(K + 3 + J);
                K += 3 + Curves;
            }
            return true;
        }
        case 186:
            Places = {1};
            for (int I = 0; I < At(3); ++I) Places.push_back(4 + 2 * I);
            return true;
        case 308:
            for (int I = 0; I < At(3); ++I) Places.push_back(4 + I);
            return true;
        // An edge: its curve, then a vertex list and index at each end.
        case 504:
            for (int I = 0; I < At(1); ++I)
                for (const std::size_t F : {0, 1, 3}) Places.push_back(2 + 5 * I + F);
            return true;
        // A loop's edge: type, edge list, index, orientation, then its parameter-space curves after
        // their flags.
        case 508: {
            std::size_t K = 2;
            for (int I = 0; I < At(1) && K + 4 < P.size(); ++I) {
                Places.push_back(K + 1);
                const int Curves = At(K + 4);
                for (int J = 0; J < Curves; ++J) Places.push_back(K + 6 + 2 * J);
                K += 5 + 2 * Curves;
            }
            return true;
        }
        case 510:
            Places = {1};
            for (int I = 0; I < At(2); ++I) Places.push_back(4 + I);
            return true;
        case 514:
            for (int I = 0; I < At(1); ++I) Places.push_back(2 + 2 * I);
            return true;
        default: return false;
    }
}

// The IGES file (fixed 80-column records with line ends, ',' and ';' as delimiters) with its
// entities Times over: each copy's directory entries and parameters as the file gives them but for
// the pointers, moved to the copy's own entities, and the sequence numbers. Empty when the file holds
// an entity whose pointers the copying does not know.
inline std::string IgesTimes(const std::string& Text, int Times) {
    std::string Start, Global;
    std::vector<std::string> D;
    std::map<int, std::string> Data;
    for (const std::string& Line : LinesWithEnds(Text)) {
        std::string L = WithoutEnd(Line);
        if (L.size() < 80) L.resize(80, ' ');
        const char Section = L[72];
        if (Section == 'S') Start += L + "\n";
        else if (Section == 'G') Global += L + "\n";
        else if (Section == 'D') D.push_back(L);
        else if (Section == 'P') Data[std::atoi(L.substr(64, 8).c_str())] += L.substr(0, 64);
    }
    if (D.empty() || D.size() % 2) return {};
    const int Entries = static_cast<int>(D.size());
    const auto Field = [](const std::string& L, int F) { return std::atoi(L.substr(8 * F, 8).c_str()); };
    const auto Set = [](std::string& L, int F, long long V) {
        char B[24];
        std::snprintf(B, sizeof B, "%8lld", V);
        L.replace(8 * F, 8, B);
    };
    const auto Moved = [](long long V, long long Offset) { return V == 0 ? 0 : V < 0 ? V - Offset : V + Offset; };
    std::vector<std::vector<std::string>> Tokens;
    std::vector<std::vector<std::size_t>> Places;
    for (int E = 0; E < Entries; E += 2) {
        Tokens.push_back(IgesTokens(Data[E + 1]));
        Places.emplace_back();
        if (!IgesPointerPlaces(Tokens.back(), Places.back())) return {};
    }
    std::string Directory, Parameters;
    int PLine = 0, DLine = 0;
    for (int K = 0; K < Times; ++K) {
        const long long Offset = static_cast<long long>(K) * Entries;
        for (int E = 0; E < Entries; E += 2) {
            std::vector<std::string> P = Tokens[E / 2];
            for (const std::size_t I : Places[E / 2])
                if (I < P.size()) P[I] = std::to_string(Moved(std::atoll(P[I].c_str()), Offset));
            const int DE = static_cast<int>(Offset) + E + 1, First = PLine + 1;
            std::string Record;
            for (std::size_t I = 0; I < P.size(); ++I) {
                const std::string Piece = P[I] + (I + 1 == P.size() ? ";" : ",");
                if (!Record.empty() && Record.size() + Piece.size() > 64) {
                    Record.resize(64, ' ');
                    char B[24];
                    std::snprintf(B, sizeof B, "%8dP%07d\n", DE, ++PLine);
                    Parameters += Record + B;
                    Record.clear();
                }
                Record += Piece;
            }
            for (std::size_t At = 0; At < Record.size() || At == 0; At += 64) {
                std::string Part = Record.substr(At, 64);
                Part.resize(64, ' ');
                char B[24];
                std::snprintf(B, sizeof B, "%8dP%07d\n", DE, ++PLine);
                Parameters += Part + B;
            }
            std::string A = D[E], B = D[E + 1];
            Set(A, 1, First);
            for (const int F : {2, 3, 4})
                if (Field(A, F) < 0) Set(A, F, Moved(Field(A, F), Offset));
            for (const int F : {5, 6, 7})
                if (Field(A, F) > 0) Set(A, F, Moved(Field(A, F), Offset));
            if (Field(B, 2) < 0) Set(B, 2, Moved(Field(B, 2), Offset));
            Set(B, 3, PLine - First + 1);
            for (std::string* L : {&A, &B}) {
                char Seq[16];
                std::snprintf(Seq, sizeof Seq, "D%07d", ++DLine);
                L->replace(72, 8, Seq);
                Directory += *L + "\n";
            }
        }
    }
    const auto Count = [](const std::string& S) { return static_cast<int>(std::count(S.begin(), S.end(), '\n')); };
    char T[96];
    std::snprintf(T, sizeof T, "S%07dG%07dD%07dP%07d%40sT0000001\n", Count(Start), Count(Global), DLine, PLine, "");
    return Start + Global + Directory + Parameters + T;
}

}  // namespace sarnova::bench
