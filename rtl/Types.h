#pragma once
// Value types that published properties use beside Qt's own: colours, sets of
// enumeration members, and date-time values as the class library counts them.

#include <QMetaEnum>
#include <QMetaType>
#include <initializer_list>

// A colour as 0xAARRGGBB. A type of its own (not a typedef of uint) so reflection
// can tell a colour property from a plain number.
struct TAlphaColor
{
    quint32 Value = 0;
    constexpr TAlphaColor() = default;
    constexpr TAlphaColor(quint32 v) : Value(v) {}
    constexpr operator quint32() const { return Value; }
    friend constexpr bool operator==(TAlphaColor a, TAlphaColor b) { return a.Value == b.Value; }
    friend constexpr bool operator!=(TAlphaColor a, TAlphaColor b) { return a.Value != b.Value; }
};
Q_DECLARE_METATYPE(TAlphaColor)

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000u;
constexpr TAlphaColor Black = 0xFF000000u;
constexpr TAlphaColor White = 0xFFFFFFFFu;
constexpr TAlphaColor Blue = 0xFF0000FFu;
constexpr TAlphaColor Slategray = 0xFF708090u;
} // namespace TAlphaColors

// Days since 1899-12-30, the fraction being the time of day.
struct TDateTime
{
    double Value = 0;
    constexpr TDateTime() = default;
    constexpr TDateTime(double v) : Value(v) {}
    constexpr operator double() const { return Value; }
};
Q_DECLARE_METATYPE(TDateTime)

// Registers a set type with the reflection layer (defined in TypInfo.cpp).
int RegisterSetTypeInfo(QMetaType setType, QMetaEnum members);

// A set of members of an enumeration declared with Q_ENUM/Q_ENUM_NS; bit n is the member
// of ordinal n. A member named None at ordinal 0 is an ordinary member here.
template <typename E>
class TSet
{
public:
    TSet() { (void)Registered; }
    TSet(std::initializer_list<E> members) : TSet()
    {
        for (E e : members) Include(e);
    }
    static TSet FromBits(quint64 bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }
    quint64 Bits() const { return FBits; }
    bool Contains(E e) const { return FBits & bit(e); }
    void Include(E e) { FBits |= bit(e); }
    void Exclude(E e) { FBits &= ~bit(e); }
    bool IsEmpty() const { return FBits == 0; }
    TSet operator*(const TSet &o) const { return FromBits(FBits & o.FBits); }
    TSet operator+(const TSet &o) const { return FromBits(FBits | o.FBits); }
    TSet operator-(const TSet &o) const { return FromBits(FBits & ~o.FBits); }
    bool operator==(const TSet &o) const { return FBits == o.FBits; }
    bool operator!=(const TSet &o) const { return FBits != o.FBits; }

private:
    static quint64 bit(E e) { return quint64(1) << int(e); }
    quint64 FBits = 0;
    static inline const int Registered = RegisterSetTypeInfo(QMetaType::fromType<TSet<E>>(), QMetaEnum::fromType<E>());
};
