#pragma once

#include "ZENTGeometryExport.h"

#include <exception>

namespace ZENT::Geometry {

// The standard exception the geometry library throws by value on misuse.
// Callers catch it as std::exception&; what() is the fixed text given at the
// throw site (always a string literal, so copying never allocates or throws).
class ZENT_GEOMETRY_API GeometryError : public std::exception {
public:
    explicit GeometryError(const char* text) noexcept
        : text(text)
    {
    }
    GeometryError(const GeometryError&) noexcept = default;
    GeometryError& operator=(const GeometryError&) noexcept = default;
    ~GeometryError() override;

    const char* what() const noexcept override;

private:
    const char* text;
};

} // namespace ZENT::Geometry
