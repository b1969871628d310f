#pragma once

// A read-only image of pixels of type T: x runs along U (columns), y along V
// (rows). The defect detection reads a scan image through IImage<bool>
// views that say which samples pass a threshold.
//
// It has no virtual destructor: an image is deleted through its concrete
// type, so the destructor here is protected. Whether reading may happen on
// several threads is the implementation's business.

#include <cstdint>

template <typename T> class IImage {
public:
    virtual std::int32_t getWidth() const = 0;
    virtual std::int32_t getHeight() const = 0;
    virtual T getPixel(std::int32_t x, std::int32_t y) const = 0;

protected:
    IImage() = default;
    IImage(const IImage&) = default;
    IImage& operator=(const IImage&) = default;
    ~IImage() = default;
};
