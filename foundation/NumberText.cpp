// Number texts: formatting and parsing with the original runtime's rules, independent of any locale.
#include "foundation/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/ExactReals.h"
#include "foundation/TextUtils.h"
#include "foundation/Errors.h"

namespace sarnova {

namespace {

// The shortest text that reads back as Value ("nan", "inf" and "-0" included), put at Out, which has
// room for 40 characters; returns its length.
std::size_t ExactRealText(double Value, char* Out) {
    // A zero GExactRealsLeft throws TExactRealsSpent before anything is written; a positive count
    // is spent by one and the text, followed by a blank, is appended to what GExactRealsSeen
    // points at; a negative count writes without counting.
    if (GExactRealsLeft == 0) throw TExactRealsSpent{};
    // std::to_chars without a format gives the shortest form; the length is the distance from Out
    // to the end pointer it returns.
    const auto Length = static_cast<std::size_t>(std::to_chars(Out, Out + 40, Value).ptr - Out);
    if (GExactRealsLeft > 0) {
        --GExactRealsLeft;
        GExactRealsSeen->append(Out, Length).push_back(' ');
    }
    return Length;
}

// A stack buffer of the 40 characters the pointer overload requires, copied out as a string.
std::string ExactRealText(double Value) {
    char Buffer[40];
    return std::string(Buffer, ExactRealText(Value, Buffer));
}

}  // namespace

// The header's copy constructor forwards here, so every copy of an argument passes through this
// assignment. A character argument's view points into the source's FChar and would outlive it, so
// it is re-aimed.
TFormatArg& TFormatArg::operator=(const TFormatArg& Other) {
    FKind = Other.FKind;
    FInteger = Other.FInteger;
    FReal = Other.FReal;
    FChar = Other.FChar;
    // A character argument views its own copy of the character.
    FText = Other.FText.data() == &Other.FChar ? std::string_view(&FChar, 1) : Other.FText;
    return *this;
}

namespace {

// The runtime converts with 18 significant digits and rounds those digits, ties away from zero.
constexpr int MaxDigits = 18;
// Widths and precisions beyond this are refused rather than allocated.
constexpr int MaxWidth = 1 << 16;

// A real as decimal digits: value = 0.Digits * 10^Exponent; no digits means zero.
struct TDecimal {
    // Example: 123.45 is Digits "12345" with Exponent 3, read as 0.12345 * 10^3.
    std::string Digits;
    int Exponent = 0;
    bool Negative = false;
};

// The runtime's FloatToDecimal for a finite value: at most Precision significant digits and at most
// Decimals digits after the point, trailing zeros removed.
TDecimal FloatToDecimal(double Value, int Precision, int Decimals) {
    TDecimal Result;
    // Zero of either sign gives empty digits, so it is written unsigned.
    if (Value == 0.0) return Result;
    char Buffer[64];
    // Scientific with 17 decimals gives MaxDigits significant digits: 123.45 becomes
    // "1.23450000000000000e+02".
    const auto Converted =
        std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value), std::chars_format::scientific,
                      MaxDigits - 1);
    const std::string_view Text(Buffer, static_cast<size_t>(Converted.ptr - Buffer));
    const size_t E = Text.find('e');
    std::string Digits;
    // The digits before the "e" without the point: "123450000000000000".
    for (size_t I = 0; I < E; ++I)
        if (Text[I] != '.') Digits += Text[I];
    int Exponent = 0;
    // from_chars takes no "+", so it is skipped. The added 1 moves the point in front of the first
    // digit: e+02 gives Exponent 3.
    std::from_chars(Text.data() + E + (Text[E + 1] == '+' ? 2 : 1), Text.data() + Text.size(), Exponent);
    Exponent += 1;

    // Digits kept: at most Precision, and no more than the Exponent digits before the point plus
    // Decimals after it. Example 123.45 with Decimals 1: Keep = min(18, 3 + 1) = 4, "1234", then
    // the dropped '5' rounds up to "1235", 123.5.
    int Keep = std::min(Precision, Exponent + Decimals);
    // A negative Keep means the first significant digit lies two or more places past the last
    // decimal, so the value rounds to zero. 0.0006 with 2 decimals: Exponent -3, Keep -1.
    if (Keep < 0) return Result;
    if (Keep < static_cast<int>(Digits.size())) {
        // The digits are those of the magnitude, so deciding on the first dropped digit alone
        // rounds ties away from zero.
        const bool Up = Digits[static_cast<size_t>(Keep)] >= '5';
        Digits.resize(static_cast<size_t>(Keep));
        if (Up) {
            int I = Keep - 1;
            while (I >= 0 && Digits[static_cast<size_t>(I)] == '9') Digits[static_cast<size_t>(I--)] = '0';
            if (I >= 0)
                ++Digits[static_cast<size_t>(I)];
            else {
                Digits.insert(Digits.begin(), '1');
                ++Exponent;
            }
        }
    }
    while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
    if (Digits.empty()) return Result;
    Result.Digits = std::move(Digits);
    Result.Exponent = Exponent;
    // Only reached with digits left, so a value that rounds to zero keeps Negative false.
    Result.Negative = std::signbit(Value);
    return Result;
}

// Examples: (-5, false, 3) gives "E-005", (20, false, 3) gives "E020", (0, true, 4) gives
// "E+0000".
std::string ExponentText(int Exponent, bool AlwaysSign, int MinDigits) {
    std::string Result = "E";
    if (Exponent < 0)
        Result += '-';
    else if (AlwaysSign)
        Result += '+';
    const std::string Number = std::to_string(std::abs(Exponent));
    if (static_cast<int>(Number.size()) < MinDigits) Result.append(static_cast<size_t>(MinDigits) - Number.size(), '0');
    return Result + Number;
}

// TDecimal's exponent is one above the scientific one. So 0.0001 (Exponent -3) stays fixed and
// 0.00001 (Exponent -4) becomes "1E-5"; the written exponent is Exponent - 1.
std::string FormatGeneral(const TDecimal& D, int Precision, int Digits) {
    if (D.Digits.empty()) return "0";
    std::string Result = D.Negative ? "-" : "";
    const int N = static_cast<int>(D.Digits.size());
    if (D.Exponent > Precision || D.Exponent < -3) {
        Result += D.Digits[0];
        if (N > 1) Result += '.' + D.Digits.substr(1);
        return Result + ExponentText(D.Exponent - 1, false, Digits);
    }
    // 0.0012 is Digits "12" with Exponent -2: "0." then two zeros then the digits.
    if (D.Exponent <= 0) return Result + "0." + std::string(static_cast<size_t>(-D.Exponent), '0') + D.Digits;
    // All digits lie before the point: "12" with Exponent 4 gives "1200".
    if (N <= D.Exponent) return Result + D.Digits + std::string(static_cast<size_t>(D.Exponent - N), '0');
    // The point splits the digits: "12345" with Exponent 3 gives "123.45".
    return Result + D.Digits.substr(0, static_cast<size_t>(D.Exponent)) + '.' +
           D.Digits.substr(static_cast<size_t>(D.Exponent));
}

// The mantissa is cut or zero-padded to exactly Precision digits; Precision must be at least 1,
// which FloatToStrF's clamp ensures. Zero has empty digits and gets exponent 0: Precision 3 with
// Digits 3 writes "0.00E+000". 1.5 with 15 and 4 writes "1.50000000000000E+0000".
std::string FormatExponent(const TDecimal& D, int Precision, int Digits) {
    std::string Mantissa = D.Digits;
    Mantissa.resize(static_cast<size_t>(Precision), '0');
    std::string Result = D.Negative ? "-" : "";
    Result += Mantissa[0];
    if (Precision > 1) Result += '.' + Mantissa.substr(1);
    return Result + ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, true, Digits);
}

std::string FormatFixed(const TDecimal& D, int Digits, bool Thousands) {
    std::string Whole, Fraction;
    const int N = static_cast<int>(D.Digits.size());
    if (D.Exponent <= 0) {
        Whole = "0";
        // Example: 0.05 is Digits "5" with Exponent -1: Whole "0", Fraction "05".
        Fraction = std::string(static_cast<size_t>(-D.Exponent), '0') + D.Digits;
    } else {
        Whole = D.Digits.substr(0, static_cast<size_t>(std::min(N, D.Exponent)));
        Whole.append(static_cast<size_t>(std::max(0, D.Exponent - N)), '0');
        if (N > D.Exponent) Fraction = D.Digits.substr(static_cast<size_t>(D.Exponent));
    }
    // FloatToDecimal kept no more than Digits fraction digits when given the same Digits, as
    // FloatToStrF does, so this only pads with zeros.
    Fraction.resize(static_cast<size_t>(Digits), '0');
    if (Thousands)
        for (int I = static_cast<int>(Whole.size()) - 3; I > 0; I -= 3) Whole.insert(static_cast<size_t>(I), ",");
    std::string Result = D.Negative ? "-" : "";
    Result += Whole;
    if (Digits > 0) Result += '.' + Fraction;
    return Result;
}

// The fixed form of Value with Decimals decimals, as FormatFixed writes it after rounding to MaxDigits
// significant digits, straight from the binary value where that gives the same digits: written into
// Buffer (at least 40 characters), the text's length returned; 0 where the slow path must decide.
// The two roundings (to MaxDigits digits, then half away from zero on the decimals) can only differ
// from one exact rounding when the scaled value lies next to a half; such values take the slow path.
std::size_t FastFixed(double Value, int Decimals, char* Buffer) {
    static constexpr double Scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The scale table holds 0 to 9 decimals. Infinities and NaN are left to the slow path, which
    // decides on refusing them.
    if (Decimals < 0 || Decimals > 9 || !std::isfinite(Value)) return 0;
    const double Magnitude = std::fabs(Value);
    const double Scale = Scales[Decimals];
    const double Scaled = Magnitude * Scale;
    // Below 1e12 the digits past MaxDigits lie more than six places below the unit of the last
    // decimal, so a rounding at MaxDigits digits moves the scaled value by less than 1e-6.
    if (!(Scaled < 1e12)) return 0;
    const double Error = std::fma(Magnitude, Scale, -Scaled);  // Magnitude * Scale == Scaled + Error exactly
    const double Whole = std::floor(Scaled);
    // How far the exact scaled value lies above the half between two units. 1.2345 with 2
    // decimals: 123.45 gives about -0.05, so it rounds down to 123 units.
    const double AboveHalf = (Scaled - Whole - 0.5) + Error;
    // Here the rounding to MaxDigits digits could still tip the tie. 2.675 with 2 decimals is
    // stored just below 267.5 after scaling and lands within 1e-6.
    if (std::fabs(AboveHalf) <= 1e-6) return 0;
    // Units of the last decimal, rounded on the magnitude and so half away from zero; below 1e12
    // they fit an unsigned 64-bit integer exactly.
    const auto Units = static_cast<std::uint64_t>(Whole) + (AboveHalf > 0 ? 1 : 0);
    // Written backwards from the end of a scratch area, then moved to the front of Buffer.
    char Digits[40];
    char* P = Digits + sizeof Digits;
    std::uint64_t Rest = Units;
    // The decimals come first, lowest digit first, then the point. The do-while writes at least
    // one whole digit: -0.04 with 1 decimal gives Units 0, hence "0.0" without a sign.
    for (int I = 0; I < Decimals; ++I) {
        *--P = static_cast<char>('0' + Rest % 10);
        Rest /= 10;
    }
    if (Decimals > 0) *--P = '.';
    do {
        *--P = static_cast<char>('0' + Rest % 10);
        Rest /= 10;
    } while (Rest != 0);
    // A value that rounds to zero has no sign.
    if (Units != 0 && std::signbit(Value)) *--P = '-';
    const auto Length = static_cast<std::size_t>(Digits + sizeof Digits - P);
    // Buffer gets the characters only, with no terminating zero.
    std::memcpy(Buffer, P, Length);
    return Length;
}

[[noreturn]] void RefuseInteger(const char* Routine, double X) {
    // The value is written by FloatToStr, so a message reads like "TruncToInteger - Unable to
    // convert INF to an integer".
    throw EConvertError(std::string(Routine) + " - Unable to convert " + FloatToStr(X) + " to an integer");
}

// Doubles that hold whole numbers in the 32-bit range convert exactly.
int ToInteger(const char* Routine, double Whole, double Original) {
    // Written as a negated test so that a NaN is refused too; both bounds are doubles that hold
    // the int limits exactly.
    if (!(Whole >= static_cast<double>(INT_MIN) && Whole <= static_cast<double>(INT_MAX)))
        RefuseInteger(Routine, Original);
    return static_cast<int>(Whole);
}

// ---- Format ----

class TFormatter {
public:
    // Only views are kept: the format text and argument list must outlive Run, as they do inside
    // Format.
    TFormatter(std::string_view Fmt, std::initializer_list<TFormatArg> Args) : FFmt(Fmt), FArgs(Args) {}

    // Literal stretches between "%" signs are copied as they are, "%%" gives one "%", and
    // Specifier parses the rest from the character after the "%". A "%" at the very end reaches
    // Specifier with nothing left and is refused there.
    std::string Run() {
        std::string Out;
        size_t I = 0;
        while (I < FFmt.size()) {
            const size_t Percent = FFmt.find('%', I);
            Out.append(FFmt.substr(I, Percent == std::string_view::npos ? std::string_view::npos : Percent - I));
            if (Percent == std::string_view::npos) break;
            I = Percent + 1;
            if (I < FFmt.size() && FFmt[I] == '%') {
                Out += '%';
                ++I;
                continue;
            }
            I = Specifier(I, Out);
        }
        return Out;
    }

private:
    std::string_view FFmt;
    std::initializer_list<TFormatArg> FArgs;
    // Index of the argument the next specifier or "*" takes; an "index:" resets it, and later
    // specifiers continue from there.
    size_t FNext = 0;

    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + std::string(FFmt) + "' invalid or incompatible with argument");
    }

    const TFormatArg& NextArg() {
        if (FNext >= FArgs.size()) throw EConvertError("No argument for format '" + std::string(FFmt) + "'");
        return FArgs.begin()[FNext++];
    }

    // A number of the specifier or "*"; -1 when there is none.
    int Number(size_t& I) {
        // A "*" takes the next argument, which must be an integer no larger than MaxWidth; a
        // negative one counts as no number.
        if (I < FFmt.size() && FFmt[I] == '*') {
            ++I;
            const TFormatArg& Arg = NextArg();
            if (Arg.Kind() != TFormatArg::TKind::Integer) Invalid();
            if (Arg.Integer() > MaxWidth) Invalid();
            return Arg.Integer() < 0 ? -1 : static_cast<int>(Arg.Integer());
        }
        if (I >= FFmt.size() || FFmt[I] < '0' || FFmt[I] > '9') return -1;
        int Value = 0;
        while (I < FFmt.size() && FFmt[I] >= '0' && FFmt[I] <= '9') {
            Value = Value * 10 + (FFmt[I++] - '0');
            // Checked after every digit, so a long run of digits is refused before the int can
            // overflow.
            if (Value > MaxWidth) Invalid();
        }
        return Value;
    }

    // Example: "%1:-8.3f" reads 1 and sets the argument index, then "-" for left alignment, width
    // 8, precision 3 and type F. Without a ":", the first number is the width.
    size_t Specifier(size_t I, std::string& Out) {
        int Width = Number(I);
        if (I < FFmt.size() && FFmt[I] == ':') {
            if (Width < 0) Invalid();
            FNext = static_cast<size_t>(Width);
            ++I;
            Width = -1;
        }
        bool Left = false;
        if (I < FFmt.size() && FFmt[I] == '-') {
            Left = true;
            ++I;
        }
        if (Width < 0) Width = Number(I);
        int Precision = -1;
        if (I < FFmt.size() && FFmt[I] == '.') {
            ++I;
            // A "." without a number means precision 0: "%.f" writes no decimals.
            Precision = std::max(Number(I), 0);
        }
        if (I >= FFmt.size()) Invalid();
        // Lower-case letters become upper case by subtracting 32, so "%d" and "%D" are the same.
        const char Type = static_cast<char>(FFmt[I] >= 'a' && FFmt[I] <= 'z' ? FFmt[I] - 32 : FFmt[I]);
        // The value is taken after any "*" arguments, so those come before it in the list.
        const std::string Text = Convert(Type, NextArg(), Precision);
        Pad(Out, Text, Width, Left);
        return I + 1;
    }

    static size_t Characters(std::string_view Text) {
        return static_cast<size_t>(std::count_if(Text.begin(), Text.end(), [](char C) {
            // UTF-8 continuation bytes (10xxxxxx) are not counted, so width and precision count
            // characters: "é" is two bytes and one character.
            return (static_cast<unsigned char>(C) & 0xC0) != 0x80;
        }));
    }

    static void Pad(std::string& Out, const std::string& Text, int Width, bool Left) {
        const size_t Length = Characters(Text);
        // A text already as long as Width gets no fill and is never cut.
        const size_t Fill = Width > 0 && static_cast<size_t>(Width) > Length ? static_cast<size_t>(Width) - Length : 0;
        if (!Left) Out.append(Fill, ' ');
        Out += Text;
        if (Left) Out.append(Fill, ' ');
    }

    // The zeros go in front of the digits only; the caller adds the sign afterwards, so -5 with
    // precision 3 is "-005".
    static std::string WithMinimumDigits(std::string Digits, int Precision) {
        if (Precision > static_cast<int>(Digits.size()))
            Digits.insert(0, static_cast<size_t>(Precision) - Digits.size(), '0');
        return Digits;
    }

    std::string Convert(char Type, const TFormatArg& Arg, int Precision) const {
        using K = TFormatArg::TKind;
        switch (Type) {
            case 'D': {
                if (Arg.Kind() != K::Integer) Invalid();
                const std::int64_t V = Arg.Integer();
                // Negating in unsigned arithmetic also works for the most negative 64-bit value,
                // whose signed negation would overflow.
                const std::uint64_t Magnitude = V < 0 ? 0 - static_cast<std::uint64_t>(V) : static_cast<std::uint64_t>(V);
                return (V < 0 ? "-" : "") + WithMinimumDigits(std::to_string(Magnitude), Precision);
            }
            case 'U':
            case 'X': {
                if (Arg.Kind() != K::Integer) Invalid();
                const std::int64_t V = Arg.Integer();
                // Negative integers show their two's complement, in 32 bits when they fit them.
                const std::uint64_t Bits = V < 0 && V >= INT_MIN ? static_cast<std::uint32_t>(V) : static_cast<std::uint64_t>(V);
                char Buffer[32];
                const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Bits, Type == 'X' ? 16 : 10).ptr;
                std::string Digits(Buffer, End);
                for (char& C : Digits)
                    if (C >= 'a' && C <= 'f') C = static_cast<char>(C - 32);
                return WithMinimumDigits(std::move(Digits), Precision);
            }
            case 'E':
            case 'F':
            case 'G':
            case 'N': {
                if (Arg.Kind() == K::Text) Invalid();
                const double V = Arg.Kind() == K::Real ? Arg.Real() : static_cast<double>(Arg.Integer());
                // e and g default to 15 significant digits with at least 3 exponent digits, while
                // f and n use all 18 digits and read precision as decimals. "%.3e" of 1234.5 gives
                // "1.23E+003".
                if (Type == 'E') return FloatToStrF(V, ffExponent, Precision < 0 ? 15 : Precision, 3);
                if (Type == 'G') return FloatToStrF(V, ffGeneral, Precision < 0 ? 15 : Precision, 3);
                return FloatToStrF(V, Type == 'F' ? ffFixed : ffNumber, MaxDigits, Precision < 0 ? 2 : Precision);
            }
            case 'S': {
                if (Arg.Kind() != K::Text) Invalid();
                std::string_view Text = Arg.Text();
                // The cut lands on the lead byte of the character after the first Precision
                // characters: "héllo" with ".2" keeps "hé", three bytes.
                if (Precision >= 0 && Characters(Text) > static_cast<size_t>(Precision)) {
                    size_t Count = 0, Cut = 0;
                    for (; Cut < Text.size(); ++Cut)
                        if ((static_cast<unsigned char>(Text[Cut]) & 0xC0) != 0x80 && Count++ == static_cast<size_t>(Precision))
                            break;
                    Text = Text.substr(0, Cut);
                }
                return std::string(Text);
            }
            default:
                Invalid();
        }
    }
};

}  // namespace

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
    return TFormatter(Fmt, Args).Run();
}

namespace {

void RefuseNonFinite(double Value) {
    // While GExactRealsDepth is above zero, values that are not finite pass and are written in the
    // exact form instead.
    if (!std::isfinite(Value) && GExactRealsDepth == 0)
        throw EConvertError("Cannot write " + FloatToStr(Value) + ": not a finite number");
}

}  // namespace

std::string FormatWithPoint(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
    // Every real is checked before any text is built, so a refused call writes nothing; integers
    // and texts are not checked.
    for (const TFormatArg& Arg : Args)
        if (Arg.Kind() == TFormatArg::TKind::Real) RefuseNonFinite(Arg.Real());
    return Format(Fmt, Args);
}

std::string FloatToStrWithPoint(double Value) {
    RefuseNonFinite(Value);
    return FloatToStr(Value);
}

std::string FloatToStrF(double Value, TFloatFormat Fmt, int Precision, int Digits) {
    // With GExactRealsDepth above zero, the format, precision and digits are all ignored.
    if (GExactRealsDepth > 0) return ExactRealText(Value);
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    // The clamp to at least 1 is what lets FormatExponent read the first mantissa digit.
    Precision = std::clamp(Precision, 1, MaxDigits);
    Digits = std::clamp(Digits, 0, MaxDigits);
    switch (Fmt) {
        case ffExponent:
            // 9999 decimals leave Precision as the only limit on digits; the exponent gets at most
            // 4 digits.
            return FormatExponent(FloatToDecimal(Value, Precision, 9999), Precision, std::min(Digits, 4));
        case ffFixed:
        case ffNumber: {
            // The fast path produces the full 18-digit fixed form only; ffNumber also needs its
            // commas.
            if (Fmt == ffFixed && Precision == MaxDigits) {
                char Buffer[40];
                if (const std::size_t Length = FastFixed(Value, Digits, Buffer)) return std::string(Buffer, Length);
            }
            const TDecimal D = FloatToDecimal(Value, Precision, Digits);
            // Too many digits before the point for Precision: Format("%f", {1e20}) keeps Exponent
            // 21 > 18 and writes "1E20".
            if (D.Exponent > Precision) return FormatGeneral(D, Precision, std::min(Digits, 4));
            return FormatFixed(D, Digits, Fmt == ffNumber);
        }
        case ffGeneral:
        default:
            // Any other value, ffCurrency included, is written as ffGeneral.
            return FormatGeneral(FloatToDecimal(Value, Precision, 9999), Precision, std::min(Digits, 4));
    }
}

void AppendFixed(std::string& Out, double Value, int Width, int Decimals) {
    char Buffer[40];
    if (GExactRealsDepth > 0) {
        // The exact form gets no width padding.
        Out.append(Buffer, ExactRealText(Value, Buffer));
        return;
    }
    std::size_t Length = FastFixed(Value, Decimals, Buffer);
    if (Length == 0) {
        // FastFixed returns 0 for a value that is not finite, so the refusal happens here, before
        // any text is made.
        RefuseNonFinite(Value);
        const std::string Text = FloatToStrF(Value, ffFixed, MaxDigits, Decimals);
        if (Width > static_cast<int>(Text.size())) Out.append(static_cast<std::size_t>(Width) - Text.size(), ' ');
        Out += Text;
        return;
    }
    if (Width > static_cast<int>(Length)) Out.append(static_cast<std::size_t>(Width) - Length, ' ');
    Out.append(Buffer, Length);
}

namespace {

// FloatToStr of a finite Value into Out (at least 32 characters), without allocating; returns the
// length. Exports write millions of coordinates through here. Where the shortest text that reads back
// as Value has at most 15 significant digits, the exact value lies far closer to it than half a unit
// of the 15th digit, so rounding to 15 digits gives those digits; otherwise the runtime's 18 digits
// are rounded to 15, ties away from zero (subnormal values carry too few bits for the argument above
// and always go that way).
std::size_t GeneralText15(double Value, char* Out) {
    if (GExactRealsDepth > 0) return ExactRealText(Value, Out);
    char* O = Out;
    // Both zeros compare equal to 0, so -0.0 is written "0".
    if (Value == 0) {
        *O = '0';
        return 1;
    }
    char Buffer[64];
    char Digits[24];
    int Count = 0;
    // Collects the mantissa digits, without sign and point, into Digits and sets Count. Returns
    // the scientific exponent: "1.5e+03" gives 3, one less than TDecimal's.
    const auto Scan = [&](const char* End) {
        const char* P = Buffer;
        if (*P == '-') ++P;
        Count = 0;
        for (; P < End && *P != 'e'; ++P)
            if (*P != '.') Digits[Count++] = *P;
        int Exponent = 0;
        std::from_chars(P + (P[1] == '+' ? 2 : 1), End, Exponent);
        return Exponent;
    };
    int Exponent = 0;
    // Subnormal values fail this test and go straight to the 18-digit route.
    bool Shortest = std::fabs(Value) >= std::numeric_limits<double>::min();
    if (Shortest) {
        const auto Converted = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific);
        Exponent = Scan(Converted.ptr);
        Shortest = Count <= 15;
    }
    if (!Shortest) {
        const auto Converted =
            std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, MaxDigits - 1);
        Exponent = Scan(Converted.ptr);
        const bool Up = Digits[15] >= '5';
        Count = 15;
        if (Up) {
            int I = Count - 1;
            while (I >= 0 && Digits[I] == '9') Digits[I--] = '0';
            if (I >= 0)
                ++Digits[I];
            else {
                // All nines turned to zero: the first becomes '1' and the trim leaves just it.
                Digits[0] = '1';
                ++Exponent;
            }
        }
        while (Count > 0 && Digits[Count - 1] == '0') --Count;
    }
    if (std::signbit(Value)) *O++ = '-';
    // Fixed from 1E-4 up to below 1E15. Otherwise the exponent has no minimum width and no "+":
    // 1e20 gives "1E20", 1e-5 gives "1E-5".
    if (Exponent >= -4 && Exponent < 15) {
        if (Exponent < 0) {
            *O++ = '0';
            *O++ = '.';
            // 0.00012 has exponent -4: "0." then three zeros then "12".
            for (int I = 0; I < -Exponent - 1; ++I) *O++ = '0';
            O = std::copy(Digits, Digits + Count, O);
        } else {
            const int Whole = Exponent + 1;
            // Whole digits past Count are zeros: 1500 is digits "15" with exponent 3, giving
            // "1500".
            for (int I = 0; I < Whole; ++I) *O++ = I < Count ? Digits[I] : '0';
            if (Count > Whole) {
                *O++ = '.';
                O = std::copy(Digits + Whole, Digits + Count, O);
            }
        }
        return static_cast<std::size_t>(O - Out);
    }
    *O++ = Digits[0];
    if (Count > 1) {
        *O++ = '.';
        O = std::copy(Digits + 1, Digits + Count, O);
    }
    *O++ = 'E';
    O = std::to_chars(O, O + 8, Exponent).ptr;
    return static_cast<std::size_t>(O - Out);
}

}  // namespace

std::string FloatToStr(double Value) {
    // NaN and the infinities take FloatToStrF, which writes "NAN", "INF" or "-INF".
    if (!std::isfinite(Value)) return FloatToStrF(Value, ffGeneral, 15, 0);
    char Buffer[40];
    return std::string(Buffer, GeneralText15(Value, Buffer));
}

void AppendFloatTextWithPoint(std::string& Out, double Value) {
    char Buffer[40];
    Out.append(Buffer, PutFloatTextWithPoint(Value, Buffer));
}

std::size_t PutFloatTextWithPoint(double Value, char* Out) {
    // Refused before anything is written to Out.
    RefuseNonFinite(Value);
    return GeneralText15(Value, Out);
}

std::string FormatOptionalDecimals(double Value, int MaxDecimals) {
    // Not trimmed: the zeros of an exponent are digits.
    if (GExactRealsDepth > 0) return ExactRealText(Value);
    if (!std::isfinite(Value)) return Format("%g", {Value});
    // 2.50004 with 4 gives "2.5000", trimmed to "2.5".
    std::string Text = Format("%.*f", {MaxDecimals, Value});
    if (Text.find('.') != std::string::npos) {
        while (Text.back() == '0') Text.pop_back();
        if (Text.back() == '.') Text.pop_back();
    }
    if (Text == "-0") Text = "0";
    return Text;
}

std::string FormatDefaultReal(double Value) {
    std::string Text;
    if (std::isnan(Value))
        Text = "Nan";
    else if (std::isinf(Value))
        Text = Value < 0 ? "-Inf" : "+Inf";
    else {
        // Finite texts are 23 characters with the blank put where a sign would go, since every
        // double's exponent fits 4 digits; the padding below matters only for "Nan", "+Inf" and
        // "-Inf".
        Text = FloatToStrF(Value, ffExponent, 15, 4);
        if (Text[0] != '-') Text.insert(0, " ");
    }
    if (Text.size() < 23) Text.insert(0, 23 - Text.size(), ' ');
    return Text;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

char LocaleDecimalSeparator() {
    const std::lconv* Conventions = std::localeconv();
    // Only the first byte of the locale's separator is used; a missing or empty one counts as ".".
    return Conventions && Conventions->decimal_point && Conventions->decimal_point[0]
               ? Conventions->decimal_point[0]
               : '.';
}

void ToPointDecimal(std::string& Text) {
    const char Separator = LocaleDecimalSeparator();
    // In a "." locale nothing changes, so "1,5" still fails to convert afterwards.
    if (Separator != '.') std::replace(Text.begin(), Text.end(), Separator, '.');
}

bool TryStrToFloat(std::string_view Untrimmed, double& Value) {
    const std::string_view Text = TrimmedView(Untrimmed);
    // The short scan must take the whole trimmed text: "12.5" ends here, while "12.5e3" stops at
    // the "e" and goes on.
    if (const char* P = Text.data(); ScanShortDecimal(P, Text.data() + Text.size(), Value) && P == Text.data() + Text.size())
        return true;
    // The common case in one call: a plain decimal number that the conversion takes whole. Its
    // grammar is the one below except for a "+" sign and the words for infinity and NaN, which are
    // kept out by the first character; all else goes the long way.
    if (!Text.empty()) {
        const std::size_t First = Text[0] == '-' ? 1 : 0;
        if (First < Text.size() && ((Text[First] >= '0' && Text[First] <= '9') || Text[First] == '.')) {
            double Quick = 0.0;
            const auto Converted = std::from_chars(Text.data(), Text.data() + Text.size(), Quick);
            // An out-of-range value fails this test and is decided by the full scan below.
            if (Converted.ec == std::errc() && Converted.ptr == Text.data() + Text.size()) {
                Value = Quick;
                return true;
            }
        }
    }
    size_t I = 0;
    bool Negative = false;
    // The sign is read here and applied at the end; from_chars later starts after it.
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    const size_t Start = I;
    // Decimal position of the first significant digit, to tell an overflow from an underflow.
    long long Magnitude = 0;
    bool Significant = false;
    int MantissaDigits = 0;
    // Counts whole digits from the first nonzero one: "0012.5" gives 2.
    for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I, ++MantissaDigits) {
        if (Text[I] != '0') Significant = true;
        if (Significant) ++Magnitude;
    }
    if (I < Text.size() && Text[I] == '.')
        for (++I; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I, ++MantissaDigits) {
            // Zeros after the point, before the first significant digit, count down: "0.001" gives
            // -2, since it is 0.1 * 10^-2.
            if (!Significant && Text[I] == '0') --Magnitude;
            if (Text[I] != '0') Significant = true;
        }
    // "." alone, "-" or "e5" have no mantissa digit.
    if (MantissaDigits == 0) return false;
    if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        bool NegativeExponent = false;
        if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) NegativeExponent = Text[I++] == '-';
        const size_t ExponentStart = I;
        long long Exponent = 0;
        for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I)
            Exponent = std::min(Exponent * 10 + (Text[I] - '0'), 1000000000LL);
        if (I == ExponentStart) return false;
        Magnitude += NegativeExponent ? -Exponent : Exponent;
    }
    if (I != Text.size()) return false;
    double Result = 0.0;
    const auto Converted = std::from_chars(Text.data() + Start, Text.data() + Text.size(), Result);
    // "1e400" has Magnitude 401 and fails as an overflow. "1e-400" has -399 and reads as 0.
    if (Converted.ec == std::errc::result_out_of_range) {
        if (Magnitude > 0) return false;
        Result = 0.0;
    } else if (Converted.ec != std::errc() || Converted.ptr != Text.data() + Text.size())
        return false;
    // "-0" reads as negative zero.
    Value = Negative ? -Result : Result;
    return true;
}

bool BeginsWithNumber(std::string_view Rest) {
    const std::string_view Trimmed = TrimmedView(Rest);
    double Value = 0;
    // Only the text up to the first blank or tab after trimming has to convert; an empty rest is
    // false.
    return !Trimmed.empty() && TryStrToFloat(Trimmed.substr(0, Trimmed.find_first_of(" \t")), Value);
}

double ParseFloat(std::string_view Text) {
    std::string Pointed(Text);
    // Thousands separators become points too: "1,5" reads 1.5, while "1,000.5" turns into
    // "1.000.5" and fails.
    std::replace(Pointed.begin(), Pointed.end(), ',', '.');
    double Value = 0.0;
    if (!TryStrToFloat(Pointed, Value)) throw EConvertError("Unable to convert string to number (" + Pointed + ")");
    return Value;
}

bool IsNumber(std::string_view Text) {
    std::string Pointed(Text);
    ToPointDecimal(Pointed);
    double Ignored = 0.0;
    return TryStrToFloat(Pointed, Ignored);
}

double StrToFloat(std::string_view Text) {
    double Value = 0.0;
    if (!TryStrToFloat(Text, Value))
        throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
    return Value;
}

bool TryStrToInt(std::string_view Text, int& Value) {
    size_t I = 0;
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    int Base = 10;
    if (I < Text.size() && Text[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    // Nothing after the prefix, or a second sign, fails.
    if (I >= Text.size() || Text[I] == '+' || Text[I] == '-') return false;
    std::uint64_t Magnitude = 0;
    const auto Converted = std::from_chars(Text.data() + I, Text.data() + Text.size(), Magnitude, Base);
    if (Converted.ec != std::errc() || Converted.ptr != Text.data() + Text.size()) return false;
    // Hexadecimal texts may spell a negative integer through its 32-bit pattern ($FFFFFFFF = -1).
    const std::uint64_t Limit = Base == 16 ? 0xFFFFFFFFull : (Negative ? 2147483648ull : 2147483647ull);
    if (Magnitude > Limit) return false;
    const auto Bits = static_cast<std::uint32_t>(Negative ? 0 - Magnitude : Magnitude);
    // Since C++20, which the header's std::bit_cast requires, this conversion keeps the bit
    // pattern.
    Value = static_cast<int>(Bits);
    return true;
}

int StrToInt(std::string_view Text) {
    int Value = 0;
    if (!TryStrToInt(Text, Value)) throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
    return Value;
}

int TruncSingle(double X) {
    // Values beyond the float range are refused first, because converting them to float is
    // undefined. 16777217 rounds to the float 16777216 and gives that.
    if (!std::isfinite(X) || std::fabs(X) > std::numeric_limits<float>::max()) RefuseInteger("TruncSingle", X);
    return ToInteger("TruncSingle", std::trunc(static_cast<double>(static_cast<float>(X))), X);
}

int TruncToInteger(double X) {
    if (!std::isfinite(X)) RefuseInteger("TruncToInteger", X);
    // Towards zero: -2.7 gives -2.
    return ToInteger("TruncToInteger", std::trunc(X), X);
}

int RoundToInteger(double X) {
    if (!std::isfinite(X)) RefuseInteger("RoundToInteger", X);
    const double Floor = std::floor(X);
    const double Fraction = X - Floor;
    double Whole = Floor;
    // X - Floor is the exact fraction. The odd-floor test sends halves to the even side: -2.5 has
    // Floor -3, fmod gives -1, so the result is -2.
    if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Floor, 2.0) != 0.0)) Whole = Floor + 1.0;
    return ToInteger("RoundToInteger", Whole, X);
}

bool IsWholeNumber(double X) {
    // The range test comes first, so the float conversion below never leaves the float range.
    if (!std::isfinite(X) || std::fabs(X) >= 2147483648.0) return false;
    const double Whole = std::trunc(static_cast<double>(static_cast<float>(X)));
    // 2147483647.5 passes the test above, but as a float it becomes 2147483648, beyond INT_MAX, so
    // it is false.
    if (!(Whole >= static_cast<double>(INT_MIN) && Whole <= static_cast<double>(INT_MAX))) return false;
    // 2.9999999 becomes the float 3, truncates to 3 and lies 1e-7 from it, so it is true; -0.5
    // truncates to 0 and is false.
    return std::fabs(Whole - X) < 1e-5;
}

}  // namespace sarnova
