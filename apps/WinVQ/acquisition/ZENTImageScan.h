#pragma once

// A U x V grid of signed 32-bit fixed-point gate values: U columns (the
// B-scan index), V rows (the A-scan index within a B-scan). Cell (u, v) is
// element u of row v; rows are reached through a row table so that the
// acquisition path, the stores and the views can read and write whole rows.
//
// Values at or above reservedValue are never gate values: 0x7FFFFFF1 marks a
// C-scan cell without data, 0x7FFFFFF0 a T-scan cell without data. Each
// subclass names the one value its new and cleared cells get
// (getEmptyValue). A value of 0 also means "no usable value" to the
// relative operations.
//
// The image owns its row table and every row in it, rows being arrays of
// at least U capacity cells made with new std::int32_t[] (setRow and
// setRowPointer hand rows over on these terms). Sizes in use never exceed
// the capacities.
//
// The image does no locking of its own: a thread that shares it takes its
// mutex with lock (at most 4000 ms; a longer wait throws
// ZENTExceptionMutexLockTimedOut) or ZENTImageScanLock around every use of
// its cells and sizes.

#include "ZENTCScanParameter.h"
#include "ZENTException.h"
#include "ZENTMutex.h"
#include "ZENTSize2.h"
#include "ZENTSmartPointer2.h"

#include <cstdint>

class ZENTRect2;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionImageScanInvalidNumberOfUSamples, ZENTException, "ZENTExceptionImageScanInvalidNumberOfUSamples")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionImageScanInvalidNumberOfVSamples, ZENTException, "ZENTExceptionImageScanInvalidNumberOfVSamples")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionImageScanInvalidSampleIndex, ZENTException, "ZENTExceptionImageScanInvalidSampleIndex")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionImageScanInvalidRelativeScan, ZENTException, "ZENTExceptionImageScanInvalidRelativeScan")
ZENT_DECLARE_EXCEPTION(ZENTExceptionImageScanInvalidClearRect, ZENTException, "ZENTExceptionImageScanInvalidClearRect")

class ZENTImageScan {
public:
    // The lowest reserved value; cells at or above it hold no gate value.
    static constexpr std::int32_t reservedValue = 0x7FFFFFF0;
    // How long lock waits for the image's mutex.
    static constexpr std::int32_t lockTimeoutMs = 4000;

    // Nothing allocated, sizes and fraction bits 0, a mutex of its own.
    explicit ZENTImageScan(const ZENTCScanParameter& parameter);
    // As above, then allocated (uninitialised cells) with the sizes in use
    // equal to the capacities.
    ZENTImageScan(std::uint32_t uCapacity, std::uint32_t vCapacity, const ZENTCScanParameter& parameter);
    // A copy of the cells in use, the fraction bits and the parameter, with
    // a mutex of its own.
    ZENTImageScan(const ZENTImageScan& other);
    virtual ~ZENTImageScan();

    // The value of a cell without data.
    virtual std::int32_t getEmptyValue() const = 0;

    // Without keepData: new uninitialised cells and sizes in use 0. With
    // keepData: resized in place, the cells in use kept where they fit and
    // the new cells empty; the sizes in use become the capacities. Nothing
    // happens when both capacities are already as requested.
    void allocate(std::uint32_t uCapacity, std::uint32_t vCapacity, bool keepData);

    std::uint32_t getNumberOfUSamples() const { return m_numberOfUSamples; }
    // Above the U capacity throws ZENTExceptionImageScanInvalidNumberOfUSamples.
    void setNumberOfUSamples(std::uint32_t n);
    std::uint32_t getNumberOfVSamples() const { return m_numberOfVSamples; }
    // Above the V capacity throws ZENTExceptionImageScanInvalidNumberOfVSamples.
    void setNumberOfVSamples(std::uint32_t n);
    std::uint32_t getUCapacity() const { return m_uCapacity; }
    std::uint32_t getVCapacity() const { return m_vCapacity; }
    // (columns in use, rows in use).
    ZENTSize2 getSize() const;

    // A cell outside the sizes in use throws ZENTExceptionImageScanInvalidSampleIndex.
    std::int32_t getSample(std::uint32_t u, std::uint32_t v) const
    {
        checkSampleIndex(u, v);
        return m_rows[v][u];
    }
    void setSample(std::uint32_t u, std::uint32_t v, std::int32_t value)
    {
        checkSampleIndex(u, v);
        m_rows[v][u] = value;
    }

    // Direct bulk access, without checks: rows by v, cells by u.
    std::int32_t** getRows() const { return m_rows; }
    std::int32_t* getRow(std::uint32_t v) const { return m_rows[v]; }
    // Replaces row v's pointer without a check; the image frees the new row
    // and not the one replaced.
    void setRowPointer(std::uint32_t v, std::int32_t* row) { m_rows[v] = row; }
    // As setRowPointer; v at or beyond the rows in use throws
    // ZENTExceptionImageScanInvalidNumberOfVSamples.
    void setRow(std::uint32_t v, std::int32_t* row);

    // Every allocated cell becomes the empty value.
    void clear();
    // Empties the cells of the rectangle (point and size, in cells). A
    // rectangle that does not lie within the cells in use throws
    // ZENTExceptionImageScanInvalidClearRect and changes nothing.
    void clearRect(const ZENTRect2& rect);

    // Takes the other's sizes in use, cells in use, fraction bits and
    // parameter (not its mutex), allocating first when they do not fit.
    ZENTImageScan& operator=(const ZENTImageScan& other);

    std::uint32_t getNumberOfFractionBits() const { return m_numberOfFractionBits; }
    void setNumberOfFractionBits(std::uint32_t bits) { m_numberOfFractionBits = bits; }
    const ZENTCScanParameter& getCScanParameter() const { return m_parameter; }
    ZENTCScanParameter& getCScanParameter() { return m_parameter; }
    void setCScanParameter(const ZENTCScanParameter& parameter) { m_parameter = parameter; }

    // Relative time of flight: per cell in use, |a - r|; a cell or reference
    // of 0 gives 0, a reserved cell stays. The reference must be an image
    // with the same sizes in use, else ZENTExceptionImageScanInvalidRelativeScan.
    void subtractRelativeScan(const ZENTImageScan* reference);
    // Relative amplitude: per cell in use, (a << reference fraction bits) / r
    // truncated toward zero; a cell or reference of 0 gives 0, a reserved
    // cell or reference leaves the cell as it is. Same reference rule.
    void divideByRelativeScan(const ZENTImageScan* reference);

    // The bounds of the cells in use that are not empty; false (the outputs
    // untouched) when every cell is empty.
    bool getDataExtent(std::uint32_t& uMin, std::uint32_t& uMax, std::uint32_t& vMin, std::uint32_t& vMax) const;
    // Keeps only columns uFirst..uLast and rows vFirst..vLast (inclusive, all
    // within the capacities, else ZENTException "Invalid clipping
    // rectangle"); the capacities become the kept extent and the sizes in use
    // are lowered to it. True when the allocation changed.
    bool clip(std::uint32_t uFirst, std::uint32_t uLast, std::uint32_t vFirst, std::uint32_t vLast);

    // Takes the image's mutex (waiting at most lockTimeoutMs; a longer wait
    // throws ZENTExceptionMutexLockTimedOut); true once held.
    bool lock();
    void unlock();

protected:
    // Swaps the row pointers v and V-1-v of the rows in use.
    void reverseRowOrder();
    // Reverses the columns in use of every row in use.
    void reverseColumnOrder();

private:
    void checkSampleIndex(std::uint32_t u, std::uint32_t v) const
    {
        if (u >= m_numberOfUSamples || v >= m_numberOfVSamples) {
            throwInvalidSampleIndex();
        }
    }
    [[noreturn]] static void throwInvalidSampleIndex();
    // Replaces every cell in use by combine (cell, reference cell), or by 0
    // where either is 0, after checking the reference.
    template <typename Combine> void combineWithRelativeScan(const ZENTImageScan* reference, Combine combine);
    // operator= with the empty value for absent rows of the other image.
    void copyFrom(const ZENTImageScan& other, std::int32_t empty);
    void freeRows();

    std::uint32_t m_numberOfUSamples = 0;
    std::uint32_t m_numberOfVSamples = 0;
    std::uint32_t m_uCapacity = 0;
    std::uint32_t m_vCapacity = 0;
    std::uint32_t m_numberOfFractionBits = 0;
    ZENTCScanParameter m_parameter;
    std::int32_t** m_rows = nullptr; // owned, with every row in it
    ZENTSmartPointer2<ZENTMutex> m_mutex;
};
