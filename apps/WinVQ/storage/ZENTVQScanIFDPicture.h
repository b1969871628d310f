#pragma once

// The accessors the product's C-scan and T-scan directories share, over a
// directory class Base (ZENTCScanIFDInterface or ZENTTScanIFDInterface):
// the constant tags of a 24-bit RGB picture in one strip (8, 8, 8 bits, no
// compression, RGB, 3 samples, chunky, 1/1 per centimetre, one strip of
// the picture's rows), the directory kind, the gate and metric written,
// the model text (the store manager's version text with an S) and the
// fixed-point cells handed over as one block. Reading ignores the constant
// tags; what the gate and metric tags do on reading is the directory's.
//
// The directory sets m_manager, m_width, m_height, m_gate and m_metric.

#include "ZENTColourMapIFDInterfaceValues.h"
#include "ZENTImageScan.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class ZENTVQStoreManager;

template <typename Base> class ZENTVQScanIFDPicture : public Base {
public:
    void getBitsPerSample(std::uint32_t, void* value) override { put<std::uint16_t>(value, 8); }
    void setBitsPerSample(std::uint32_t, const void*) override { }
    void getBitsPerSampleCount(std::uint32_t* count) override { *count = 3; }
    void getCompression(std::uint32_t, void* value) override { put<std::uint16_t>(value, 1); }
    void setCompression(std::uint32_t, const void*) override { }
    void getPhotometricInterpretation(std::uint32_t, void* value) override { put<std::uint16_t>(value, 2); }
    void setPhotometricInterpretation(std::uint32_t, const void*) override { }
    void getImageWidth(std::uint32_t, void* value) override { put(value, static_cast<std::uint16_t>(m_width)); }
    void getImageLength(std::uint32_t, void* value) override { put(value, static_cast<std::uint16_t>(m_height)); }
    void setStripOffsets(std::uint32_t, const void*) override { }
    void getRowsPerStrip(std::uint32_t index, void* value) override { getImageLength(index, value); }
    void setRowsPerStrip(std::uint32_t, const void*) override { }
    void getStripByteCounts(std::uint32_t, void* value) override { put(value, m_width * m_height * 3); }
    void setStripByteCounts(std::uint32_t, const void*) override { }
    void getXResolution(std::uint32_t, void* value) override
    {
        const std::uint32_t one[2] = { 1, 1 };
        std::memcpy(value, one, sizeof one);
    }
    void setXResolution(std::uint32_t, const void*) override { }
    void getYResolution(std::uint32_t index, void* value) override { getXResolution(index, value); }
    void setYResolution(std::uint32_t, const void*) override { }
    void getResolutionUnit(std::uint32_t, void* value) override { put<std::uint16_t>(value, 3); }
    void setResolutionUnit(std::uint32_t, const void*) override { }
    void getSamplesPerPixel(std::uint32_t, void* value) override { put<std::uint16_t>(value, 3); }
    void setSamplesPerPixel(std::uint32_t, const void*) override { }
    void getPlanarConfiguration(std::uint32_t, void* value) override { put<std::uint16_t>(value, 1); }
    void setPlanarConfiguration(std::uint32_t, const void*) override { }
    void getDirectoryKind(std::uint32_t, void* value) override { put(value, Base::directoryKind); }
    void setDirectoryKind(std::uint32_t, const void*) override { }
    void getDirectoryKindCount(std::uint32_t* count) override { *count = 1; }
    void getGateMetric(std::uint32_t, void* value) override { put(value, m_metric); }
    void getGateMetricCount(std::uint32_t* count) override { *count = 1; }
    void getGate(std::uint32_t, void* value) override { put(value, m_gate); }
    void getGateCount(std::uint32_t* count) override { *count = 1; }
    void getFloatValues(std::uint32_t, void*) override { }
    void getFloatValuesCount(std::uint32_t* count) override { *count = 0; }
    void getFractionBitsCount(std::uint32_t* count) override { *count = 1; }
    void getFixedPointValuesCount(std::uint32_t* count) override { *count = m_width * m_height; }

    void getModelCount(std::uint32_t* count) override
    {
        m_modelText = ZENTColourMapIFDInterfaceValues::modelTextOf(m_manager, 'S');
        *count = static_cast<std::uint32_t>(m_modelText.size() + 1);
    }
    void getModel(std::uint32_t index, void* value) override
    {
        ZENTColourMapIFDInterfaceValues::putCharacter(value, m_modelText, index);
    }
    void setModel(std::uint32_t index, const void* value) override
    {
        ZENTColourMapIFDInterfaceValues::takeModelCharacter(m_manager, index, value);
    }

protected:
    template <typename V> static void put(void* value, V v) { ZENTColourMapIFDInterfaceValues::put(value, v); }
    template <typename V> static V take(const void* value) { return ZENTColourMapIFDInterfaceValues::take<V>(value); }

    // The block accessors of the cells are called with index 0; another
    // index logs the directory's entry (at level 5) and returns false.
    static bool isBlockIndex(std::uint32_t index, const char16_t* entry)
    {
        if (index != 0) {
            ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, entry);
            return false;
        }
        return true;
    }

    // Copies m_width x m_height cells of image row by row (u fastest) to
    // value; cellAt(u, v) gives each cell.
    template <typename CellAt> void putCells(void* value, CellAt cellAt) const
    {
        auto* out = static_cast<std::uint8_t*>(value);
        for (std::uint32_t v = 0; v < m_height; ++v) {
            for (std::uint32_t u = 0; u < m_width; ++u, out += 4) {
                put(out, cellAt(u, v));
            }
        }
    }
    // The same for cells that lie in image's rows: the first columns cells
    // of each of its first rows rows, fill everywhere else.
    void putRows(
        void* value, const ZENTImageScan& image, std::uint32_t columns, std::uint32_t rows, std::int32_t fill) const
    {
        auto* out = static_cast<std::uint8_t*>(value);
        columns = std::min(columns, m_width);
        for (std::uint32_t v = 0; v < m_height; ++v) {
            std::uint32_t u = 0;
            if (v < rows) {
                std::memcpy(out, image.getRow(v), std::size_t(columns) * 4);
                u = columns;
            }
            for (; u < m_width; ++u) {
                put(out + std::size_t(u) * 4, fill);
            }
            out += std::size_t(m_width) * 4;
        }
    }
    // Stores m_width x m_height cells from value into image row by row.
    void takeCells(ZENTImageScan& image, const void* value) const
    {
        const auto* in = static_cast<const std::uint8_t*>(value);
        for (std::uint32_t v = 0; v < m_height; ++v) {
            std::int32_t* row = image.getRow(v);
            std::memcpy(row, in, std::size_t(m_width) * 4);
            in += std::size_t(m_width) * 4;
        }
    }

    ZENTVQStoreManager* m_manager = nullptr; // not owned
    std::uint32_t m_gate = 0;
    std::uint32_t m_metric = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::string m_modelText;
};
