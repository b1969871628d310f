#pragma once

// A key s paired with a value t. The comparisons look at the value alone,
// strictly: they order candidates and front entries by their measure. Plain
// value.

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

template <class S, class T> class Map {
public:
    Map() = default;
    Map(const S& s, const T& t)
        : s(s)
        , t(t)
    {
    }
    Map(const Map&) = default;
    Map& operator=(const Map&) = default;
    virtual ~Map() = default;

    const S& gets() const { return s; }
    const T& gett() const { return t; }

    bool operator<(const Map& o) const { return t < o.t; }
    bool operator>(const Map& o) const { return t > o.t; }

private:
    S s {};
    T t {};
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
