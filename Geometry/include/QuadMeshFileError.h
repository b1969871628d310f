#pragma once

#include "ZENTGeometryExport.h"

#include <ios>

namespace ZENT::Geometry {

// The stream failure the quad-mesh files throw by value when a file cannot
// be opened. Callers catch it as std::ios_base::failure& (or std::exception&);
// what() is exactly the fixed text given at the throw site, without the text
// that the standard library's own failure appends.
class ZENT_GEOMETRY_API QuadMeshFileError : public std::ios_base::failure {
public:
    // text must be a string literal (it is kept by pointer).
    explicit QuadMeshFileError(const char* text);
    QuadMeshFileError(const QuadMeshFileError&) noexcept = default;
    QuadMeshFileError& operator=(const QuadMeshFileError&) noexcept = default;
    ~QuadMeshFileError() override;

    const char* what() const noexcept override;

private:
    const char* text;
};

} // namespace ZENT::Geometry
