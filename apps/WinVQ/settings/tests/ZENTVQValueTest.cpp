/*
 * Checks a value that carries two marks: a type tag for how its payload is stored, and a kind for
 * what the payload means. Plain numbers have kind -1, packed fields share one unsigned word, and
 * references are kept as handles under tag 6. Getters for a packed or reference kind want both
 * marks to match and throw otherwise. Copies keep the kind, while building from the plain base
 * value drops it.
 */
#include "ZENTVQValue.h"

#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The referenced types belong to other parts of the program; a value only
// keeps their addresses, so any storage stands in for them.
template <typename T> T* standIn(unsigned char& storage)
{
    // The result serves only as an address to compare; no T lives there, so it must not be
    // dereferenced.
    return reinterpret_cast<T*>(&storage);
}

TEST(ZENTVQValue, DefaultIsAPlainSignedZero)
{
    const ZENTVQValue v;
    EXPECT_EQ(v.getType(), ZENTValue::typeLong);
    EXPECT_EQ(v.getLong(), 0);
    EXPECT_EQ(v.getKind(), -1);
}

TEST(ZENTVQValue, PlainConstructorsKeepTheirTagWithKindMinusOne)
{
    // The order matters: each element's position is the tag its constructor must give, from 0 for
    // unsigned to 6 for the handle type.
    const ZENTVQValue values[] = { ZENTVQValue(7u), ZENTVQValue(std::uint64_t(1) << 40), ZENTVQValue(-3),
        ZENTVQValue(1.5f), ZENTVQValue(2.25), ZENTVQValue(true), ZENTVQValue(ZENTValue(ZENTValue::Kind6 {}, 9u)) };
    for (std::uint32_t tag = 0; tag < 7; ++tag) {
        EXPECT_EQ(values[tag].getType(), tag);
        EXPECT_EQ(values[tag].getKind(), -1);
    }
    EXPECT_EQ(values[6].getKind6Value(), 9u);
}

struct PackedCase {
    const char* name;
    ZENTVQValue value;
    std::int32_t kind;
    std::uint32_t word;
};

TEST(ZENTVQValue, PackedKindsStoreTheirWordWithTagZero)
{
    // The first field sits highest. For (5, 3, -2) the word is 5 << 23 | 3 << 16 | 0xFFFE =
    // 0x0283FFFE, and for 10x10 (1, 600) it is 1 << 10 | 600 = 0x658. Defaults set every bit of
    // their fields, 32, 25 or 20 in all.
    const PackedCase cases[] = {
        { "9x7x16 (5, 3, -2)", ZENTVQValue(PackedField9x7x16 { 5, 3, -2 }), 2, 0x0283FFFEu },
        { "9x7x16 default", ZENTVQValue(PackedField9x7x16 {}), 2, 0xFFFFFFFFu },
        { "9x16 default", ZENTVQValue(PackedField9x16 {}), 3, 0x01FFFFFFu },
        { "9x16 (2, 300)", ZENTVQValue(PackedField9x16 { 2, 300 }), 3, 0x0002012Cu },
        { "9x7x16u (1, 2, 0xBEEF)", ZENTVQValue(PackedField9x7x16u { 1, 2, 0xBEEF }), 4, 0x0082BEEFu },
        { "10x10 default", ZENTVQValue(PackedField10x10 {}), 6, 0x000FFFFFu },
        { "10x10 (1, 600)", ZENTVQValue(PackedField10x10 { 1, 600 }), 6, 0x00000658u },
    };
    for (const PackedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getKind(), c.kind);
        EXPECT_EQ(c.value.getType(), ZENTValue::typeUnsigned);
        EXPECT_EQ(c.value.getUnsignedLong(), c.word);
    }
}

TEST(ZENTVQValue, UnpackingInvertsPacking)
{
    const PackedField9x7x16 a = ZENTVQValue(PackedField9x7x16 { 5, 3, -2 }).getPacked9x7x16();
    EXPECT_EQ(a.first, 5u);
    EXPECT_EQ(a.second, 3u);
    // The low 16 bits have to be sign-extended here; the unsigned variant below reads the same
    // bits as 65535.
    EXPECT_EQ(a.third, -2);
    // The largest values of 9, 7 and 16 bits, so a mask one bit too narrow would show.
    const PackedField9x7x16u b = ZENTVQValue(PackedField9x7x16u { 511, 127, 65535 }).getPacked9x7x16u();
    EXPECT_EQ(b.first, 511u);
    EXPECT_EQ(b.second, 127u);
    EXPECT_EQ(b.third, 65535u);
    const PackedField9x16 c = ZENTVQValue(PackedField9x16 { 300, 40000 }).getPacked9x16();
    EXPECT_EQ(c.first, 300u);
    EXPECT_EQ(c.second, 40000u);
    // The two fields are bitwise complements within 10 bits, so a bit leaking from one into the
    // other changes a result.
    for (const std::uint32_t field : { 0u, 1u, 600u, 1023u }) {
        const PackedField10x10 d = ZENTVQValue(PackedField10x10 { field, 1023u - field }).getPacked10x10();
        EXPECT_EQ(d.first, field);
        EXPECT_EQ(d.second, 1023u - field);
    }
}

TEST(ZENTVQValue, PackedGettersCheckKindThenTag)
{
    ZENTVQValue v(PackedField9x16 { 1, 2 });
    // The tag is right for both calls; kind 3 alone makes them fail.
    EXPECT_ZENT_THROW(v.getPacked9x7x16(), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(v.getPacked10x10(), ZENTExceptionValueInvalidType);
    // Same kind, but the stored word's tag changed under it.
    v.setLong(0x10002);
    EXPECT_EQ(v.getKind(), 3);
    EXPECT_ZENT_THROW(v.getPacked9x16(), ZENTExceptionValueInvalidType);
    // A setter takes the packed word unchanged.
    v.setPacked9x16Word(0x0283FFFEu);
    EXPECT_EQ(v.getUnsignedLong(), 0x0283FFFEu);
    // The word has a bit above the 25 that this layout uses. Shifting right by 16 gives 0x283, and
    // keeping 9 bits leaves 0x83.
    EXPECT_EQ(v.getPacked9x16().first, 0x83u);
}

TEST(ZENTVQValue, ReferencesRoundTripThroughHandles)
{
    unsigned char storage[2] = {};
    ZENTVQSoftwareGating* gating = standIn<ZENTVQSoftwareGating>(storage[0]);
    ZENTColourLUT* lut = standIn<ZENTColourLUT>(storage[1]);
    const ZENTString text("abc");
    const ZENTVQValue g(gating);
    const ZENTVQValue l(lut);
    const ZENTVQValue t(&text);
    EXPECT_EQ(g.getKind(), 5);
    EXPECT_EQ(l.getKind(), 12);
    EXPECT_EQ(t.getKind(), 1);
    for (const ZENTVQValue* v : { &g, &l, &t }) {
        EXPECT_EQ(v->getType(), ZENTValue::typeKind6);
        // Word 0 is kept for null, so a real address never gets it.
        EXPECT_NE(v->getKind6Value(), 0u);
    }
    EXPECT_EQ(g.getKind5(), gating);
    EXPECT_EQ(l.getKind12(), lut);
    EXPECT_EQ(t.getText(), &text);
    // One address, one handle: a second value compares equal as a word.
    EXPECT_EQ(ZENTVQValue(gating).getKind6Value(), g.getKind6Value());
}

TEST(ZENTVQValue, NullAndAllOnesReferencesKeepTheBoundWords)
{
    // The cast gives nullptr a type, which selects the constructor and with it the kind.
    const ZENTVQValue none(static_cast<ZENTVQDefectPrimitive*>(nullptr));
    EXPECT_EQ(none.getKind6Value(), 0u);
    EXPECT_EQ(none.getKind14(), nullptr);
    const ZENTVQValue noText(static_cast<const ZENTString*>(nullptr));
    EXPECT_EQ(noText.getText(), nullptr);
    // An address of all ones maps to the all-ones word and back, so it stays usable as a marker on
    // either pointer width.
    auto* allOnes = reinterpret_cast<ZENTVQDefectPrimitive*>(~std::uintptr_t(0));
    const ZENTVQValue marker(allOnes);
    EXPECT_EQ(marker.getKind6Value(), 0xFFFFFFFFu);
    EXPECT_EQ(marker.getKind14(), allOnes);
    // The bounds of a reference setting, 0 and 0xFFFFFFFF, order every handle.
    unsigned char storage = 0;
    const ZENTVQValue some(standIn<ZENTVQDefectPrimitive>(storage));
    const ZENTValue minimum(ZENTValue::Kind6 {}, 0u);
    const ZENTValue maximum(ZENTValue::Kind6 {}, 0xFFFFFFFFu);
    EXPECT_FALSE(some < minimum);
    EXPECT_FALSE(some > maximum);
}

TEST(ZENTVQValue, ReferenceGettersCheckKindAndTag)
{
    unsigned char storage = 0;
    const ZENTVQValue g(standIn<ZENTVQSoftwareGating>(storage));
    // Tag 6, but kind 5 is not a text.
    EXPECT_ZENT_THROW(g.getText(), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(g.getKind12(), ZENTExceptionValueInvalidType);
    // The payload 5 is just a number here; it does not make the value kind 5.
    EXPECT_ZENT_THROW(ZENTVQValue(5u).getKind5(), ZENTExceptionValueInvalidType);
    // A plain tag-6 value has kind -1.
    EXPECT_ZENT_THROW(ZENTVQValue(ZENTValue(ZENTValue::Kind6 {}, 1u)).getKind5(), ZENTExceptionValueInvalidType);
}

TEST(ZENTVQValue, CopiesShareTheReferencedText)
{
    ZENTString text("first");
    const ZENTVQValue a(&text);
    ZENTVQValue b;
    b = a;
    const ZENTVQValue c(a);
    // Changed after both copies were made: they hold the address and not the characters, so the
    // string must outlive every value that refers to it.
    text = "second";
    EXPECT_EQ(b.getKind(), 1);
    EXPECT_EQ(*b.getText(), u"second");
    EXPECT_EQ(*c.getText(), u"second");
}

TEST(ZENTVQValue, FromAPlainValueDropsNoPayloadAndHasKindMinusOne)
{
    const ZENTVQValue packed(PackedField10x10 { 1, 600 });
    // The cast selects the constructor from the plain base; without it the copy constructor would
    // run and keep kind 6.
    const ZENTVQValue plain(static_cast<const ZENTValue&>(packed));
    EXPECT_EQ(plain.getKind(), -1);
    EXPECT_EQ(plain.getUnsignedLong(), 0x658u);
}

} // namespace
