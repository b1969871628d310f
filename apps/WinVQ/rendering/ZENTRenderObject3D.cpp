// The render-object collection and the builders' base.
#include "ZENTRenderObject3D.h"

#include "ZENTClassFactory.h"

#include <cmath>

ZENTIndexedTriangleRenderObject3DCollection::~ZENTIndexedTriangleRenderObject3DCollection()
{
    deleteAllAndClear();
}

bool ZENTIndexedTriangleRenderObject3DCollection::addObject(ZENTIndexedTriangleRenderObject3D*& out)
{
    // Room is made before the object exists, so the push_back below cannot fail for memory and
    // leave an object that nobody owns.
    m_objects.reserve(m_objects.size() + 1);
    out = createFromClassFactory<ZENTIndexedTriangleRenderObject3D>(globalClassFactory);
    // The adapter has to be known before the first block is added. The collection's vertex format
    // is not passed on here.
    out->setAdapterIndex(m_adapter);
    out->setRenderMode(m_renderMode);
    m_objects.push_back(out);
    return true;
}

bool ZENTIndexedTriangleRenderObject3DCollection::addObject(ZENTIndexedTriangleRenderObject3D*&& object)
{
    // An accepted object keeps its own render mode; only the adapter has to match.
    if (object == nullptr || object->getAdapterIndex() != m_adapter) {
        return false;
    }
    m_objects.push_back(object);
    return true;
}

// The vector holds plain pointers, so the object is deleted before its slot goes. position must
// not be end(), and a loop has to go on from the returned iterator, because vector erasure
// invalidates the old one.
ZENTIndexedTriangleRenderObject3DCollection::iterator ZENTIndexedTriangleRenderObject3DCollection::erase(
    iterator position)
{
    delete *position;
    return m_objects.erase(position);
}

void ZENTIndexedTriangleRenderObject3DCollection::deleteAllAndClear()
{
    for (ZENTIndexedTriangleRenderObject3D* object : m_objects) {
        delete object;
    }
    m_objects.clear();
}

bool ZENTIndexedTriangleRenderObject3DClassFactory::create(ZENTIndexedTriangleRenderObject3D*& object)
{
    if (object == nullptr) {
        object = createFromClassFactory<ZENTIndexedTriangleRenderObject3D>(globalClassFactory);
    }
    // Passing the same pointer again rebuilds into the same object, whose blocks are reused when
    // large enough. No reference to it is kept here.
    return build(*object);
}

// Call this before lockVertexBlock adds the first block, because flag and format must be settled
// by then.
void ZENTIndexedTriangleRenderObject3DClassFactory::prepareObject(ZENTIndexedTriangleRenderObject3D& object)
{
    if (object.getIsDynamic() != 1) {
        object.setIsDynamic(1);
    }
    if (object.getVertexFormat() != ZENTRenderObject3D::formatColoured) {
        object.setVertexFormat(ZENTRenderObject3D::formatColoured);
    }
}

bool ZENTIndexedTriangleRenderObject3DClassFactory::lockVertexBlock(
    ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t n)
{
    if (object.getVertexCapacity(block) == 0) {
        // The new block's number is not compared with the one asked for, so a caller must ask for
        // new blocks in numbering order.
        object.addVertexBlock(n);
    }
    object.selectVertexBlock(block);
    if (object.getVertexCapacity(block) < n) {
        object.resizeVertexBlock(n);
    }
    // An object can refuse by returning false or by throwing; callers see false in both cases. The
    // exception arrives as a pointer and is deleted here.
    try {
        return object.lockPoints();
    } catch (ZENTExceptionRenderObject3DLockPointsFail* e) {
        delete e;
        return false;
    }
}

bool ZENTIndexedTriangleRenderObject3DClassFactory::lockIndexBlock(
    ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t n)
{
    if (object.getTriangleCapacity(block) == 0) {
        object.addIndexBlock(n);
    }
    object.selectIndexBlock(block);
    if (object.getTriangleCapacity(block) < n) {
        object.resizeIndexBlock(n);
    }
    try {
        return object.lockIndices();
    } catch (ZENTExceptionRenderObject3DLockIndicesFail* e) {
        delete e;
        return false;
    }
}

// Needs the lock from lockVertexBlock and may be called at most n times for it. The two colours
// are stored only in the coloured format.
void ZENTIndexedTriangleRenderObject3DClassFactory::writeVertex(ZENTIndexedTriangleRenderObject3D& object,
    const Point& position, const Vector& normal, const ZENTRGBA& diffuse, const ZENTRGBA& specular)
{
    object.beginVertex();
    object.setVertexPosition(position);
    object.setVertexNormal(normal);
    object.setVertexDiffuse(diffuse);
    object.setVertexSpecular(specular);
    object.endVertex();
}

bool ZENTIndexedTriangleRenderObject3DClassFactory::writeTriangleGroups(
    ZENTIndexedTriangleRenderObject3D& object, std::uint32_t block, std::uint32_t count, std::uint32_t perGroup)
{
    // Two groups of four need 4 triangles; the second group starts at vertex 4 and gives (4, 5, 6)
    // and (4, 6, 7). The four vertices must run around the outline, since both triangles share the
    // diagonal from first to third.
    const std::uint32_t perTriangles = perGroup == 4 ? 2 : 1;
    if (!lockIndexBlock(object, block, count * perTriangles)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t first = perGroup * i;
        object.beginTriangle();
        object.setTriangle(ZENTIndexedTriangle(first, first + 1, first + 2));
        object.endTriangle();
        if (perTriangles == 2) {
            object.beginTriangle();
            object.setTriangle(ZENTIndexedTriangle(first, first + 2, first + 3));
            object.endTriangle();
        }
    }
    object.unlockIndices();
    return true;
}

// v must not have zero length, as it is divided by that length.
ZENTIndexedTriangleRenderObject3DClassFactory::Vector ZENTIndexedTriangleRenderObject3DClassFactory::normalised(
    const Vector& v)
{
    return v / std::sqrt(v.lSqr());
}
