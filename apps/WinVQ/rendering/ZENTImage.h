#pragma once

// A rectangular grid of pixels in ordinary memory, read as the 32-bit
// pixel word, as a 16-bit 5:6:5 pixel or as an 8-bit grey level.
// ZENTImage is the interface; ZENTImage32Bit holds 32-bit words 0x00RRGGBB
// (the top byte is stored but read by no conversion).
//
// The recorded size and the buffer agree only after allocate: a producer
// sets the width and height, calls allocate, and calls it again after any
// later change of size. A new image is 0 by 0 pixels without a buffer.
//
// Every pixel operation checks its coordinates against the recorded size
// and refuses (false, the output untouched) when they lie outside, or when
// no buffer has been allocated yet. Nothing throws.
//
// Ownership: the image owns its buffer. Threads: none of its own; one
// producer fills it, then consumers read it.

#include <cstdint>
#include <memory>

class ZENTImage {
public:
    ZENTImage() = default;
    virtual ~ZENTImage() = default;

    ZENTImage(const ZENTImage&) = delete;
    ZENTImage& operator=(const ZENTImage&) = delete;

    // (blue + green + red) / 3.
    virtual bool getGreyLevel(std::uint32_t x, std::uint32_t y, unsigned char* out) = 0;
    // Red's top 5 bits in bits 11-15, green's top 6 in 5-10, blue's top 5 in 0-4.
    virtual bool getPixelRGB565(std::uint32_t x, std::uint32_t y, unsigned short* out) = 0;
    virtual bool getPixel(std::uint32_t x, std::uint32_t y, std::uint32_t* out) = 0;
    // Makes the buffer for the recorded size; nothing here.
    virtual void allocate() { }

    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    // Change the recorded size only; the buffer is untouched.
    void setWidth(std::uint32_t width) { m_width = width; }
    void setHeight(std::uint32_t height) { m_height = height; }

protected:
    bool getIsInside(std::uint32_t x, std::uint32_t y) const { return x < m_width && y < m_height; }

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
};

class ZENTImage32Bit : public ZENTImage {
public:
    ZENTImage32Bit() = default;
    ~ZENTImage32Bit() override = default;

    bool getGreyLevel(std::uint32_t x, std::uint32_t y, unsigned char* out) override;
    bool getPixelRGB565(std::uint32_t x, std::uint32_t y, unsigned short* out) override;
    bool getPixel(std::uint32_t x, std::uint32_t y, std::uint32_t* out) override;
    // Frees the old buffer, then makes one of width x height words, not
    // initialised: the producer writes every pixel it will read.
    void allocate() override;

    bool setPixel(std::uint32_t x, std::uint32_t y, std::uint32_t value);
    // values[0] into row 0 through values[height - 1] into the last row, all
    // in column x.
    bool setColumn(std::uint32_t x, const std::uint32_t* values);

private:
    // The pixel word's index when the pixel lies inside an allocated buffer.
    bool getIndex(std::uint32_t x, std::uint32_t y, std::size_t& index) const;

    std::unique_ptr<std::uint32_t[]> m_pixels; // null until the first allocate
    // The size the buffer was made for (the recorded size may change later).
    std::uint32_t m_allocatedWidth = 0;
    std::uint32_t m_allocatedHeight = 0;
};
