/*
 * Keeps indexed triangle meshes in ordinary lists, one list per attribute, with no graphics device
 * involved. Two abstract layers give readers the points, normals and colours through iterators,
 * and the concrete template stores them and adds triangles and texture coordinates. A mesh is
 * filled by appending to each list and then read through begin and end pairs. The lists are
 * independent: nothing here checks that their lengths agree or that a triangle's indices name
 * existing points. The collection makes meshes through the global class factory and owns them
 * until it is emptied or destroyed.
 */
#pragma once

// Triangle geometry in plain memory: points with normals, diffuse and
// specular colours and texture coordinates, and triangles of point
// indices; and an owning collection of such objects. Templates over the
// five list types; the program uses the mesh arrays below.

#include "ZENTClassFactory.h"
#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTRenderObject3D.h"

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"

#include <cstdint>
#include <vector>

// The mesh arrays: the one set of list types the program uses.
using ZENTTriangleList = std::vector<ZENTIndexedTriangle>;
using ZENTPointList = std::vector<ZENT::Geometry::ThreeDimensional::Point>;
using ZENTNormalList = std::vector<ZENT::Geometry::ThreeDimensional::Vector>;
using ZENTColourList = std::vector<ZENTRGBA>;
using ZENTTextureCoordinateList = std::vector<ZENT::Geometry::TwoDimensional::Point<double>>;

// Spells out the five list types as text for the class key below. It is kept by hand, so a change
// to one of the aliases above has to be repeated here.
#define ZENT_MESH_ARRAYS_TEXT                                                                                          \
    "<std::vector<ZENTIndexedTriangle>, std::vector<ZENT::Geometry::ThreeDimensional::Point>, "                        \
    "std::vector<ZENT::Geometry::ThreeDimensional::Vector>, std::vector<ZENTRGBA>, "                                   \
    "std::vector<ZENT::Geometry::TwoDimensional::Point<double>>>"

// The least a reader or filler needs, depending on the point list type alone, so code for points
// need not know about normals, colours or triangles.
template <class PointList> class ZENTObject3D : public ZENTObject {
public:
    using PointType = typename PointList::value_type;

    virtual void clear() = 0;
    virtual void addPoint(const PointType& point) = 0;
    virtual std::uint32_t getNumberOfPoints() const = 0;
    // Built on the virtual count, so a derived class gets it by supplying getNumberOfPoints alone.
    virtual bool getHasPoints() const { return getNumberOfPoints() != 0; }
};

// Adds read access only. Each begin and end pair must come from the same object with no additions
// in between.
template <class PointList, class NormalList, class ColourList>
class ZENTTriangleObject3D : public ZENTObject3D<PointList> {
public:
    virtual typename PointList::const_iterator getPointsBegin() const = 0;
    virtual typename PointList::const_iterator getPointsEnd() const = 0;
    virtual typename NormalList::const_iterator getNormalsBegin() const = 0;
    virtual typename NormalList::const_iterator getNormalsEnd() const = 0;
    virtual typename ColourList::const_iterator getDiffuseBegin() const = 0;
    virtual typename ColourList::const_iterator getDiffuseEnd() const = 0;
    virtual typename ColourList::const_iterator getSpecularBegin() const = 0;
    virtual typename ColourList::const_iterator getSpecularEnd() const = 0;
};

// Entries in the point, normal, colour and texture lists are matched by position, so a filler has
// to add them in the same order.
template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTIndexedTriangleObject3D : public ZENTTriangleObject3D<PointList, NormalList, ColourList> {
public:
    using PointType = typename PointList::value_type;
    using NormalType = typename NormalList::value_type;
    using ColourType = typename ColourList::value_type;
    using TextureType = typename TextureList::value_type;
    using TriangleType = typename TriangleList::value_type;

    // Empties the triangles, points and texture coordinates; normals and
    // colours stay.
    void clear() override
    {
        // A mesh of 4 points and 4 normals has 0 points and still 4 normals after this call.
        m_triangles.clear();
        m_points.clear();
        m_textureCoordinates.clear();
    }
    // Appending may move the list's storage, which invalidates iterators taken from it earlier.
    // The same holds for the other add methods.
    void addPoint(const PointType& point) override { m_points.push_back(point); }
    // The count is narrowed to 32 bits.
    std::uint32_t getNumberOfPoints() const override { return static_cast<std::uint32_t>(m_points.size()); }

    typename PointList::const_iterator getPointsBegin() const override { return m_points.begin(); }
    typename PointList::const_iterator getPointsEnd() const override { return m_points.end(); }
    typename NormalList::const_iterator getNormalsBegin() const override { return m_normals.begin(); }
    typename NormalList::const_iterator getNormalsEnd() const override { return m_normals.end(); }
    typename ColourList::const_iterator getDiffuseBegin() const override { return m_diffuse.begin(); }
    typename ColourList::const_iterator getDiffuseEnd() const override { return m_diffuse.end(); }
    typename ColourList::const_iterator getSpecularBegin() const override { return m_specular.begin(); }
    typename ColourList::const_iterator getSpecularEnd() const override { return m_specular.end(); }

    virtual void addNormal(const NormalType& normal) { m_normals.push_back(normal); }
    virtual void addDiffuse(const ColourType& colour) { m_diffuse.push_back(colour); }
    virtual void addSpecular(const ColourType& colour) { m_specular.push_back(colour); }
    virtual void addTextureCoordinates(const TextureType& uv) { m_textureCoordinates.push_back(uv); }
    // The indices are stored unchecked, so triangles may be added before the points they refer to.
    virtual void addTriangle(const TriangleType& triangle) { m_triangles.push_back(triangle); }
    virtual std::uint32_t getNumberOfTextureCoordinates() const
    {
        return static_cast<std::uint32_t>(m_textureCoordinates.size());
    }
    virtual std::uint32_t getNumberOfTriangles() const { return static_cast<std::uint32_t>(m_triangles.size()); }
    // Tells only that the list is not empty, not that there is an entry for every point. The
    // colour tests below work the same way.
    virtual bool getHasTextureCoordinates() const { return !m_textureCoordinates.empty(); }
    virtual bool getHasDiffuse() const { return !m_diffuse.empty(); }
    virtual bool getHasSpecular() const { return !m_specular.empty(); }
    virtual typename TriangleList::const_iterator getTrianglesBegin() const { return m_triangles.begin(); }
    virtual typename TriangleList::const_iterator getTrianglesEnd() const { return m_triangles.end(); }
    virtual typename TextureList::const_iterator getTextureCoordinatesBegin() const
    {
        return m_textureCoordinates.begin();
    }
    virtual typename TextureList::const_iterator getTextureCoordinatesEnd() const { return m_textureCoordinates.end(); }

    // The list sizes, for the converters' checks.
    std::size_t getNumberOfNormals() const { return m_normals.size(); }
    // Diffuse and specular colours are counted apart because either list may be filled without the
    // other.
    std::size_t getNumberOfDiffuse() const { return m_diffuse.size(); }
    std::size_t getNumberOfSpecular() const { return m_specular.size(); }

private:
    TriangleList m_triangles;
    PointList m_points;
    NormalList m_normals;
    ColourList m_diffuse;
    ColourList m_specular;
    TextureList m_textureCoordinates;
};

using ZENTMeshTriangleObject3D = ZENTIndexedTriangleObject3D<ZENTTriangleList, ZENTPointList, ZENTNormalList,
    ZENTColourList, ZENTTextureCoordinateList>;
// The adjacent string literals join into one key, the template's name followed by its arguments.
ZENT_CLASS_KEY_NAMED(ZENTMeshTriangleObject3D, "ZENTIndexedTriangleObject3D" ZENT_MESH_ARRAYS_TEXT)

// Triangle objects in insertion order, owned.
template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTIndexedTriangleObject3DCollection {
public:
    using Object = ZENTIndexedTriangleObject3D<TriangleList, PointList, NormalList, ColourList, TextureList>;
    using Objects = std::vector<Object*>;
    using const_iterator = typename Objects::const_iterator;

    ZENTIndexedTriangleObject3DCollection() = default;
    // The collection deletes its objects, so copying is ruled out below: two copies would delete
    // the same ones.
    ~ZENTIndexedTriangleObject3DCollection() { deleteAllAndClear(); }
    ZENTIndexedTriangleObject3DCollection(const ZENTIndexedTriangleObject3DCollection&) = delete;
    ZENTIndexedTriangleObject3DCollection& operator=(const ZENTIndexedTriangleObject3DCollection&) = delete;

    // Makes a triangle object through the class factory, appends it and
    // hands it out; true.
    bool addObject(Object*& out)
    {
        // Room is made before the object exists. The push_back below then cannot fail for lack of
        // memory, which would leave the new object without an owner.
        m_objects.reserve(m_objects.size() + 1);
        out = createFromClassFactory<Object>(globalClassFactory);
        // From here the collection owns the object. The caller may fill it through the pointer but
        // must not delete it.
        m_objects.push_back(out);
        return true;
    }
    void deleteAllAndClear()
    {
        // Pointers handed out by addObject are dangling after this loop.
        for (Object* object : m_objects) {
            delete object;
        }
        // Emptying the list lets the destructor run this again without deleting anything twice.
        m_objects.clear();
    }
    // Iteration yields pointers, so the objects can be changed even through a const collection. A
    // later addObject may invalidate the iterators, while the object pointers stay valid.
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }
    std::size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }

private:
    Objects m_objects;
};

using ZENTMeshTriangleObject3DCollection = ZENTIndexedTriangleObject3DCollection<ZENTTriangleList, ZENTPointList,
    ZENTNormalList, ZENTColourList, ZENTTextureCoordinateList>;
