#pragma once

// The geometry the 3-D renderer draws: render objects that live on one
// display adapter's device, as numbered blocks of vertices and triangles
// filled through lock, write, unlock; their collection; and the base of the
// builders that write procedural meshes into them.
//
// Writing a block: choose adapter, dynamic flag and vertex format before
// the first block; add (or select) the block, lockPoints, then for every
// vertex beginVertex, the setters, endVertex; unlockPoints records how many
// vertices were written. Triangles the same way into the triangle block of
// the same number; the renderer draws vertex block k with triangle block k.
//
// No lock: the owner fills an object and must not change it while the
// renderer draws it.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"

#include <cstdint>
#include <vector>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DLockPointsFail, ZENTException, "ZENTExceptionRenderObject3DLockPointsFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DInvalidVertexBlock, ZENTException, "ZENTExceptionRenderObject3DInvalidVertexBlock")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DPointsNotLocked, ZENTException, "ZENTExceptionRenderObject3DPointsNotLocked")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DVertexOverflow, ZENTException, "ZENTExceptionRenderObject3DVertexOverflow")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DVertexNotLocked, ZENTException, "ZENTExceptionRenderObject3DVertexNotLocked")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DLockIndicesFail, ZENTException, "ZENTExceptionRenderObject3DLockIndicesFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock, ZENTException,
    "ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObject3DIndicesNotLocked, ZENTException, "ZENTExceptionRenderObject3DIndicesNotLocked")

// Three vertex indices, in order.
struct ZENTIndexedTriangle {
    ZENTIndexedTriangle() = default;
    ZENTIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
        : index { a, b, c }
    {
    }
    bool operator==(const ZENTIndexedTriangle&) const = default;

    std::uint32_t index[3] = { 0, 0, 0 };
};

// A colour of four bytes red, green, blue, alpha, in that order in memory.
struct ZENTRGBA {
    ZENTRGBA() = default;
    ZENTRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(a)
    {
    }
    // From a 0xAARRGGBB word (the inverse of toD3DColour).
    explicit ZENTRGBA(std::uint32_t argb)
        : red(static_cast<std::uint8_t>(argb >> 16))
        , green(static_cast<std::uint8_t>(argb >> 8))
        , blue(static_cast<std::uint8_t>(argb))
        , alpha(static_cast<std::uint8_t>(argb >> 24))
    {
    }
    bool operator==(const ZENTRGBA&) const = default;

    // 0xAARRGGBB.
    std::uint32_t toD3DColour() const
    {
        return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16
            | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
    }

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

class ZENTRenderObject3D : public ZENTObject {
public:
    using Point = ZENT::Geometry::ThreeDimensional::Point;
    using Vector = ZENT::Geometry::ThreeDimensional::Vector;
    using TexturePoint = ZENT::Geometry::TwoDimensional::Point<double>;

    // Vertex formats: coloured (position, normal, diffuse, specular) and
    // textured (position, normal, one u, v pair).
    static constexpr std::uint32_t formatColoured = 0;
    static constexpr std::uint32_t formatTextured = 1;

    ZENTRenderObject3D() = default;
    ~ZENTRenderObject3D() override = default;
    ZENTRenderObject3D(const ZENTRenderObject3D&) = delete;
    ZENTRenderObject3D& operator=(const ZENTRenderObject3D&) = delete;

    std::uint32_t getAdapterIndex() const { return m_adapter; }
    void setAdapterIndex(const std::uint32_t& adapter) { m_adapter = adapter; }
    std::uint32_t getIsDynamic() const { return m_dynamic; }
    void setIsDynamic(const std::uint32_t& dynamic) { m_dynamic = dynamic; }
    std::uint32_t getVertexFormat() const { return m_format; }
    void setVertexFormat(const std::uint32_t& format) { m_format = format; }
    bool getIsVisible() const { return m_visible; }
    // The owning view hides an object it keeps for later.
    void setIsVisible(bool visible) { m_visible = visible; }
    // The drawing mode its collection gives it (the C-scan view's part
    // surface is 1); 0 otherwise.
    std::int32_t getRenderMode() const { return m_renderMode; }
    void setRenderMode(std::int32_t mode) { m_renderMode = mode; }

    // Makes a block for capacity vertices, makes it current, returns its number.
    virtual std::uint32_t addVertexBlock(std::uint32_t capacity) = 0;
    virtual void selectVertexBlock(std::uint32_t block) = 0;
    // 0 for a block that does not exist.
    virtual std::uint32_t getVertexCount(std::uint32_t block) const = 0;
    virtual std::uint32_t getVertexCapacity(std::uint32_t block) const = 0;
    // A new empty buffer for the current block (old contents gone).
    virtual void resizeVertexBlock(std::uint32_t capacity) = 0;
    virtual std::uint32_t getNumberOfIndexBlocks() const = 0;
    // False when there is no current vertex block.
    virtual bool lockPoints() = 0;
    virtual void beginVertex() = 0;
    virtual void setVertexPosition(const Point& position) = 0;
    virtual void setVertexNormal(const Vector& normal) = 0;
    // Coloured format only; the textured format writes nothing.
    virtual void setVertexDiffuse(const ZENTRGBA& colour) = 0;
    virtual void setVertexSpecular(const ZENTRGBA& colour) = 0;
    // Textured format only; the coloured format writes nothing.
    virtual void setVertexTextureCoordinates(const TexturePoint& uv) = 0;
    virtual void endVertex() = 0;
    // Records the vertices written as the block's count; nothing without a lock.
    virtual void unlockPoints() = 0;

private:
    std::uint32_t m_adapter = 0;
    std::uint32_t m_dynamic = 0;
    std::uint32_t m_format = formatColoured;
    bool m_visible = true;
    std::int32_t m_renderMode = 0;
};

class ZENTIndexedTriangleRenderObject3D : public ZENTRenderObject3D {
public:
    virtual std::uint32_t addIndexBlock(std::uint32_t capacity) = 0;
    virtual void selectIndexBlock(std::uint32_t block) = 0;
    virtual std::uint32_t getTriangleCount(std::uint32_t block) const = 0;
    virtual std::uint32_t getTriangleCapacity(std::uint32_t block) const = 0;
    virtual void resizeIndexBlock(std::uint32_t capacity) = 0;
    virtual bool lockIndices() = 0;
    virtual void beginTriangle() = 0;
    virtual void setTriangle(const ZENTIndexedTriangle& triangle) = 0;
    virtual void endTriangle() = 0;
    virtual void unlockIndices() = 0;
};
ZENT_CLASS_KEY(ZENTIndexedTriangleRenderObject3D)

// Render objects of one display adapter in insertion order, owned; new ones
// get the collection's adapter index and render mode (and, through the
// converters, its vertex format).
class ZENTIndexedTriangleRenderObject3DCollection {
public:
    using Objects = std::vector<ZENTIndexedTriangleRenderObject3D*>;
    using const_iterator = Objects::const_iterator;
    using iterator = Objects::iterator;

    ZENTIndexedTriangleRenderObject3DCollection() = default;
    ~ZENTIndexedTriangleRenderObject3DCollection();
    ZENTIndexedTriangleRenderObject3DCollection(const ZENTIndexedTriangleRenderObject3DCollection&) = delete;
    ZENTIndexedTriangleRenderObject3DCollection& operator=(const ZENTIndexedTriangleRenderObject3DCollection&) = delete;

    // Makes a render object through the class factory, appends it and
    // hands it out; true.
    bool addObject(ZENTIndexedTriangleRenderObject3D*& out);
    // Offers an object made elsewhere (an rvalue pointer, so that a named
    // pointer still reaches the making form above): taken, and owned from
    // then on, only when its adapter index is the collection's; otherwise
    // false and the caller keeps it.
    bool addObject(ZENTIndexedTriangleRenderObject3D*&& object);
    // Deletes the object and drops it; the iterator to the next one.
    iterator erase(iterator position);
    void deleteAllAndClear();

    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }
    iterator begin() { return m_objects.begin(); }
    iterator end() { return m_objects.end(); }
    std::size_t size() const { return m_objects.size(); }
    std::uint32_t getSize() const { return static_cast<std::uint32_t>(m_objects.size()); }
    bool empty() const { return m_objects.empty(); }

    std::uint32_t getAdapterIndex() const { return m_adapter; }
    void setAdapterIndex(std::uint32_t adapter) { m_adapter = adapter; }
    std::uint32_t getVertexFormat() const { return m_format; }
    void setVertexFormat(std::uint32_t format) { m_format = format; }
    std::int32_t getRenderMode() const { return m_renderMode; }
    // Given to the objects the collection makes from now on.
    void setRenderMode(std::int32_t mode) { m_renderMode = mode; }

private:
    Objects m_objects;
    std::uint32_t m_adapter = 0;
    std::uint32_t m_format = ZENTRenderObject3D::formatColoured;
    std::int32_t m_renderMode = 0;
};

// The base of the procedural mesh builders.
class ZENTIndexedTriangleRenderObject3DClassFactory : public ZENTObject {
public:
    // Writes the mesh into the object; false when it refused a lock.
    virtual bool build(ZENTIndexedTriangleRenderObject3D& object) = 0;
    // Makes the object through the class factory when null, builds into it
    // and hands it back (also when the build fails); the build's result.
    bool create(ZENTIndexedTriangleRenderObject3D*& object);

protected:
    using Point = ZENTRenderObject3D::Point;
    using Vector = ZENTRenderObject3D::Vector;

    // Dynamic buffers of coloured vertices.
    static void prepareObject(ZENTIndexedTriangleRenderObject3D& object);
    // Vertex block `block` ready for n vertices and locked: added when its
    // capacity is 0, selected, enlarged when too small (a block large
    // enough is reused as it is). False when the buffer refuses the lock.
    static bool lockVertexBlock(ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t n);
    // The same for triangle block `block` and n triangles.
    static bool lockIndexBlock(ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t n);
    static void writeVertex(ZENTIndexedTriangleRenderObject3D& object, const Point& position, const Vector& normal,
        const ZENTRGBA& diffuse, const ZENTRGBA& specular);
    // Writes the triangles (first + 0, 1, 2) of `count` groups of
    // `perGroup` vertices: one triangle per group of three, two
    // ((0, 1, 2) and (0, 2, 3)) per group of four. False on a refused lock.
    static bool writeTriangleGroups(
        ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t count, std::uint32_t perGroup);
    static Vector normalised(const Vector& v);
};
