#include "exchange/IGESFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <ctime>

#include "exchange/ExchangeText.h"
#include "exchange/IGESEntities.h"
#include "foundation/TextUtils.h"
#include "foundation/Console.h"
#include "foundation/NumberText.h"
#include "foundation/Errors.h"
#include "foundation/TextFile.h"
#include "platform/FileStamp.h"

namespace sarnova {

namespace {

constexpr std::array<const char*, 11> UnitNames = {"IN", "MM", "", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
constexpr std::array<double, 11> UnitMetres = {0.0254, 0.001, 1.0,    0.3048, 1609.344,   1.0,
                                               1000.0, 2.54e-5, 1e-6, 0.01,   2.54e-8};

std::string_view TrimView(std::string_view S) {
    std::size_t B = 0, E = S.size();
    while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
    while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
    return S.substr(B, E - B);
}

std::string Right(std::string_view Text, std::size_t Width) {
    std::string R;
    if (Text.size() < Width) R.assign(Width - Text.size(), ' ');
    R += Text;
    return R;
}

std::string Int8(int Value) { return Right(std::to_string(Value), 8); }
std::string Int8OrBlank(int Value) { return Value != 0 ? Int8(Value) : std::string(8, ' '); }
std::string Int7(int Value) { return Right(std::to_string(Value), 7); }

std::string PadTo(std::string_view Text, std::size_t Width) {
    std::string R(Text.substr(0, Width));
    R.resize(Width, ' ');
    return R;
}

// Double-precision exponents: the first "D" becomes "E".
std::string WithExponentE(std::string_view Text) {
    std::string S(Text);
    const std::size_t D = S.find_first_of("Dd");
    if (D != std::string::npos) S[D] = 'E';
    return S;
}

// The eight characters at P as the number their digits make, when all eight are digits. The caller
// makes sure that eight characters can be read there.
bool EightDigits(const char* P, std::uint64_t& Value) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        std::uint64_t V;
        std::memcpy(&V, P, sizeof V);
        // Every byte 0x30 .. 0x39: its high half 3, and adding 6 leaves the high half as it was.
        if (((V & 0xF0F0F0F0F0F0F0F0) | (((V + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) != 0x3333333333333333)
            return false;
        V -= 0x3030303030303030;
        // Pairs, then fours, then the eight: the first character is the most significant.
        V = V * 10 + (V >> 8);
        V = ((V & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((V >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
        Value = V & 0xFFFFFFFF;
        return true;
    }
}

// A number at Start in the form writers give nearly all of them: an optional "-", digits with or
// without a point, and an optional exponent after "E" or "D" (double precision). When its digits
// make an integer a double holds exactly and its power of ten is one a double holds exactly, one
// multiplication or division rounds once and gives the correctly rounded value, the one the
// library's conversion gives; Start is then moved past it. False for anything else, which that
// conversion reads. The text ends in a character that is none of those of a number (a 0 put after
// it), so the scan needs no bound; eight characters can be read from any character of the number.
bool ScanQuickNumber(const char*& Start, double& Value) {
    static constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto IsDigit = [](char C) { return static_cast<unsigned char>(C - '0') <= 9; };
    const char* P = Start;
    const bool Negative = *P == '-';
    P += Negative;
    // Digits past 19 may wrap round; their count refuses them below.
    std::uint64_t Digits = 0;
    const auto TakeDigits = [&] {
        for (std::uint64_t Eight; EightDigits(P, Eight); P += 8) Digits = 100000000 * Digits + Eight;
        for (; IsDigit(*P); ++P) Digits = 10 * Digits + static_cast<unsigned>(*P - '0');
    };
    const char* const Whole = P;
    TakeDigits();
    std::ptrdiff_t Count = P - Whole, Fraction = 0;
    if (*P == '.') {
        const char* const Point = ++P;
        TakeDigits();
        Fraction = P - Point;
        Count += Fraction;
    }
    // An integer past 2^53 may not be held exactly.
    if (Count == 0 || Count > 19 || Digits > (std::uint64_t{1} << 53)) return false;
    int Exponent = 0;
    if (const char E = static_cast<char>(*P | 0x20); E == 'e' || E == 'd') {
        ++P;
        const bool Down = *P == '-';
        P += *P == '-' || *P == '+';
        const char* First = P;
        for (; IsDigit(*P) && P - First < 4; ++P) Exponent = 10 * Exponent + (*P - '0');
        if (P == First) return false;
        if (Down) Exponent = -Exponent;
    }
    const int Power = Exponent - static_cast<int>(Fraction);
    if (Power < -22 || Power > 22) return false;
    const double Magnitude = Power >= 0 ? static_cast<double>(Digits) * ExactPowersOfTen[Power]
                                        : static_cast<double>(Digits) / ExactPowersOfTen[-Power];
    Value = Negative ? -Magnitude : Magnitude;
    Start = P;
    return true;
}

bool ValidDate(const TIGESDateTime& D) {
    static constexpr int Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (D.Month < 1 || D.Month > 12 || D.Day < 1) return false;
    const bool Leap = (D.Year % 4 == 0 && D.Year % 100 != 0) || D.Year % 400 == 0;
    const int Max = D.Month == 2 && !Leap ? 28 : Days[D.Month - 1];
    return D.Day <= Max && D.Hour >= 0 && D.Hour < 24 && D.Minute >= 0 && D.Minute < 60 && D.Second >= 0 &&
           D.Second < 60;
}

bool Digits(std::string_view S, int& Value) {
    if (S.empty()) return false;
    Value = 0;
    for (char C : S) {
        if (C < '0' || C > '9') return false;
        Value = Value * 10 + (C - '0');
    }
    return true;
}

[[noreturn]] void GlobalFail(const std::string& What) {
    throw EError("IGES Format Error (Global Section): " + What);
}

}  // namespace

std::string IGESUnitName(TIGESUnits Units) { return Units < UnitNames.size() ? UnitNames[Units] : ""; }

double IGESUnitMetres(TIGESUnits Units) { return Units < UnitMetres.size() ? UnitMetres[Units] : 1.0; }

std::string IGESVersionName(int Flag) {
    static constexpr const char* Names[] = {"IGES Version 1.0 [NBS80]",
                                            "IGES Version 1.0 ANSI Y14.26M - 1981 [ANSI81]",
                                            "IGES Version 2.0 [NBS83]",
                                            "IGES Version 3.0 [NBS86]",
                                            "IGES Version 3.0 ASME/ANSI Y14.26M - 1987 [ASME87]",
                                            "IGES Version 4.0 [NBS88]",
                                            "IGES Version 4.0 ASME Y14.26M - 1989 [ASME89]",
                                            "IGES Version 5.0 [NIST90]",
                                            "IGES Version 5.1 [NIST91?]"};
    if (Flag >= 1 && Flag <= 9) return Names[Flag - 1];
    return "Unknown IGES version flag (" + std::to_string(Flag) + ")";
}

TIGESDateTime TIGESDateTime::Now() {
    const std::time_t T = std::time(nullptr);
    std::tm L{};
    localtime_r(&T, &L);
    return {L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min, L.tm_sec};
}

double IGESReal(std::string_view Text) {
    const std::string S = WithExponentE(Text);
    double V = 0;
    return TryStrToFloat(S, V) ? V : 0.0;
}

std::string MakeHollerith(std::string_view Text) {
    if (Text.empty()) return {};
    return std::to_string(Text.size()) + "H" + std::string(Text);
}

std::string HollerithValue(std::string_view Token) {
    const std::size_t H = Token.find('H');
    if (H == std::string_view::npos) return {};
    int Count = 0;
    if (!Digits(TrimView(Token.substr(0, H)), Count)) return {};
    return std::string(Token.substr(H + 1, static_cast<std::size_t>(std::min(Count, 255))));
}

std::string ReadHollerith(std::string_view Text) {
    const auto Fail = [&] { throw EError("IGES Format Error: Badly formatted Hollerith String (" + std::string(Text) + ")"); };
    const std::size_t H = Text.find('H');
    // More than four count digits is not a count.
    if (H == std::string_view::npos || H + 1 > 5) Fail();
    int Count = 0;
    if (!Digits(TrimView(Text.substr(0, H)), Count)) Fail();
    if (H + 1 + static_cast<std::size_t>(Count) > Text.size()) Fail();
    return std::string(Text.substr(0, H + 1 + static_cast<std::size_t>(Count)));
}

std::string FormatIGESDate(const TIGESDateTime& D) {
    const auto Two = [](int V) {
        const std::string S = std::to_string(V < 0 ? 0 : V % 100);
        return S.size() < 2 ? "0" + S : S;
    };
    return "13H" + Two(D.Year) + Two(D.Month) + Two(D.Day) + "." + Two(D.Hour) + Two(D.Minute) + Two(D.Second);
}

TIGESDateTime ParseIGESDate(std::string_view Text) {
    const std::size_t Dot = Text.find('.');
    if (Dot == std::string_view::npos || Dot < 7 || Dot + 7 > Text.size()) return {};
    TIGESDateTime D;
    const std::string_view YearText = Text.substr(3, Dot - 7);
    if ((YearText.size() != 2 && YearText.size() != 4) || !Digits(YearText, D.Year)) return {};
    if (!Digits(Text.substr(Dot - 4, 2), D.Month) || !Digits(Text.substr(Dot - 2, 2), D.Day) ||
        !Digits(Text.substr(Dot + 1, 2), D.Hour) || !Digits(Text.substr(Dot + 3, 2), D.Minute) ||
        !Digits(Text.substr(Dot + 5, 2), D.Second))
        return {};
    if (YearText.size() == 2) D.Year += D.Year < 80 ? 2000 : 1900;
    return ValidDate(D) ? D : TIGESDateTime{};
}

// ---- Terminate section ----

std::string TIGESTerminateSection::Record() const {
    return "S" + Int7(StartCount) + "G" + Int7(GlobalCount) + "D" + Int7(DirectoryCount) + "P" + Int7(ParameterCount) +
           std::string(40, ' ') + "T      1";
}

void TIGESTerminateSection::Read(std::string_view Record) {
    static constexpr const char* Names[] = {"Start", "Global", "Directory", "Parameter"};
    static constexpr char Letters[] = {'S', 'G', 'D', 'P'};
    int* Fields[] = {&StartCount, &GlobalCount, &DirectoryCount, &ParameterCount};
    for (int I = 0; I < 4; ++I) {
        const std::string_view Field = Record.substr(std::min<std::size_t>(Record.size(), 8 * I), 8);
        const std::string Head = std::string("IGES Format Error (Terminate Section): \"") + Names[I] + "\" Parameter ";
        if (Field.empty() || Field[0] != Letters[I]) throw EError(Head + "not found(" + std::string(Record) + ")");
        int Value = 0;
        if (!Digits(TrimView(Field.substr(1)), Value))
            throw EError(Head + "cannot be converted to an integer (" + std::string(Field) + ")");
        *Fields[I] = Value;
    }
}

// ---- Global section ----

void TIGESGlobalSection::SetDefaults() {
    ParameterDelimiter = ',';
    RecordDelimiter = ';';
    SendingProductID.clear();
    FileName.clear();
    NativeSystemID.clear();
    PreprocessorVersion = "Tavik IGES Translator 2.0";
    IntegerBits = 64;
    SingleMaxPower = 38;
    SingleDigits = 8;
    DoubleMaxPower = 308;
    DoubleDigits = 16;
    ReceivingProductID.clear();
    ModelScale = 1.0;
    Units = iuMetres;
    UnitsName = "M";
    LineWeightGradations = 3;
    MaxLineWeight = 0.003;
    DateTime = TIGESDateTime::Now();
    MinResolution = 0.001;
    MaxCoordinate = 0.0;
    Author.clear();
    Organisation.clear();
    IGESVersion = 9;
    DraftingStandard = 0;
}

void TIGESGlobalSection::SaveToLines() {
    Lines.clear();
    const std::string D(1, ParameterDelimiter);
    const auto Hollerith = [&](const std::string& Token) {
        std::string Rest = Token + D;
        if (Lines.empty()) Lines.emplace_back();
        const std::size_t H = Token.find('H');
        if (H != std::string::npos && Lines.back().size() + H + 1 > 72) Lines.emplace_back();
        while (Lines.back().size() + Rest.size() > 72) {
            const std::size_t Fit = 72 - Lines.back().size();
            Lines.back() += Rest.substr(0, Fit);
            Rest.erase(0, Fit);
            Lines.emplace_back();
        }
        Lines.back() += Rest;
    };
    const auto Plain = [&](const std::string& Text) {
        const std::string T = Text + D;
        if (Lines.empty() || Lines.back().size() + T.size() > 72) Lines.push_back(T);
        else Lines.back() += T;
    };
    const auto Real = [&](double V) { Plain(FloatToStrWithPoint(V)); };
    Hollerith(MakeHollerith(std::string(1, ParameterDelimiter)));
    Hollerith(MakeHollerith(std::string(1, RecordDelimiter)));
    for (const std::string* S : {&SendingProductID, &FileName, &NativeSystemID, &PreprocessorVersion})
        Hollerith(MakeHollerith(*S));
    for (int V : {IntegerBits, SingleMaxPower, SingleDigits, DoubleMaxPower, DoubleDigits}) Plain(std::to_string(V));
    Hollerith(MakeHollerith(ReceivingProductID));
    Plain(FloatToStrF(ModelScale, ffFixed, 2, 3));
    Plain(std::to_string(static_cast<int>(Units) + 1));
    Hollerith(MakeHollerith(UnitsName));
    Plain(std::to_string(LineWeightGradations));
    Real(MaxLineWeight);
    Hollerith(FormatIGESDate(DateTime));
    Real(MinResolution);
    Real(MaxCoordinate);
    Hollerith(MakeHollerith(Author));
    Hollerith(MakeHollerith(Organisation));
    Plain(std::to_string(IGESVersion));
    Plain(std::to_string(DraftingStandard));
    Lines.back().back() = RecordDelimiter;
}

void TIGESGlobalSection::LoadFromLines(const std::vector<std::string>& Records) {
    SetDefaults();
    // A record that ends at a parameter delimiter is cut there: the blanks filling it to 72 columns
    // are no part of the next parameter. The delimiter is the file's own (1H and the character first).
    const char Cut = !Records.empty() && Records[0].size() >= 3 && Records[0][0] == '1' && Records[0][1] == 'H'
                         ? Records[0][2]
                         : ',';
    std::string Text;
    for (const std::string& R : Records) {
        std::string_view L = std::string_view(R).substr(0, 72);
        std::size_t E = L.size();
        while (E > 0 && L[E - 1] == ' ') --E;
        if (E > 0 && L[E - 1] == Cut) L = L.substr(0, E);
        Text += L;
    }
    std::string_view T = Text;

    // 1H followed by the character, and the delimiter after it.
    const auto OneCharHollerith = [&](char& Target) {
        if (T.size() < 4 || T[1] != 'H') return false;
        Target = T[2];
        T.remove_prefix(4);
        return true;
    };
    if (!T.empty() && T[0] == ',') {
        ParameterDelimiter = ',';
        T.remove_prefix(1);
    } else if (T.empty() || T[0] != '1' || !OneCharHollerith(ParameterDelimiter)) {
        GlobalFail("IGES File Parameter Separator is made up of more than one character");
    }
    const char PD = ParameterDelimiter;
    if (!T.empty() && T[0] == PD) {
        RecordDelimiter = ';';
        T.remove_prefix(1);
    } else if (T.empty() || T[0] != '1' || !OneCharHollerith(RecordDelimiter)) {
        GlobalFail("IGES File Record Separator is made up of more than one character");
    }
    // A parameter separator that numbers are written with splits them, and a blank or control
    // character as either separator is trimmed from the end of a record with the last digit of its
    // number taken for it: the numbers could not be told apart, so the file is refused, saying which
    // separator it is. The record separator only ends an entity's last record, where it is the last
    // character: any other character is read there as it is written.
    const auto CheckSeparator = [](char C, const char* Which, std::string_view Numeric) {
        const auto B = static_cast<unsigned char>(C);
        const bool Control = B < ' ' || B == 0x7F;
        if (B > ' ' && !Control && Numeric.find(C) == std::string_view::npos) return;
        static const char Hex[] = "0123456789ABCDEF";
        const std::string Name = B == ' ' ? std::string("a blank")
                                 : Control ? std::string("control character '\\x") + Hex[B >> 4] + Hex[B & 15] + "'"
                                           : "'" + PrintableText(std::string_view(&C, 1)) + "'";
        GlobalFail(std::string("IGES File ") + Which + " Separator is " + Name + ": numbers cannot be told apart by it (IGES allows no blank" +
                   (Numeric.empty() ? " or control character there)" : ", digit, sign, point, D or E)"));
    };
    CheckSeparator(ParameterDelimiter, "Parameter", "0123456789+-.DdEe");
    // A text parameter is its length, "H" and the characters: with "H" as separator every text
    // would read as two numbers.
    if (ParameterDelimiter == 'H')
        GlobalFail("IGES File Parameter Separator is 'H': a text parameter (nH...) cannot be told from numbers by it "
                   "(IGES allows no H there)");
    CheckSeparator(RecordDelimiter, "Record", "");

    // Blanks between a parameter and its separator are no part of either: a record may end after a
    // text parameter, its blanks filling it to column 72, and the next record open with the separator.
    const auto Blanks = [&] {
        std::size_t B = 0;
        while (B < T.size() && T[B] == ' ') ++B;
        return B;
    };
    const auto Empty = [&] {
        const std::size_t B = Blanks();
        if (B < T.size() && T[B] == PD) {
            T.remove_prefix(B + 1);
            return true;
        }
        return false;
    };
    // Each reader returns false when the parameter cannot be read.
    const auto HollerithToken = [&](std::string& Token) {
        T.remove_prefix(Blanks());
        try {
            Token = ReadHollerith(T);
        } catch (const EError&) {
            return false;
        }
        T.remove_prefix(Token.size());
        if (const std::size_t B = Blanks(); B < T.size() && T[B] == PD) T.remove_prefix(B + 1);
        return true;
    };
    const auto Str = [&](std::string& Value) {
        if (Empty()) {
            Value.clear();
            return true;
        }
        std::string Token;
        if (!HollerithToken(Token)) return false;
        Value = HollerithValue(Token);
        return true;
    };
    const auto Field = [&](std::string_view& F) {
        const std::size_t P = T.find(PD);
        if (P == std::string_view::npos) return false;
        F = TrimView(T.substr(0, P));
        T.remove_prefix(P + 1);
        return true;
    };
    const auto Int = [&](int& Value) {
        if (Empty()) {
            Value = 0;
            return true;
        }
        std::string_view F;
        return Field(F) && TryStrToInt(F, Value);
    };
    const auto Real = [&](double& Value, double EmptyValue) {
        if (Empty()) {
            Value = EmptyValue;
            return true;
        }
        std::string_view F;
        return Field(F) && TryStrToFloat(WithExponentE(F), Value);
    };
    const auto Check = [](bool Ok, const char* What) {
        if (!Ok) GlobalFail(std::string(What) + " is badly formatted");
    };

    Check(Str(SendingProductID), "Product ID of Sending System");
    Check(Str(FileName), "Filename");
    Check(Str(NativeSystemID), "SystemID");
    Check(Str(PreprocessorVersion), "Preprocessor Version");
    Check(Int(IntegerBits), "Number of Binary digits for integer representation");
    Check(Int(SingleMaxPower), "Max power of 10 for single precision");
    Check(Int(SingleDigits), "Number of significant digits in single precision");
    Check(Int(DoubleMaxPower), "Max power of 10 for double precision");
    Check(Int(DoubleDigits), "Number of significant digits in double precision");
    Check(Str(ReceivingProductID), "Product identification for the receiving system");
    Check(Real(ModelScale, 1.0), "Model Space Scale");
    int Flag = 6;
    if (Empty()) Flag = 6;
    else {
        std::string_view F;
        Check(Field(F) && TryStrToInt(F, Flag), "Units Flag");
    }
    Units = Flag >= 1 && Flag <= 11 ? static_cast<TIGESUnits>(Flag - 1) : iuUserDefined;
    UnitsFlag = Flag;
    // A user-defined unit without a name has none: "M" stands in only for the other flags.
    if (Empty()) UnitsName = Units == iuUserDefined ? "" : "M";
    else Check(Str(UnitsName), "Units String");
    Check(Int(LineWeightGradations), "Max Number of Line Weight Graduations");
    Check(Real(MaxLineWeight, 0.0), "Maximum Line Weight");
    if (!Empty()) {
        std::string Token;
        const TIGESDateTime D = HollerithToken(Token) ? ParseIGESDate(Token) : TIGESDateTime{};
        if (D == TIGESDateTime{}) {
            if (GConsole)
                GConsole->WriteLine("IGES Format Error (Global Section): Date and Time String is badly formatted");
        } else {
            DateTime = D;
        }
    }
    Check(Real(MinResolution, 0.0), "Minimum User Resolution");
    Check(Real(MaxCoordinate, 0.0), "Approximate maximum coordinate value");
    Check(Str(Author), "Author");
    Check(Str(Organisation), "Organisation");
    Check(Int(IGESVersion), "IGES Version");
    // The last parameter may end at the record delimiter.
    std::size_t End = T.find(PD);
    if (End == std::string_view::npos) End = T.find(RecordDelimiter);
    const std::string_view F = TrimView(T.substr(0, End));
    int Standard = 0;
    if (!F.empty() && !TryStrToInt(F, Standard)) GlobalFail("Drafting Standard is badly formatted");
    DraftingStandard = Standard >= 1 && Standard <= 7 ? Standard : 0;
}

// ---- Directory entries and parameters ----

std::string TIGESEntityStatus::Text() const {
    if (Subordinate == 0 && EntityUse == 0 && Hierarchy == 0) return std::string(8, ' ');
    return std::string(Blank ? "01" : "00") + "0" + std::to_string(Subordinate) + "0" + std::to_string(EntityUse) + "0" +
           std::to_string(Hierarchy);
}

void TIGESEntityStatus::Read(std::string_view Field) {
    const std::string_view F = TrimView(Field);
    if (F.size() != 8) {
        Subordinate = EntityUse = Hierarchy = 0;
        return;
    }
    Blank = F[1] == '1';
    Subordinate = static_cast<std::uint8_t>(F[3] >= '1' && F[3] <= '3' ? F[3] - '0' : 0);
    EntityUse = static_cast<std::uint8_t>(F[5] >= '1' && F[5] <= '5' ? F[5] - '0' : 0);
    Hierarchy = static_cast<std::uint8_t>(F[7] >= '1' && F[7] <= '2' ? F[7] - '0' : 0);
}

namespace {

std::string_view DirectoryFieldText(std::string_view Text, int N) {
    const std::size_t From = static_cast<std::size_t>(8 * N - 8);
    return From < Text.size() ? Text.substr(From, 8) : std::string_view();
}

}  // namespace

int TIGESEntity::DirectoryInteger(std::string_view Text, int N) {
    const std::string_view F = TrimView(DirectoryFieldText(Text, N));
    int Value = 0;
    // Digits after an optional "-", as writers fill the fields, are read here; anything else by the
    // full conversion.
    const bool Negative = !F.empty() && F.front() == '-';
    const std::string_view Digits = F.substr(Negative);
    if (!Digits.empty() && Digits.size() <= 9 &&
        std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; })) {
        for (const char C : Digits) Value = 10 * Value + (C - '0');
        return Negative ? -Value : Value;
    }
    if (!F.empty() && !TryStrToInt(F, Value))
        throw EError("IGES directory field " + std::to_string(N) + " is not an integer (" + PrintableText(F) + ")");
    return Value;
}

void TIGESEntity::ReadDirectoryEntry(std::string_view Text, std::string* Bad) {
    const auto FieldText = [&](int N) { return DirectoryFieldText(Text, N); };
    const auto Int = [&](int N) {
        if (!Bad) return DirectoryInteger(Text, N);
        try {
            return DirectoryInteger(Text, N);
        } catch (const EError& E) {
            // "IGES directory field 3 is not an integer (x)" names the field; the entry's place is
            // said with it.
            if (Bad->empty()) *Bad = std::string_view(E.what()).starts_with("IGES ") ? E.what() + 5 : E.what();
            return 0;
        }
    };
    EntityType = Int(1);
    ParameterPointer = Int(2);
    Structure = Int(3);
    LineFontPattern = Int(4);
    Level = Int(5);
    View = Int(6);
    TransformationMatrix = Int(7);
    LabelDisplay = Int(8);
    Status.Read(FieldText(9));
    LineWeight = Int(12);
    Color = Int(13);
    ParameterLineCount = Int(14);
    FormNumber = Int(15);
    EntityLabel = std::string(TrimView(FieldText(18)));
    SubscriptNumber = Int(19);
}

std::string TIGESEntity::DirectoryText() {
    ParameterLineCount = static_cast<int>(RecordCount());
    std::string T;
    T.reserve(160);
    T += Int8(EntityType);
    T += Int8(ParameterPointer);
    for (int V : {Structure, LineFontPattern, Level, View, TransformationMatrix, LabelDisplay}) T += Int8OrBlank(V);
    T += Right(Status.Text(), 8);
    T += "D      1";
    T += Int8(EntityType);
    T += Int8OrBlank(LineWeight);
    T += Int8OrBlank(Color);
    T += Int8(ParameterLineCount);
    T += Int8OrBlank(FormNumber);
    T += std::string(16, ' ');
    T += EntityLabel.empty() ? std::string(8, ' ') : Right(EntityLabel.substr(0, 8), 8);
    T += Int8OrBlank(SubscriptNumber);
    T += "D      1";
    return T;
}

char TIGESEntity::ParameterDelimiter() const { return File ? File->GlobalSection.ParameterDelimiter : ','; }
char TIGESEntity::RecordDelimiter() const { return File ? File->GlobalSection.RecordDelimiter : ';'; }

std::string TIGESEntity::Where() const {
    return (File && !File->SourceName.empty() ? File->SourceName + ": " : std::string()) + "directory entry " +
           std::to_string(DirectorySequence);
}

void TIGESEntity::RequireUndamaged() const {
    if (!Damage.empty()) throw EIGESDamagedRecords(Where() + " (type " + std::to_string(EntityType) + "): " + Damage, RecordsMissing, DirectorySequence);
}

std::vector<double> TIGESEntity::ReadParameters(std::size_t Wanted) const {
    RequireUndamaged();
    std::vector<double> P;
    const char D = ParameterDelimiter();
    // A delimiter that may stand in a number or among blanks leaves every value to the full reading.
    const bool Quick = static_cast<unsigned char>(D) > ' ' && std::string_view("0123456789.+-EeDd").find(D) == std::string_view::npos;
    const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
    const std::size_t Records = RecordCount();
    // Room for a record of short numbers a line, the usual filling of 64 columns.
    P.reserve(std::min(Wanted, 16 * Records));
    std::string Piece;
    // The line read, its last character a 0: a record of the file fits the room on the stack.
    char Room[128];
    std::string Long;
    for (std::size_t L = 0; L < Records && P.size() < Wanted; ++L) {
        const std::string_view Given = TrimView(Record(L));
        if (Given.empty()) {
            P.push_back(0.0);
            continue;
        }
        // The number scan reads eight characters at a time: the 0 is followed by seven more.
        char* Copy = Room;
        if (Given.size() + 7 > sizeof Room) {
            Long.resize(Given.size() + 7);
            Copy = Long.data();
        }
        std::memcpy(Copy, Given.data(), Given.size() - 1);
        // The last character of a line always ends a value, whatever it is: where it stood, the 0
        // ends a number.
        const char* const Last = Copy + Given.size() - 1;
        std::memset(Copy + Given.size() - 1, 0, 8);
        for (const char* Field = Copy;;) {
            double V = 0;
            // A plain number between blanks is read where it stands; anything else as the text up to
            // the delimiter.
            const char* At = Field;
            while (At < Last && Blank(*At)) ++At;
            const bool Read = Quick && ScanQuickNumber(At, V);
            while (Read && At < Last && Blank(*At)) ++At;
            if (!Read || (At < Last && *At != D)) {
                const void* Found = std::memchr(Field, D, static_cast<std::size_t>(Last - Field));
                At = Found ? static_cast<const char*>(Found) : Last;
                const std::string_view Text = TrimView(std::string_view(Field, static_cast<std::size_t>(At - Field)));
                V = 0;
                if (!Text.empty()) {
                    // A double-precision exponent's "D" becomes "E" in a copy; other numbers are read in place.
                    std::string_view Number = Text;
                    const auto Dx = std::find_if(Text.begin(), Text.end(), [](char C) { return C == 'D' || C == 'd'; });
                    if (Dx != Text.end()) {
                        Piece.assign(Text);
                        Piece[static_cast<std::size_t>(Dx - Text.begin())] = 'E';
                        Number = Piece;
                    }
                    if (!TryNumber(Number, V)) {
                        // The entity cannot be read: it is damaged from now on, and named once.
                        Damage = "parameter line " + std::to_string(ParameterPointer + static_cast<int>(L)) + ": '" +
                                 PrintableText(Text) + "' is not a number";
                        if (GConsole) GConsole->WriteLine(Where() + " (type " + std::to_string(EntityType) + "): " + Damage);
                        throw EIGESDamagedRecords(Where() + ", " + Damage, false, DirectorySequence);
                    }
                }
            }
            P.push_back(V);
            if (At == Last) break;
            Field = At + 1;
        }
    }
    return P;
}

void TIGESEntity::AddParameterText(const std::string& Text) {
    const std::string T = Text + ParameterDelimiter();
    if (Parameters.empty() || Parameters.back().size() + T.size() > 64) Parameters.emplace_back();
    Parameters.back() += T;
}

void TIGESEntity::AddIntegerParameter(long long Value) { AddParameterText(std::to_string(Value)); }
void TIGESEntity::AddRealParameter(double Value) { AddParameterText(FloatToStrWithPoint(Value)); }

void TIGESEntity::EndParameters() {
    if (!Parameters.empty() && !Parameters.back().empty()) Parameters.back().back() = RecordDelimiter();
}

// ---- The file ----

TIGESPropertiesDialog& IGESPropertiesDialog() {
    static TIGESPropertiesDialog Dialog;
    return Dialog;
}

void TIGESFile::EditProperties() {
    TIGESGlobalSection& G = GlobalSection;
    if (IGESPropertiesDialog()) IGESPropertiesDialog()(G.Author, G.Organisation, G.Units);
    G.UnitsName = IGESUnitName(G.Units);
}

TIGESEntity* TIGESFile::EntityByDE(int N) const {
    if (N < 1 || N % 2 == 0 || (N - 1) / 2 >= Count()) return nullptr;
    TIGESEntity* E = Items((N - 1) / 2);
    if (!E) EntityReleased(N);
    return E;
}

int TIGESFile::CountOfType(int Type) const {
    int N = 0;
    for (const auto& E : FItems) N += E && E->EntityType == Type;
    return N;
}

TIGESEntity* TIGESFile::Add(std::unique_ptr<TIGESEntity> Entity) {
    Entity->File = this;
    Entity->DirectorySequence = 2 * Count() + 1;
    FItems.push_back(std::move(Entity));
    return FItems.back().get();
}

void TIGESFile::LoadFromFile(const std::filesystem::path& Name) {
    SourceName = Name.string();
    FItems.clear();
    // Two passes over the file in blocks, never holding its text: the first finds the terminate
    // record (the first record with a T in column 73: the file ends there), whose counts say what
    // the others are; the second reads the records in order. Records of 80 columns may also follow
    // one another without line ends, as systems of fixed-length records write them: a line longer
    // than a record is then read as the records it holds.
    // Blocks of 64 KB: reading more at a time gains nothing, and each pass takes its buffer's pages
    // again from the system (from the heap that the pass before gave back, when they are this small).
    constexpr std::size_t Block = std::size_t{1} << 16;
    // A blank line is no record (a file passed through a mail or text tool may have gained some).
    // Lines come in pieces, so that a file of one long line is never held whole: of 80 columns when
    // lines hold fixed records, each piece then a record (a blank one none); else of a length that
    // shows a line to be longer than a record, the first look reading no more of such a line.
    constexpr std::size_t LineStart = 1024;
    const auto Pass = [&](bool Fixed, const auto& Record) {
        TFileLines Lines(SourceName, Block);
        Lines.SetPieceLength(Fixed ? 80 : LineStart);
        bool Within = false;
        for (std::string_view Line; Lines.NextPiece(Line);) {
            const bool Rest = Within;
            Within = Lines.LineGoesOn();
            if ((Rest && !Fixed) || TrimView(Line).empty()) continue;
            Record(Line);
        }
    };
    for (const bool Fixed : {false, true}) {
        bool Long = false;
        TTerminateScan Scan;
        Pass(Fixed, [&](std::string_view Line) {
            Scan.See(Line);
            Long = Long || Line.size() > 80;
        });
        if (!Scan.Found && !Fixed && Long) continue;
        Scan.Finish();
        TFileLines Lines(SourceName, Block);
        if (Fixed) Lines.SetPieceLength(80);
        FSource.reset(OpenFileToRead(SourceName));
        std::setvbuf(FSource.get(), nullptr, _IONBF, 0);
        // The place in the file of the record given last.
        std::uint64_t Offset = 0;
        const auto NextLine = [&](std::string_view& Line) {
            while (Fixed ? Lines.NextPiece(Line) : Lines.Next(Line))
                if (!TrimView(Line).empty()) {
                    Offset = Lines.Offset(Line);
                    return true;
                }
            return false;
        };
        try {
            LoadRecords(Scan, NextLine, &Offset);
        } catch (...) {
            FSource.reset();
            throw;
        }
        return;
    }
}

void TIGESFile::LoadFromLines(const std::vector<std::string>& Lines) {
    FItems.clear();
    FSource.reset();
    // Blank lines are no records, as in a file.
    TTerminateScan Scan;
    for (const std::string& L : Lines)
        if (!TrimView(L).empty()) Scan.See(L);
    Scan.Finish();
    std::size_t Taken = 0;
    LoadRecords(Scan, [&](std::string_view& Line) {
        while (Taken < Lines.size() && TrimView(Lines[Taken]).empty()) ++Taken;
        if (Taken >= Lines.size()) return false;
        Line = Lines[Taken++];
        return true;
    });
}

namespace {

// A terminate record cut short: fewer than 73 columns, its fields as far as they go a section
// letter each ("S", "G", "D", "P" in turn) followed by blanks and digits.
bool CutTerminateRecord(std::string_view Record) {
    static constexpr std::string_view Letters = "SGDP";
    if (Record.size() >= 73 || Record.empty() || Record[0] != 'S') return false;
    for (std::size_t At = 0; At < Record.size() && At < 64; ++At) {
        const char C = Record[At];
        if (At % 8 == 0 && At < 32 ? C != Letters[At / 8] : !(C == ' ' || (C >= '0' && C <= '9'))) return false;
    }
    return true;
}

}  // namespace

void TIGESFile::TTerminateScan::See(std::string_view Record) {
    if (FTotal == 0 && !Found) {
        if (Record.size() >= 73 && Record[72] == 'C') Form = 'C';
        else if (Record.starts_with('B') &&
                 std::any_of(Record.begin(), Record.end(), [](char C) { return static_cast<unsigned char>(C) < '\t'; }))
            Form = 'B';
    }
    if (Found) {
        // An end-of-file mark or padding (^Z, NULs) is no record.
        After += std::any_of(Record.begin(), Record.end(), [](char C) { return static_cast<unsigned char>(C) > ' '; });
        return;
    }
    if (Record.size() >= 73 && Record[72] == 'T') {
        TLine = FTotal++;
        TRecord.assign(Record);
        Found = true;
        Marks = FSeen;
        return;
    }
    FBeforeLast = FSeen;
    FLastCut = CutTerminateRecord(Record);
    FLastShort = Record.size() < 73;
    FSeen.See(Record);
    ++FTotal;
}

void TIGESFile::TTerminateScan::Finish() {
    if (Found) return;
    Cut = FLastCut;
    // A file cut inside a record, whatever its line ends: the records before it say where.
    CutRecord = !Cut && FTotal > 0 && FLastShort;
    TLine = Cut || CutRecord ? FTotal - 1 : FTotal;
    Marks = Cut || CutRecord ? FBeforeLast : FSeen;
}

void TIGESFile::TSectionMarks::See(std::string_view Record) {
    const char Letter = Record.size() >= 73 ? Record[72] : ' ';
    const std::size_t Section = Letter == 'P' ? 3 : Letter == 'D' ? 2 : Letter == 'G' ? 1 : Letter == 'S' ? 0 : 4;
    if (Section == 4) {
        Marked = false;
        return;
    }
    // A section after a later one breaks the order.
    if (Section < Latest) Marked = false;
    Latest = std::max(Latest, Section);
    ++Count[Section];
    if (!Sequenced) return;
    // The field as nearly every writer fills it, seven digits with leading zeros, read in one go.
    if (Record.size() >= 80) {
        char Field[8];
        std::memcpy(Field, Record.data() + 72, sizeof Field);
        Field[0] = '0';
        if (std::uint64_t Seven; EightDigits(Field, Seven)) {
            Sequenced = Seven == Count[Section];
            return;
        }
    }
    // Else: blanks, then digits to its end.
    const std::size_t End = std::min<std::size_t>(Record.size(), 80);
    std::size_t At = 73;
    while (At < End && Record[At] == ' ') ++At;
    const std::size_t Digits = At;
    std::size_t Number = 0;
    for (; At < End && Record[At] >= '0' && Record[At] <= '9'; ++At) Number = Number * 10 + std::size_t(Record[At] - '0');
    if (At == End) {
        Sequenced = At > Digits && Number == Count[Section];
        return;
    }
    // Any other: the number of its digits between blanks, another character starting it again.
    std::string_view Field = Record.substr(73, 7);
    while (!Field.empty() && Field.front() == ' ') Field.remove_prefix(1);
    while (!Field.empty() && Field.back() == ' ') Field.remove_suffix(1);
    Number = 0;
    for (const char C : Field) Number = C >= '0' && C <= '9' ? Number * 10 + std::size_t(C - '0') : 0;
    Sequenced = !Field.empty() && Number == Count[Section];
}

template <class TNextLine>
void TIGESFile::LoadRecords(const TTerminateScan& Scan, const TNextLine& NextLine, const std::uint64_t* LastOffset) {
    const std::size_t TLine = Scan.TLine;
    const std::string_view TRecord = Scan.TRecord;
    const TSectionMarks& Marks = Scan.Marks;
    FItems.clear();
    StartLines.clear();
    FBlocks.clear();
    FKept.clear();
    FKeptCount = 0;
    FRecordStarts.clear();
    FRecordLengths.clear();
    FReleasedBlocks = 0;
    FWindowLength = 0;
    FFilePosition = SIZE_MAX;
    const auto Fail = [&](std::size_t Line, const std::string& What) {
        throw EError(SourceName + "(" + std::to_string(Line) + "): " + PrintableText(What, 200));
    };
    if (Scan.Form != 0)
        throw EError(SourceName + (Scan.Form == 'C' ? ": compressed IGES is not supported" : ": binary IGES is not supported"));
    TIGESTerminateSection& TS = TerminateSection;
    // A file that ends after its last parameter record without a terminate record (a writer that
    // leaves it out, a transfer cut just there or inside the terminate record) is read as its records
    // are marked, when every one carries its section's letter in order and the last entity's
    // parameters end whole; anything else without one is an error.
    const bool Unterminated = TRecord.empty();
    std::string ReadAsMarked;
    if (Unterminated) {
        const bool InOrder = Marks.Marked && Marks.Count[0] + Marks.Count[1] + Marks.Count[2] + Marks.Count[3] == TLine;
        // A file cut short after its global section began and before its parameter section: where
        // it ends. A record cut short after whole start records began the global section, or the
        // start section went on: either way the file ends before its directory entries.
        const bool CutAfterStart = Scan.CutRecord && Marks.Count[0] > 0 && Marks.Count[2] == 0;
        if (InOrder && Marks.Count[3] == 0 && (Marks.Count[1] > 0 || CutAfterStart)) {
            if (Marks.Count[2] == 0) Fail(TLine, "IGES file ends before its directory entry section (no terminate record)");
            Fail(TLine, "IGES file ends inside its directory entry section (no terminate record): the file has " +
                            std::to_string(Marks.Count[2]) + " directory entry records and no parameter records");
        }
        if (!(InOrder && Marks.Count[1] > 0 && Marks.Count[2] > 0 && Marks.Count[2] % 2 == 0 && Marks.Count[3] > 0))
            throw EError(SourceName + ": Terminate section of IGES file not found");
        // Said once the file has been read: a file cut inside its parameter section is refused.
        ReadAsMarked = SourceName + (Scan.Cut ? ": the terminate record is cut short" : ": the file has no terminate record") +
                            ": read as the records are marked";
        TS.StartCount = static_cast<int>(Marks.Count[0]);
        TS.GlobalCount = static_cast<int>(Marks.Count[1]);
        TS.DirectoryCount = static_cast<int>(Marks.Count[2]);
        TS.ParameterCount = static_cast<int>(Marks.Count[3]);
    } else {
        try {
            TS.Read(TRecord);
        } catch (const EError& E) {
            Fail(TLine + 1, E.what());
        }
    }
    // Some writers count a section wrong in the terminate record while every record carries its
    // section's letter: the records are read as they are marked, and the console says so. A file
    // with fewer records than the terminate record counts may have lost some: it is read only when
    // every record carries its number in its section without a gap, so that none is missing between
    // them. One lost at a section's end leaves an entity's parameters running past the last record:
    // under counts higher than the records that is refused below as records lost; otherwise it is
    // said or refused on its own.
    const std::size_t Promised = std::size_t(TS.StartCount) + std::size_t(TS.GlobalCount) +
                                 std::size_t(TS.DirectoryCount) + std::size_t(TS.ParameterCount);
    const auto CountsError = [&](int S, int G, int D, int P) {
        return "IGES Format Error (Terminate Section): the counts S" + std::to_string(S) + " G" + std::to_string(G) +
               " D" + std::to_string(D) + " P" + std::to_string(P) + " do not match the " + std::to_string(TLine) +
               " records before the terminate record";
    };
    // Set when the terminate record counts more records than there are: an entity whose parameters
    // then run past the last record shows that records were lost after all.
    std::string LostRecords;
    // Records lost from the parameter section alone, every other section whole and every record
    // marked: the records read carry their numbers, so which are lost is known (below).
    const bool ParametersShort = !Unterminated && Marks.Marked && Marks.Count[0] == std::size_t(TS.StartCount) &&
                                 Marks.Count[1] == std::size_t(TS.GlobalCount) && Marks.Count[2] == std::size_t(TS.DirectoryCount) &&
                                 Marks.Count[3] < std::size_t(TS.ParameterCount) &&
                                 Marks.Count[0] + Marks.Count[1] + Marks.Count[2] + Marks.Count[3] == TLine;
    if (!ParametersShort && Marks.Marked && Marks.Count[0] + Marks.Count[1] + Marks.Count[2] + Marks.Count[3] == TLine &&
        Marks.Count[2] % 2 == 0 && (Promised <= TLine || Marks.Sequenced) &&
        (std::size_t(TS.StartCount) != Marks.Count[0] || std::size_t(TS.GlobalCount) != Marks.Count[1] ||
         std::size_t(TS.DirectoryCount) != Marks.Count[2] || std::size_t(TS.ParameterCount) != Marks.Count[3])) {
        const auto Counts = [](std::size_t S, std::size_t G, std::size_t D, std::size_t P) {
            return "S" + std::to_string(S) + " G" + std::to_string(G) + " D" + std::to_string(D) + " P" + std::to_string(P);
        };
        if (GConsole)
            GConsole->WriteLine(SourceName + ": the terminate record counts " +
                                Counts(TS.StartCount, TS.GlobalCount, TS.DirectoryCount, TS.ParameterCount) +
                                " records, the file holds " +
                                Counts(Marks.Count[0], Marks.Count[1], Marks.Count[2], Marks.Count[3]) +
                                ": read as the records are marked");
        if (Promised > TLine) LostRecords = CountsError(TS.StartCount, TS.GlobalCount, TS.DirectoryCount, TS.ParameterCount);
        TS.StartCount = static_cast<int>(Marks.Count[0]);
        TS.GlobalCount = static_cast<int>(Marks.Count[1]);
        TS.DirectoryCount = static_cast<int>(Marks.Count[2]);
        TS.ParameterCount = static_cast<int>(Marks.Count[3]);
    }
    const std::size_t S = TS.StartCount, G = TS.GlobalCount, D = TS.DirectoryCount, P = TS.ParameterCount;
    if ((S + G + D + P > TLine && !ParametersShort) || D % 2 != 0)
        Fail(TLine + 1, CountsError(int(S), int(G), int(D), int(P)));
    // The next record, valid until the one after is taken; a file cut short since it was counted
    // gives empty records.
    const auto Next = [&] {
        std::string_view Line;
        if (!NextLine(Line)) Line = {};
        return Line;
    };
    for (std::size_t I = 0; I < S; ++I) StartLines.push_back(PadTo(Next(), 72));
    std::vector<std::string> Global;
    for (std::size_t I = S; I < S + G; ++I) Global.push_back(PadTo(Next(), 72));
    try {
        GlobalSection.LoadFromLines(Global);
    } catch (const EError& E) {
        Fail(S + 1, E.what());
    }
    const std::size_t PBase = S + G + D;
    FItems.reserve(D / 2);
    for (std::size_t I = S + G; I < PBase; I += 2) {
        // The entry's two records side by side, each padded to 80 columns.
        char Entry[160];
        for (std::size_t Half = 0; Half < 160; Half += 80) {
            const std::string_view R = Next().substr(0, 80);
            std::fill(std::copy(R.begin(), R.end(), Entry + Half), Entry + Half + 80, ' ');
        }
        const std::string_view Text(Entry, sizeof Entry);
        // A field of the entry that is not a number damages that entity alone: it is named and left
        // out, the others read.
        std::unique_ptr<TIGESEntity> E = TIGESEntity::CreateFromDirectory(Text, this, true);
        E->DirectorySequence = static_cast<int>(I - S - G) + 1;
        E->File = this;
        const auto Damaged = [&](const std::string& What) {
            E->Damage = What;
            if (GConsole) GConsole->WriteLine(E->Where() + (E->EntityType != 0 ? " (type " + std::to_string(E->EntityType) + ")" : std::string()) +
                                              ": " + PrintableText(What, 200));
            E->FirstFileRecord = 0;
            E->FileRecordCount = 0;
            FItems.push_back(std::move(E));
        };
        if (!E->Damage.empty()) {
            Damaged(E->Damage);
            continue;
        }
        const int Pointer = E->ParameterPointer;
        int LineCount = E->ParameterLineCount;
        // A count that runs past the last record, from a pointer within them: the entity's records
        // end at the last one (its own parameters end at its record delimiter), and the console
        // says so. A parameter the entity needs and the file lacks is still an error of its own.
        if (!Unterminated && Pointer >= 1 && static_cast<std::size_t>(Pointer) <= P && LineCount >= 0 &&
            static_cast<std::size_t>(Pointer) + LineCount - 1 > P) {
            if (!LostRecords.empty()) Fail(TLine + 1, LostRecords);
            if (GConsole)
                GConsole->WriteLine(SourceName + ": IGES directory entry " + std::to_string(E->DirectorySequence) +
                                    ": parameter line count " + std::to_string(LineCount) + " runs past the " +
                                    std::to_string(P) + " parameter records: read to the last");
            LineCount = static_cast<int>(P - static_cast<std::size_t>(Pointer) + 1);
        }
        if (Unterminated && Pointer >= 1 && LineCount >= 0 && static_cast<std::size_t>(Pointer) + LineCount - 1 > P)
            Fail(TLine, "IGES file ends inside its parameter section (no terminate record): directory entry " +
                            std::to_string(E->DirectorySequence) + " needs parameter records to " +
                            std::to_string(Pointer + LineCount - 1) + ", the file has " + std::to_string(P));
        if (Pointer < 1 || LineCount < 0 || static_cast<std::size_t>(Pointer) + LineCount - 1 > P) {
            // Records lost since the terminate record was written: the file is refused as that.
            if (!LostRecords.empty()) Fail(TLine + 1, LostRecords);
            // Else the entry itself is damaged: its parameters are nowhere in the file.
            Damaged("parameter pointer " + std::to_string(Pointer) + " and line count " + std::to_string(LineCount) +
                    " run past the " + std::to_string(P) + " parameter records");
            continue;
        }
        E->FirstFileRecord = static_cast<std::uint32_t>(Pointer - 1);
        E->FileRecordCount = static_cast<std::uint32_t>(LineCount);
        FItems.push_back(std::move(E));
    }
    // Columns 1 to 64 of each parameter record; the blanks ending a record are left out (a reader
    // trims them, a writer pads the record again). Only the pages of a block that are written take
    // memory. Every line up to the terminate record is read: when they are not the records the
    // terminate record counts, numbered in order, each is taken by its sequence number (below).
    const std::size_t Lines = Unterminated ? P : TLine - PBase;
    const bool InOrder = Marks.Marked && Marks.Sequenced && Lines == P;
    // The sequence number of each line, 0 for a line that carries none ("P" and digits in columns
    // 73 to 80), when the lines are not in order.
    std::vector<std::uint32_t> Numbers;
    if (!InOrder) Numbers.reserve(Lines);
    FRecordStarts.reserve(Lines);
    FRecordLengths.reserve(Lines);
    std::size_t Used = RecordBlockBytes;
    for (std::size_t I = 0; I < Lines; ++I) {
        const std::string_view Line = Next();
        if (!InOrder) {
            std::uint32_t Number = 0;
            if (Line.size() >= 74 && Line[72] == 'P') {
                const std::string_view Field = TrimView(Line.substr(73, 7));
                for (const char C : Field) Number = C >= '0' && C <= '9' && Number < 100000000 ? Number * 10 + std::uint32_t(C - '0') : 0;
                if (Field.empty() || Field.find_first_not_of("0123456789") != std::string_view::npos) Number = 0;
            }
            Numbers.push_back(Number);
        }
        std::string_view R = Line.substr(0, 64);
        while (!R.empty() && R.back() == ' ') R.remove_suffix(1);
        if (LastOffset) {
            // A record that the file does not hold (cut short since it was counted) stays empty.
            FRecordStarts.push_back(R.empty() ? 0 : *LastOffset);
            FRecordLengths.push_back(static_cast<std::uint8_t>(R.size()));
        } else {
            if (FBlocks.empty() || Used + R.size() > RecordBlockBytes) {
                FBlocks.push_back(std::make_unique_for_overwrite<char[]>(RecordBlockBytes));
                Used = 0;
            }
            std::copy(R.begin(), R.end(), FBlocks.back().get() + Used);
            FRecordStarts.push_back(std::uint64_t{FBlocks.size() - 1} * RecordBlockBytes + Used);
            FRecordLengths.push_back(static_cast<std::uint8_t>(R.size()));
            Used += R.size();
        }
        if (Unterminated && I + 1 == P && (R.empty() || R.back() != GlobalSection.RecordDelimiter))
            Fail(TLine, "IGES file ends inside its parameter section (no terminate record): the last parameter "
                        "record does not end its entity");
    }
    // Cut inside a record after every entity's records: no more is known of what was lost.
    if (Scan.CutRecord) throw EError(SourceName + ": Terminate section of IGES file not found");
    if (!InOrder && !PlaceParameterRecords(Numbers, P, PBase)) Fail(TLine + 1, CountsError(int(S), int(G), int(D), int(P)));
    // The file ends at its terminate record; records after it (a second model run on after the
    // first, stray text) are not part of it.
    if (!ReadAsMarked.empty() && GConsole) GConsole->WriteLine(ReadAsMarked);
    if (Scan.After > 0 && GConsole)
        GConsole->WriteLine(SourceName + ": " + std::to_string(Scan.After) + " record(s) after the terminate record (line " +
                            std::to_string(TLine + 1) + ") are not read");
}

bool TIGESFile::PlaceParameterRecords(const std::vector<std::uint32_t>& Numbers, std::size_t Count, std::size_t FirstLine) {
    const std::size_t Lines = Numbers.size();
    // Fewer lines than records, and not numbered: which are lost cannot be told.
    if (Lines < Count && static_cast<std::size_t>(std::count(Numbers.begin(), Numbers.end(), 0u)) > Lines / 2) return false;
    // Records numbered 1, 2, ... in order as far as the count goes: the file's order stands. So it
    // does when the lines are as many as the records counted but do not all carry a number: which
    // line is which record cannot then be told.
    bool Ordered = Lines >= Count;
    for (std::size_t I = 0; Ordered && I < Count; ++I) Ordered = Numbers[I] == I + 1;
    const bool AllNumbered = std::none_of(Numbers.begin(), Numbers.end(), [](std::uint32_t N) { return N == 0; });
    if ((Ordered && Lines == Count) || (Lines == Count && !AllNumbered)) {
        FRecordStarts.resize(Count);
        FRecordLengths.resize(Count);
        return true;
    }
    // Each record taken by its number: a line without one, with a number past the records, or with
    // the number of a record taken before, is no record; a record no line carries is missing, and
    // the entities whose records it is among are damaged.
    std::vector<std::uint64_t> Starts(Count, 0);
    std::vector<std::uint8_t> Lengths(Count, 0);
    std::vector<bool> Found(Count, false);
    std::vector<std::size_t> TakenAt(Count, 0);
    // Whether line I's number follows the line before it (the section starts after a 0), or the line
    // after it (or the end of the section, after the last record) follows it.
    const auto InSequence = [&](std::size_t I) {
        const std::uint32_t Before = I > 0 ? Numbers[I - 1] : 0;
        const std::uint64_t After = I + 1 < Lines ? Numbers[I + 1] : Count + 1;
        return Before + 1 == Numbers[I] || std::uint64_t{Numbers[I]} + 1 == After;
    };
    std::size_t Moved = 0;
    std::uint32_t Last = 0;
    const auto Say = [&](std::size_t I, const std::string& What) {
        if (GConsole) GConsole->WriteLine(SourceName + "(" + std::to_string(FirstLine + I + 1) + "): " + What);
    };
    for (std::size_t I = 0; I < Lines; ++I) {
        const std::uint32_t N = Numbers[I];
        if (N == 0 || N > Count) {
            Say(I, N == 0 ? "a line in the parameter section that is no parameter record (it has no \"P\" and sequence number in columns 73 to 80): not read"
                          : "parameter record " + std::to_string(N) + " is past the " + std::to_string(Count) + " the terminate record counts: not read");
            continue;
        }
        if (Found[N - 1]) {
            // The first record under a number is read, and a later one is not; unless only the later
            // one stands between the records numbered before and after it: a damaged number put the
            // first where it is.
            const std::size_t Other = TakenAt[N - 1];
            if (InSequence(I) && !InSequence(Other)) {
                Say(Other, "parameter record " + std::to_string(N) + " again, out of sequence: not read");
                TakenAt[N - 1] = I;
                Starts[N - 1] = FRecordStarts[I];
                Lengths[N - 1] = FRecordLengths[I];
            } else {
                Say(I, "parameter record " + std::to_string(N) + " again: not read");
            }
            continue;
        }
        Found[N - 1] = true;
        TakenAt[N - 1] = I;
        Moved += N < Last;
        Last = N;
        Starts[N - 1] = FRecordStarts[I];
        Lengths[N - 1] = FRecordLengths[I];
    }
    if (Moved > 0 && GConsole)
        GConsole->WriteLine(SourceName + ": parameter records out of order: each read as the record its sequence number names");
    FRecordStarts = std::move(Starts);
    FRecordLengths = std::move(Lengths);
    // The entities whose records are missing: their parameters cannot be read.
    for (const auto& E : FItems) {
        for (std::size_t K = E->FirstFileRecord; K < std::size_t(E->FirstFileRecord) + E->FileRecordCount && K < Count; ++K)
            if (!Found[K]) {
                E->Damage = "parameter record " + std::to_string(K + 1) + " is missing";
                E->RecordsMissing = true;
                if (GConsole) GConsole->WriteLine(E->Where() + " (type " + std::to_string(E->EntityType) + "): " + E->Damage);
                break;
            }
    }
    return true;
}

void TIGESFile::ReleaseParameterRecordsBefore(std::size_t K) {
    // Records read from the file take no memory of their own.
    if (FSource) return;
    // The block record K starts in stays; so does every block after it.
    const std::size_t Keep = K < FRecordStarts.size() ? FRecordStarts[K] / RecordBlockBytes : FBlocks.size();
    for (; FReleasedBlocks < Keep; ++FReleasedBlocks) FBlocks[FReleasedBlocks].reset();
}

EIGESDamagedRecords::~EIGESDamagedRecords() = default;

void TIGESFile::KeepValuesFor(int DirectorySequence) { FKept.try_emplace(DirectorySequence); }

bool TIGESFile::KeepValues(const TIGESEntity& E, std::vector<double>&& Values) {
    const auto Found = FKept.find(E.DirectorySequence);
    if (Found == FKept.end()) return false;
    std::vector<double>& Kept = Found->second;
    if (FKeptCount - Kept.size() + Values.size() > KeptValuesLimit) return false;
    FKeptCount = FKeptCount - Kept.size() + Values.size();
    Kept = std::move(Values);
    return true;
}

std::vector<double> TIGESFile::TakeKeptValues(const TIGESEntity& E) {
    const auto Found = FKept.find(E.DirectorySequence);
    if (Found == FKept.end()) return {};
    std::vector<double> Values = std::move(Found->second);
    FKept.erase(Found);
    FKeptCount -= Values.size();
    return Values;
}

std::string_view TIGESFile::RecordInFile(std::uint64_t At, std::size_t Length) const {
    if (Length == 0) return {};
    if (At < FWindowStart || At + Length > FWindowStart + FWindowLength) {
        if (!FWindow) FWindow = std::make_unique_for_overwrite<char[]>(WindowBytes);
        const std::uint64_t End = FWindowStart + FWindowLength;
        if (At >= FWindowStart && At < End && End == FFilePosition) {
            // The records are read on past the window's end, as a pass over the entities does: the
            // rest of the window moves to its front and the file goes on from where it stands.
            const std::size_t Kept = static_cast<std::size_t>(End - At);
            std::memmove(FWindow.get(), FWindow.get() + (At - FWindowStart), Kept);
            FWindowStart = At;
            FWindowLength = Kept + std::fread(FWindow.get() + Kept, 1, WindowBytes - Kept, FSource.get());
        } else {
            // Read backwards, as a search through the composite curves reads them, the window ends
            // with the record: the records before it come next.
            const bool Backwards = At < FWindowStart;
            FWindowStart = !Backwards ? At : At + Length > WindowBytes ? At + Length - WindowBytes : 0;
            FWindowLength = 0;
            if (std::fseek(FSource.get(), static_cast<long>(FWindowStart), SEEK_SET) == 0)
                FWindowLength = std::fread(FWindow.get(), 1, WindowBytes, FSource.get());
        }
        FFilePosition = FWindowStart + FWindowLength;
        // Shorter than when its records were counted: what stood there is gone.
        if (At + Length > FWindowStart + FWindowLength) ThrowFileChanged(SourceName);
    }
    return {FWindow.get() + (At - FWindowStart), Length};
}

EIGESReleased::~EIGESReleased() = default;

void TIGESFile::RecordReleased(std::size_t K) const {
    throw EIGESReleased(SourceName + ": parameter record " + std::to_string(K + 1) +
                 " was read after the import had given it back");
}

void TIGESFile::EntityReleased(int N) const {
    throw EIGESReleased(SourceName + ": directory entry " + std::to_string(N) + " was read after the import had given it back");
}

std::vector<std::string> TIGESFile::SaveToLines(const std::string& FileNameParameter) {
    std::vector<std::string> Out;
    for (std::size_t I = 0; I < StartLines.size(); ++I)
        Out.push_back(PadTo(StartLines[I], 72) + "S" + Int7(static_cast<int>(I) + 1));
    TerminateSection.StartCount = static_cast<int>(StartLines.size());
    GlobalSection.FileName = FileNameParameter;
    GlobalSection.SaveToLines();
    for (std::size_t I = 0; I < GlobalSection.Lines.size(); ++I)
        Out.push_back(PadTo(GlobalSection.Lines[I], 72) + "G" + Int7(static_cast<int>(I) + 1));
    TerminateSection.GlobalCount = static_cast<int>(GlobalSection.Lines.size());
    int Running = 1;
    for (int B = 0; B < Count(); ++B) {
        TIGESEntity& E = *Items(B);
        E.ParameterPointer = Running;
        const std::string T = E.DirectoryText();
        Out.push_back(T.substr(0, 73) + Int7(2 * B + 1));
        Out.push_back(T.substr(80, 73) + Int7(2 * B + 2));
        Running += E.ParameterLineCount;
    }
    TerminateSection.DirectoryCount = 2 * Count();
    int Record = 0;
    for (int C = 0; C < Count(); ++C)
        for (std::size_t L = 0; L < Items(C)->RecordCount(); ++L)
            Out.push_back(PadTo(Items(C)->Record(L), 64) + Int8(2 * C + 1) + "P" + Int7(++Record));
    TerminateSection.ParameterCount = Record;
    Out.push_back(TerminateSection.Record());
    return Out;
}

void TIGESFile::SaveToFile(const std::filesystem::path& Name) {
    const std::vector<std::string> Out = SaveToLines(Name.filename().string());
    std::string Text;
    Text.reserve(Out.size() * 81);
    for (const std::string& L : Out) (Text += L) += '\n';
    ReplaceFileText(Name, Text, "Cannot write file \"" + Name.string() + "\"");
}

}  // namespace sarnova
