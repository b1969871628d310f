#pragma once

// A 2D position with a binary fraction per coordinate, the sub-pixel twin
// of ZENTPoint2 (whose accessors give the integer parts): integer part plus
// fraction / 2^bits with 0 <= fraction < 2^bits. The system uses 8 bits.
//
// A fraction outside its range given to a checking constructor or setter
// throws ZENTExceptionPoint2MInvalidDecimalPart; the setters store the
// values before the check. Arithmetic is 32-bit and wraps.

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTSize2M.h"

#include <utility>

ZENT_DECLARE_EXCEPTION(ZENTExceptionPoint2MInvalidDecimalPart, ZENTException, "ZENTExceptionPoint2MInvalidDecimalPart")

class ZENTPoint2M : public ZENTPoint2 {
public:
    explicit ZENTPoint2M(int bits);
    ZENTPoint2M(int x, int y, int bits);
    ZENTPoint2M(const ZENTPoint2& p, int bits);
    ZENTPoint2M(int x, int fractionX, int y, int fractionY, int bits);
    // Each pair is (integer part, fraction).
    ZENTPoint2M(std::pair<int, int> px, std::pair<int, int> py, int bits);

    int getFractionX() const { return m_fractionX; }
    int getFractionY() const { return m_fractionY; }
    int getNumberOfFractionBits() const { return m_bits; }
    void setFractionX(int fraction);
    void setFractionY(int fraction);
    void set(int x, int fractionX, int y, int fractionY);

    ZENTPoint2M operator+(const ZENTSize2M& size) const;
    ZENTPoint2M operator-(const ZENTSize2M& size) const;
    ZENTSize2M operator-(const ZENTPoint2M& other) const;
    ZENTPoint2M& operator+=(const ZENTSize2M& size);
    // The integer parts, fractions 0.
    ZENTPoint2M floor() const;
    // Halves go up: 2.5 gives 3, -0.5 gives 0.
    ZENTPoint2M round() const;

private:
    void check() const;

    int m_bits;
    int m_fractionX = 0;
    int m_fractionY = 0;
};
