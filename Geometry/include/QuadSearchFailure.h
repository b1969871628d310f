#pragma once

#include "ZENTGeometryExport.h"

#include <exception>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// For callers that turn a failed search into an exception; the library
// itself never throws it. what() is "QuadSearchFailure".
class ZENT_GEOMETRY_API QuadSearchFailure : public std::exception {
public:
    QuadSearchFailure() = default;
    QuadSearchFailure(const QuadSearchFailure&) = default;
    QuadSearchFailure& operator=(const QuadSearchFailure&) = default;
    ~QuadSearchFailure() override;
    const char* what() const noexcept override;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
