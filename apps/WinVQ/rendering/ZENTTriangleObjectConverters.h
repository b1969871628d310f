#pragma once

// The converters between the geometry forms: the part surface's quad
// meshes into triangle objects (one per mesh), a triangle object into a
// Direct3D render object, and a whole collection of triangle objects into
// render objects. Templates over the five list types, like the triangle
// objects; each converter is a class-factory class of its own.

#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTQuadMeshCollection.h"
#include "ZENTTriangleObject3D.h"

#include <cstdint>

template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTRenderObject3DClassFactory : public ZENTObject {
public:
    using Source = ZENTIndexedTriangleObject3D<TriangleList, PointList, NormalList, ColourList, TextureList>;
    virtual bool create(const Source& source, ZENTRenderObject3D* target) = 0;
};

// Copies a triangle object into a Direct3D render object as one more block
// pair, triangles with their indices reversed; a target of another kind is
// left alone (false). True when it copied. A source with fewer normals
// than points, or a non-empty colour or texture list shorter than the
// points, throws ZENTExceptionSequenceInvalidIndex before any block is added.
template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTRenderObjectD3DClassFactory
    : public ZENTRenderObject3DClassFactory<TriangleList, PointList, NormalList, ColourList, TextureList> {
public:
    using Source = ZENTIndexedTriangleObject3D<TriangleList, PointList, NormalList, ColourList, TextureList>;

    bool create(const Source& source, ZENTRenderObject3D* target) override
    {
        auto* object = dynamic_cast<ZENTIndexedTriangleRenderObjectD3D*>(target);
        if (object == nullptr) {
            return false;
        }
        const std::uint32_t n = source.getNumberOfPoints();
        const bool hasTexture = source.getHasTextureCoordinates();
        const bool hasDiffuse = source.getHasDiffuse();
        const bool hasSpecular = source.getHasSpecular();
        if (source.getNumberOfNormals() < n || (hasTexture && source.getNumberOfTextureCoordinates() < n)
            || (hasDiffuse && source.getNumberOfDiffuse() < n) || (hasSpecular && source.getNumberOfSpecular() < n)) {
            throw new ZENTExceptionSequenceInvalidIndex;
        }

        object->addVertexBlock(n);
        object->lockPoints();
        auto normal = source.getNormalsBegin();
        auto texture = source.getTextureCoordinatesBegin();
        auto diffuse = source.getDiffuseBegin();
        auto specular = source.getSpecularBegin();
        for (auto point = source.getPointsBegin(); point != source.getPointsEnd(); ++point) {
            object->beginVertex();
            object->setVertexPosition(*point);
            object->setVertexNormal(*normal++);
            if (hasTexture) {
                object->setVertexTextureCoordinates(*texture++);
            }
            if (hasDiffuse) {
                object->setVertexDiffuse(*diffuse++);
            }
            if (hasSpecular) {
                object->setVertexSpecular(*specular++);
            }
            object->endVertex();
        }
        object->unlockPoints();

        object->addIndexBlock(source.getNumberOfTriangles());
        object->lockIndices();
        for (auto triangle = source.getTrianglesBegin(); triangle != source.getTrianglesEnd(); ++triangle) {
            object->beginTriangle();
            object->setTriangle(ZENTIndexedTriangle(triangle->index[2], triangle->index[1], triangle->index[0]));
            object->endTriangle();
        }
        object->unlockIndices();
        return true;
    }
};

// Replaces the target's objects by one render object per triangle object,
// each with the target's adapter index and vertex format.
template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTTriangleRenderObject3DCollectionClassFactory : public ZENTObject {
public:
    using Source = ZENTIndexedTriangleObject3DCollection<TriangleList, PointList, NormalList, ColourList, TextureList>;

    virtual bool create(const Source& source, ZENTIndexedTriangleRenderObject3DCollection& target)
    {
        target.deleteAllAndClear();
        ZENTRenderObjectD3DClassFactory<TriangleList, PointList, NormalList, ColourList, TextureList> copier;
        for (const auto* object : source) {
            ZENTIndexedTriangleRenderObject3D* added = nullptr;
            target.addObject(added);
            added->setVertexFormat(target.getVertexFormat());
            added->setAdapterIndex(target.getAdapterIndex());
            copier.create(*object, added);
        }
        return true;
    }
};

// Replaces the target's objects by one triangle object per mesh of the
// part surface: every grid point (invalid ones as the origin, facing +z,
// at texture coordinate (0, 0), so that point k is grid point
// (k mod (nU + 1), k div (nU + 1))) and two triangles per valid quad. The
// texture coordinates place the mesh's cells in the collection's (u, v)
// extent; a mesh without quads along an axis gives 0 for that term.
template <class TriangleList, class PointList, class NormalList, class ColourList, class TextureList>
class ZENTTriangleObjectCollection3DClassFactory : public ZENTObject {
public:
    using Target = ZENTIndexedTriangleObject3DCollection<TriangleList, PointList, NormalList, ColourList, TextureList>;
    using Object = typename Target::Object;
    using TextureType = typename TextureList::value_type;
    using TriangleType = typename TriangleList::value_type;

    virtual bool build(const ZENTQuadMeshCollection& source, Target& target)
    {
        using GridIndex = ZENTQuadMeshCollection::GridIndex;
        target.deleteAllAndClear();
        const auto extent = source.getUVExtent();
        const double totalU = static_cast<double>(extent.getdU());
        const double totalV = static_cast<double>(extent.getdV());

        for (auto entry = source.getMeshesBegin(); entry != source.getMeshesEnd(); ++entry) {
            const ZENTQuadMeshCollection::Entry& e = **entry;
            Object* object = nullptr;
            target.addObject(object);
            const std::int64_t ou = e.uvBox.getp().getU();
            const std::int64_t ov = e.uvBox.getp().getV();
            const std::uint32_t bU = static_cast<std::uint32_t>(e.uvBox.getd().getdU());
            const std::uint32_t bV = static_cast<std::uint32_t>(e.uvBox.getd().getdV());
            const auto extents = e.mesh.getExtents();
            const std::uint32_t nU = extents.getdU();
            const std::uint32_t nV = extents.getdV();
            const double sign = e.flipNormals ? -1.0 : 1.0;

            for (std::uint32_t v = 0; v <= nV; ++v) {
                for (std::uint32_t u = 0; u <= nU; ++u) {
                    const GridIndex g(static_cast<int>(u), static_cast<int>(v));
                    if (e.mesh.getIsPointValid(g)) {
                        const std::uint32_t uu = e.flipU ? nU - u : u;
                        const std::uint32_t vv = e.flipV ? nV - v : v;
                        object->addPoint(e.mesh.getPoint(g));
                        object->addNormal(e.mesh.getPointUnitNormalVector(g) * sign);
                        object->addTextureCoordinates(
                            TextureType(static_cast<double>(cellOffset(bU, uu, nU) + ou) / totalU,
                                static_cast<double>(cellOffset(bV, vv, nV) + ov) / totalV));
                    } else {
                        object->addPoint(ZENTQuadMeshCollection::Point(0.0, 0.0, 0.0));
                        object->addNormal(ZENTQuadMeshCollection::Vector(0.0, 0.0, 1.0));
                        object->addTextureCoordinates(TextureType(0.0, 0.0));
                    }
                }
            }

            const std::uint32_t w = nU + 1;
            for (std::uint32_t v = 0; v < nV; ++v) {
                for (std::uint32_t u = 0; u < nU; ++u) {
                    if (!e.mesh.getIsQuadValid(GridIndex(static_cast<int>(u), static_cast<int>(v)))) {
                        continue;
                    }
                    const std::uint32_t i00 = w * v + u;
                    const std::uint32_t i10 = i00 + 1;
                    const std::uint32_t i11 = w * (v + 1) + u + 1;
                    const std::uint32_t i01 = w * (v + 1) + u;
                    object->addTriangle(TriangleType(i00, i10, i11));
                    object->addTriangle(TriangleType(i00, i11, i01));
                }
            }
        }
        return true;
    }

private:
    // (box size x grid step) div quads, in unsigned arithmetic; 0 without quads.
    static std::int64_t cellOffset(std::uint32_t boxSize, std::uint32_t step, std::uint32_t quads)
    {
        return quads == 0 ? 0 : static_cast<std::int64_t>((boxSize * step) / quads);
    }
};

using ZENTMeshRenderObject3DClassFactory = ZENTRenderObject3DClassFactory<ZENTTriangleList, ZENTPointList,
    ZENTNormalList, ZENTColourList, ZENTTextureCoordinateList>;
using ZENTMeshRenderObjectD3DClassFactory = ZENTRenderObjectD3DClassFactory<ZENTTriangleList, ZENTPointList,
    ZENTNormalList, ZENTColourList, ZENTTextureCoordinateList>;
using ZENTMeshTriangleRenderObject3DCollectionClassFactory
    = ZENTTriangleRenderObject3DCollectionClassFactory<ZENTTriangleList, ZENTPointList, ZENTNormalList, ZENTColourList,
        ZENTTextureCoordinateList>;
using ZENTMeshTriangleObjectCollection3DClassFactory = ZENTTriangleObjectCollection3DClassFactory<ZENTTriangleList,
    ZENTPointList, ZENTNormalList, ZENTColourList, ZENTTextureCoordinateList>;

ZENT_CLASS_KEY_NAMED(ZENTMeshRenderObject3DClassFactory, "ZENTRenderObject3DClassFactory" ZENT_MESH_ARRAYS_TEXT)
ZENT_CLASS_KEY_NAMED(ZENTMeshTriangleRenderObject3DCollectionClassFactory,
    "ZENTTriangleRenderObject3DCollectionClassFactory" ZENT_MESH_ARRAYS_TEXT)
ZENT_CLASS_KEY_NAMED(
    ZENTMeshTriangleObjectCollection3DClassFactory, "ZENTTriangleObjectCollection3DClassFactory" ZENT_MESH_ARRAYS_TEXT)
