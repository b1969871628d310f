#pragma once

// A 2D extent with a binary fraction per component: each is an integer
// part plus fraction / 2^bits, with 0 <= fraction < 2^bits, so the integer
// part is the floor of the value (-0.5 at 8 bits is -1 and 128). The system
// uses 8 bits everywhere; both operands of an operation are expected to
// have the same number of bits.
//
// A fraction outside its range given to a checking constructor or setter
// throws ZENTExceptionSize2MInvalidDecimalPart; the setters store the
// values before the check. Arithmetic is 32-bit and wraps; only a product
// by a negative factor can fail the check. A divisor of 0 is the caller's
// error.

#include "ZENTException.h"
#include "ZENTSize2.h"

ZENT_DECLARE_EXCEPTION(ZENTExceptionSize2MInvalidDecimalPart, ZENTException, "ZENTExceptionSize2MInvalidDecimalPart")

class ZENTSize2M : public ZENTSize2 {
public:
    explicit ZENTSize2M(int bits);
    ZENTSize2M(int dX, int dY, int bits);
    ZENTSize2M(const ZENTSize2& size, int bits);
    ZENTSize2M(int dX, int fractionWidth, int dY, int fractionHeight, int bits);

    int getFractionWidth() const { return m_fractionWidth; }
    int getFractionHeight() const { return m_fractionHeight; }
    int getNumberOfFractionBits() const { return m_bits; }
    // index mod 4: 0 dX, 1 fractional dX, 2 dY, 3 fractional dY.
    int getComponent(unsigned long index) const;
    void setFractionWidth(int fraction);
    void setFractionHeight(int fraction);
    void set(int dX, int fractionWidth, int dY, int fractionHeight, int bits);

    ZENTSize2M operator+(const ZENTSize2M& other) const;
    ZENTSize2M operator-(const ZENTSize2M& other) const;
    ZENTSize2M operator*(int k) const;
    ZENTSize2M operator/(int k) const;
    // Turned by angle / 8192 of a turn; the result has 8 fraction bits.
    ZENTSize2M rotate(int angle) const;
    // The integer parts, 8 fraction bits.
    ZENTSize2M floor() const;
    // The magnitudes of the integer parts with the fractions unchanged (for
    // a negative component not the magnitude of the value); 8 bits.
    ZENTSize2M absParts() const;

private:
    void check() const;

    int m_fractionWidth = 0;
    int m_fractionHeight = 0;
    int m_bits = 8;
};
