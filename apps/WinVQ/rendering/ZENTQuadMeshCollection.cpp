/*
 * Loads part meshes, brings them to a common scale and grid step, and translates between cells and
 * surface points in both directions. Files are added first; finalise then derives one scale,
 * offset and step from all of them and replaces each mesh by its reduced, normalised form. A cell
 * query mirrors the cell for the whole collection, finds the entry whose rectangle holds it,
 * divides by the step and mirrors again within the entry. Picking goes the other way, from a ray
 * hit to a quad and then to a cell inside that quad.
 */
#include "ZENTQuadMeshCollection.h"

#include "QuadIndicesIntersectionStatus.h"

#include <cmath>

namespace {

using Vector = ZENTQuadMeshCollection::Vector;
using Point = ZENTQuadMeshCollection::Point;

// The length is the divisor, so v must not be a zero vector.
Vector normalise(const Vector& v)
{
    return v / std::sqrt(v.lSqr());
}

} // namespace

// The former setting is read in the initialiser list, before the body overwrites it.
ZENTQuadMeshCollection::DepthScalingScope::DepthScalingScope(ZENTQuadMeshCollection& collection, bool depthScaling)
    : m_collection(collection)
    , m_remembered(collection.getDepthScaling())
{
    m_collection.setDepthScaling(depthScaling);
}

ZENTQuadMeshCollection::DepthScalingScope::~DepthScalingScope()
{
    m_collection.setDepthScaling(m_remembered);
}

ZENTQuadMeshCollection::ZENTQuadMeshCollection()
{
    m_uvBounds.set({ 0, 0 }, { 1, 1 });
}

ZENTQuadMeshCollection::~ZENTQuadMeshCollection()
{
    // The group only refers to the entries' meshes.
    m_group.clear();
}

bool ZENTQuadMeshCollection::addMeshFile(const MeshFileInfo& info)
{
    if (m_finalised)
        return false;
    // Entries are allocated one by one because the group keeps the address of each mesh; growth of
    // the vector moves only the pointers, not the meshes.
    m_entries.push_back(std::make_unique<Entry>());
    Entry& entry = *m_entries.back();
    try {
        entry.mesh.load(info.path.c_str());
    } catch (...) {
        return false;
    }
    entry.mesh.setDoFlipNormals(info.flipNormals);
    entry.mesh.setAxisFlipFlags(info.flipU, info.flipV);
    // Bounded by the loaded meshes only: a file that failed before must not
    // pull the origin into the box.
    if (!m_isBounded)
        m_bounds = entry.mesh.getBoundingBoxAA();
    else
        m_bounds.expand(entry.mesh.getBoundingBoxAA());
    m_isBounded = true;

    // Only the descriptive base part is assigned, so the mesh just loaded stays as it is.
    static_cast<MeshFileInfo&>(entry) = info;
    const auto extent = info.uvBox.getd();
    // The default rectangle is taken here, while the mesh still has its full grid: 300 by 200
    // quads cover 300 by 200 cells. After finalise the extents would be the reduced ones.
    if (extent.getdU() == 0 && extent.getdV() == 0) {
        const auto quads = entry.mesh.getExtents();
        entry.uvBox.set({ 0, 0 }, { int(quads.getdU()), int(quads.getdV()) });
    }
    m_group.addQuadMesh(&entry.mesh);
    return true;
}

std::uint32_t ZENTQuadMeshCollection::getStepForQuads(std::uint64_t totalQuads, std::uint32_t quadBudget)
{
    // An empty collection needs no subsampling (the unsigned "total - 1"
    // would wrap to a huge count).
    if (totalQuads == 0 || quadBudget == 0)
        return 1;
    // This is a division rounded up. With a budget of 262144, a total of 1000000 gives n = 4 and
    // so s = 2; keeping every second point both ways leaves about 250000 quads, within the budget.
    const std::uint64_t n = (totalQuads - 1) / quadBudget + 1;
    std::uint64_t s = 1;
    while (s * s < n)
        ++s;
    return std::uint32_t(s);
}

bool ZENTQuadMeshCollection::finalise()
{
    if (m_finalised)
        return true;
    const double longest = m_bounds.getLongestAxisSize();
    // A box without size would divide by zero, so it keeps scale 1. A longest side of 240 gives 12
    // / 240 = 0.05.
    m_scale = longest == 0.0 ? 1.0 : m_targetSize / longest;
    const Point centre = m_bounds.getCentrePoint();
    m_offset = Point(0.0, 0.0, 0.0) - centre;

    // The total spans all entries, so they share one step, and it must be taken before the loop
    // below replaces the meshes by smaller ones.
    std::uint64_t total = 0;
    for (const auto& entry : m_entries) {
        const auto quads = entry->mesh.getExtents();
        total += std::uint64_t(quads.getdU()) * quads.getdV();
    }
    m_step = getStepForQuads(total, m_quadBudget);

    m_uvBounds.set({ 0, 0 }, { 1, 1 });
    for (const auto& entry : m_entries) {
        // The reduced grid goes through a temporary, and the entry's mesh object stays at its
        // address, so the group's reference to it remains valid.
        ZENTDynamicLinearScaleRectMesh subsampled;
        entry->mesh.getSubSampled(RectMesh::ResampleByFactor, m_step, subsampled);
        subsampled.getNormalised(m_scale, m_offset, entry->mesh);
        // Rectangles stay in full-resolution cells even though the meshes now have fewer points;
        // the step links the two.
        const UVBox& box = entry->uvBox;
        m_uvBounds.expand(UVBounds({ std::uint32_t(box.getp().getU()), std::uint32_t(box.getp().getV()) },
            { std::uint32_t(box.getd().getdU()), std::uint32_t(box.getd().getdV()) }));
    }
    m_finalised = true;
    return true;
}

void ZENTQuadMeshCollection::clear()
{
    // The group goes first, since it refers to meshes that the entries own.
    m_group.clear();
    m_entries.clear();
    m_scale = 0.0;
    m_offset = Vector(0.0, 0.0, 0.0);
    // With this reset, the next file loaded replaces the old box instead of widening it. Flip
    // flags, depth scaling and camera are kept.
    m_isBounded = false;
    m_finalised = false;
}

// Mirroring is its own inverse, so the same call serves both directions: in an extent of 100, u =
// 10 becomes 89 and 89 becomes 10.
ZENTQuadMeshCollection::UV ZENTQuadMeshCollection::flipUV(const UV& uv) const
{
    const auto extent = m_uvBounds.getd();
    const int u = m_flipU ? int(extent.getdU()) - 1 - uv.getU() : uv.getU();
    const int v = m_flipV ? int(extent.getdV()) - 1 - uv.getV() : uv.getV();
    return UV(u, v);
}

// Also its own inverse, provided that both calls use the same size; callers pass the size of the
// grid in which local is counted.
ZENTQuadMeshCollection::GridIndex ZENTQuadMeshCollection::mirrorInEntry(
    const Entry& entry, const GridIndex& local, std::uint32_t sizeU, std::uint32_t sizeV)
{
    const int u = entry.flipU ? int(sizeU) - 1 - local.getU() : local.getU();
    const int v = entry.flipV ? int(sizeV) - 1 - local.getV() : local.getV();
    return GridIndex(u, v);
}

ZENTQuadMeshCollection::GridIndex ZENTQuadMeshCollection::getLocalPoint(EntryIterator entry, const UV& uv) const
{
    const Entry& e = **entry;
    const UV& origin = e.uvBox.getp();
    const int step = int(m_step);
    // Integer division sends a block of step cells to one grid point: with origin 100 and step 4,
    // cells 104 to 107 all give 1. In an entry flipped in u with 25 quads, 1 then becomes 23.
    const GridIndex local((uv.getU() - origin.getU()) / step, (uv.getV() - origin.getV()) / step);
    const auto size = e.mesh.getExtents();
    return mirrorInEntry(e, local, size.getdU(), size.getdV());
}

bool ZENTQuadMeshCollection::findMesh(const UV& uv, EntryIterator& entry, GridIndex& local) const
{
    const UV p = flipUV(uv);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->uvBox.isInside(p)) {
            entry = it;
            local = getLocalPoint(it, p);
            return true;
        }
    }
    return false;
}

bool ZENTQuadMeshCollection::getUVOfEntryPoint(
    EntryIterator entry, const GridIndex& local, bool subsampled, UV& uv) const
{
    const Entry& e = **entry;
    std::int64_t sizeU = 0;
    std::int64_t sizeV = 0;
    // The range check and the mirroring both need the size of the grid that local is counted in,
    // hence the choice here.
    if (subsampled) {
        sizeU = e.mesh.getExtents().getdU();
        sizeV = e.mesh.getExtents().getdV();
    } else {
        sizeU = e.uvBox.getd().getdU();
        sizeV = e.uvBox.getd().getdV();
    }
    if (local.getU() < 0 || local.getU() >= sizeU || local.getV() < 0 || local.getV() >= sizeV) {
        uv = UV(0, 0);
        return false;
    }
    const GridIndex mirrored = mirrorInEntry(e, local, std::uint32_t(sizeU), std::uint32_t(sizeV));
    const int factor = subsampled ? int(m_step) : 1;
    const UV& origin = e.uvBox.getp();
    // A reduced index returns the first cell of its block, so a round trip can lose the remainder:
    // with origin 100 and step 4, cell 107 gives 1, and 1 gives 104, when nothing is flipped.
    uv = flipUV(UV(origin.getU() + mirrored.getU() * factor, origin.getV() + mirrored.getV() * factor));
    return true;
}

bool ZENTQuadMeshCollection::getUVOfMeshPoint(
    const RectMesh* mesh, const GridIndex& local, bool subsampled, UV& uv) const
{
    auto found = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end() && mesh != nullptr; ++it) {
        if (&(*it)->mesh == mesh) {
            found = it;
            break;
        }
    }
    // A mesh object that is not one of the entries can still match by name; among equal names the
    // first added wins. A null mesh skips both searches and ends in false.
    if (found == m_entries.end() && mesh != nullptr) {
        const std::string name = mesh->getShortFileName();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->mesh.getShortFileName() == name) {
                found = it;
                break;
            }
        }
    }
    if (found == m_entries.end()) {
        uv = UV(0, 0);
        return false;
    }
    return getUVOfEntryPoint(found, local, subsampled, uv);
}

bool ZENTQuadMeshCollection::getSurfacePointAndAxes(
    const UV& uv, Point& point, Vector& uAxis, Vector& vAxis, Vector& normal)
{
    EntryIterator entry;
    GridIndex local;
    if (!findMesh(uv, entry, local))
        return false;
    const Entry& e = **entry;
    const RectMesh& mesh = e.mesh;
    const Point p = mesh.getPoint(local);
    // The collection's flip and the entry's flip each reverse the direction, so two together
    // cancel out. The v sign has one more reversal: with no flips, vAxis starts towards decreasing
    // v.
    const int su = (m_flipU ? -1 : 1) * (e.flipU ? -1 : 1);
    const int sv = -1 * (m_flipV ? -1 : 1) * (e.flipV ? -1 : 1);
    const GridIndex alongU(local.getU() + su, local.getV());
    const GridIndex alongV(local.getU(), local.getV() + sv);
    // Without both neighbours no axes can be formed; the outputs are then left untouched.
    if (!mesh.getIsPointValid(alongU) || !mesh.getIsPointValid(alongV))
        return false;
    const Vector u = normalise(mesh.getPoint(alongU) - p);
    const Vector w = mesh.getPoint(alongV) - p;
    // Grid edges need not be perpendicular, so the part of w along u is removed first: u = (1,0,0)
    // and w = (1,2,0) give v = (0,1,0).
    Vector v = normalise(w - u * w.dot(u));
    Vector n = u.cross(v);
    Vector quadNormal = mesh.getQuadUnitNormalVector(local, true);
    if (e.flipNormals)
        quadNormal = -quadNormal;
    // Both n and v are negated so that n remains the cross product of u and v; u keeps its
    // direction.
    if (quadNormal.dot(n) < 0.0) {
        n = -n;
        v = -v;
    }
    point = p;
    uAxis = u;
    vAxis = v;
    normal = n;
    return true;
}

bool ZENTQuadMeshCollection::pickUV(const Point& origin, const Vector& direction, UV& uv, bool depthScaling)
{
    // The scope restores the former depth scaling on each return below, the early ones included.
    const DepthScalingScope scope(*this, depthScaling);
    const auto status = m_group.getIntersectionStatus(origin, direction, false);
    if (!status.getIsValid())
        return false;
    auto found = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (&(*it)->mesh == &status.getQuadMesh()) {
            found = it;
            break;
        }
    }
    if (found == m_entries.end())
        return false;
    const Entry& e = **found;
    const RectMesh& mesh = e.mesh;
    // The search reports the quad with the mesh's axis flips applied; its
    // corner and edges are read at the stored index.
    const GridIndex reported = status.getIndices();
    const auto size = mesh.getExtents();
    const GridIndex idx = mirrorInEntry(e, reported, size.getdU(), size.getdV());
    const Point corner = mesh.getPoint(idx);
    const auto [a, b] = mesh.getQuadBasis(idx);
    // The quad's edges may be skewed, so plain projection would mix them. The dual vectors solve x
    // = s * a + t * b: dualA gives 1 with a and 0 with b. For a = (2,0,0), b = (1,1,0) and x =
    // (1.5,0.5,0), both s and t come out as 0.5. Parallel edges would make det zero.
    const double aa = a.dot(a);
    const double ab = a.dot(b);
    const double bb = b.dot(b);
    const double det = aa * bb - ab * ab;
    const Vector dualA = (a * bb - b * ab) / det;
    const Vector dualB = (b * aa - a * ab) / det;
    const Vector x = status.getQuadPoint() - corner;
    const int step = int(m_step);
    // The fraction along an edge selects one of step cells: 0.6 with step 4 gives 2, which
    // mirroring turns into 1.
    int fu = int(std::trunc(double(step) * x.dot(dualA)));
    int fv = int(std::trunc(double(step) * x.dot(dualB)));
    // Within a mirrored quad the cells run against the stored grid.
    if (e.flipU)
        fu = step - 1 - fu;
    if (e.flipV)
        fv = step - 1 - fv;
    const UV& boxOrigin = e.uvBox.getp();
    // The reported index is used here, not idx, because cells are counted in the entry's mirrored
    // order. Origin 100, reported 1, step 4 and fu 1 give u = 105 before the collection's flip.
    uv = flipUV(UV(boxOrigin.getU() + reported.getU() * step + fu, boxOrigin.getV() + reported.getV() * step + fv));
    return true;
}

ZENT::Geometry::TwoDimensional::Vector<std::uint32_t> ZENTQuadMeshCollection::getUVExtent() const
{
    return m_uvBounds.getd();
}

ZENT::Geometry::TwoDimensional::Vector<std::uint32_t> ZENTQuadMeshCollection::getSubsampledUVExtent() const
{
    const auto extent = m_uvBounds.getd();
    // The division rounds down: an extent of 10 with step 4 gives 2.
    return { extent.getdU() / m_step, extent.getdV() / m_step };
}

std::uint32_t ZENTQuadMeshCollection::getNumberOfMeshes() const
{
    return m_finalised ? std::uint32_t(m_entries.size()) : 0;
}

ZENTQuadMeshCollection::Point ZENTQuadMeshCollection::getCentre() const
{
    return Point(0.0, 0.0, 0.0) - m_offset;
}

ZENTQuadMeshCollection::Point ZENTQuadMeshCollection::getNormalisedPoint(const Point& p) const
{
    // The offset is in file units, so it must be added before scaling: with centre 100 and scale
    // 0.05, 220 becomes 6.
    const Point shifted = p + m_offset;
    return Point(m_scale * shifted.getX(), m_scale * shifted.getY(), m_scale * shifted.getZ());
}

void ZENTQuadMeshCollection::setFlipFlags(bool flipU, bool flipV)
{
    m_flipU = flipU;
    m_flipV = flipV;
}

void ZENTQuadMeshCollection::getFlipFlags(bool& flipU, bool& flipV) const
{
    flipU = m_flipU;
    flipV = m_flipV;
}

void ZENTQuadMeshCollection::setDepthScaling(bool depthScaling)
{
    // Reaches only the entries present at the call; a file added later does not receive the
    // setting from here.
    for (const auto& entry : m_entries)
        entry->mesh.setDepthScaling(depthScaling);
    m_depthScaling = depthScaling;
}

void ZENTQuadMeshCollection::setRenderTransforms(const ZENTRenderPipelineTransforms& transforms)
{
    m_camera = transforms;
    for (const auto& entry : m_entries)
        entry->mesh.setRenderTransforms(transforms);
}
