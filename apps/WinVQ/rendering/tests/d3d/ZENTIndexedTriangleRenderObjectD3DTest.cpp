// The Direct3D render object on one display: blocks, the lock, write,
// unlock protocol, the bytes of both vertex formats, and every refusal.
#include "ZENTRenderObjectD3DTestSupport.h"

#include <functional>

namespace d3d = outside::d3d9;
using namespace WinVQD3DTest;

namespace renderobjectd3dtest {

using Point = ZENTRenderObject3D::Point;
using Vector = ZENTRenderObject3D::Vector;
using TexturePoint = ZENTRenderObject3D::TexturePoint;

// Drives a render object through its write protocol and reads the buffers back to compare them.
// Vertices and indices lie in numbered blocks; adding or selecting a block makes it current, a
// lock opens it, and each record is written between a begin and an end call. Unlocking leaves no
// current block, so writing again needs a select first. Failures are injected into single Direct3D
// calls to show which exception each one raises and that the existing blocks survive it.
class ZENTIndexedTriangleRenderObjectD3D : public WinVQD3DObjectFixture {
protected:
    // Writes the positions (i, 2i, 3i) of `count` vertices into the current block.
    static void writeVertices(::ZENTIndexedTriangleRenderObjectD3D& object, std::uint32_t count)
    {
        // The block must already be current, from an add, a select or a resize. A failed assertion
        // leaves only this helper, so the calling test goes on.
        ASSERT_TRUE(object.lockPoints());
        for (std::uint32_t i = 0; i < count; ++i) {
            object.beginVertex();
            object.setVertexPosition(Point(i, 2.0 * i, 3.0 * i));
            object.setVertexNormal(Vector(0.0, 0.0, 1.0));
            object.endVertex();
        }
        // Ends the block's turn as current: a test that writes twice has to select the block again
        // in between.
        object.unlockPoints();
    }
};

TEST_F(ZENTIndexedTriangleRenderObjectD3D, ANewObjectHasNoBlocks)
{
    const auto object = makeObject();
    // Queries about a block that does not exist answer zero instead of throwing; selecting such a
    // block does throw.
    EXPECT_EQ(object->getVertexCount(0), 0u);
    EXPECT_EQ(object->getTriangleCapacity(0), 0u);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 0u);
    EXPECT_EQ(object->getNumberOfIndexBlocks(), 0u);
    // Without a current block a lock returns false. An exception is kept for the case in which the
    // buffer itself refuses the lock.
    EXPECT_FALSE(object->lockPoints());
    EXPECT_FALSE(object->lockIndices());
    EXPECT_ZENT_THROW(object->selectVertexBlock(0), ZENTExceptionRenderObject3DInvalidVertexBlock);
    EXPECT_ZENT_THROW(object->selectIndexBlock(0), ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock);
    EXPECT_EQ(object->getAdapterIndex(), 0u);
    EXPECT_EQ(object->getIsDynamic(), 0u);
    EXPECT_EQ(object->getVertexFormat(), 0u);
    EXPECT_TRUE(object->getIsVisible());
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, BlocksAreNumberedInTheOrderAdded)
{
    const auto object = makeObject();
    EXPECT_EQ(object->addVertexBlock(3), 0u);
    EXPECT_EQ(object->addVertexBlock(5), 1u);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 2u);
    EXPECT_EQ(object->getVertexBlocksAdded(), 2u);
    EXPECT_EQ(object->getVertexCapacity(0), 3u);
    EXPECT_EQ(object->getVertexCapacity(1), 5u);
    // Index 2 is one past the last block and reads as capacity 0.
    EXPECT_EQ(object->getVertexCapacity(2), 0u);
    EXPECT_EQ(object->addIndexBlock(2), 0u);
    EXPECT_EQ(object->getNumberOfIndexBlocks(), 1u);
    EXPECT_EQ(object->getTriangleCapacity(0), 2u);
    // Capacity is fixed when the block is added, while the count stays 0 until triangles are
    // written.
    EXPECT_EQ(object->getTriangleCount(0), 0u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, AFourthVertexOverflowsACapacityOfThree)
{
    const auto object = makeObject();
    object->addVertexBlock(3);
    ASSERT_TRUE(object->lockPoints());
    for (int i = 0; i < 3; ++i) {
        object->beginVertex();
        object->setVertexPosition(Point(i, 0, 0));
        object->endVertex();
    }
    // The refusal comes from beginVertex, before anything is written, so the three finished
    // vertices stay valid. The lock is still held and has to be released by the caller.
    EXPECT_ZENT_THROW(object->beginVertex(), ZENTExceptionRenderObject3DVertexOverflow);
    object->unlockPoints();
    EXPECT_EQ(object->getVertexCount(0), 3u);
    EXPECT_FALSE(object->lockPoints()) << "an unlock leaves no current block";
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, EachLockRewritesTheBlockFromItsStart)
{
    const auto object = makeObject();
    object->addVertexBlock(4);
    writeVertices(*object, 4);
    EXPECT_EQ(object->getVertexCount(0), 4u);
    // writeVertices ended with an unlock, so without this select the next lock would return false.
    object->selectVertexBlock(0);
    ASSERT_TRUE(object->lockPoints());
    object->beginVertex();
    object->setVertexPosition(Point(7, 8, 9));
    object->endVertex();
    object->unlockPoints();
    // The count is that of the latest lock, not the highest ever reached: it falls from 4 to 1,
    // and reading back gives one record.
    EXPECT_EQ(object->getVertexCount(0), 1u);
    const std::vector<VertexRecord> written = vertices(*object, 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].position[0], 7.0f);
    EXPECT_EQ(written[0].position[2], 9.0f);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, TheColouredFormatWritesColoursAndIgnoresTextureCoordinates)
{
    const auto object = makeObject(0);
    object->addVertexBlock(1);
    ASSERT_TRUE(object->lockPoints());
    object->beginVertex();
    object->setVertexPosition(Point(1.5, -2.0, 3.25));
    object->setVertexNormal(Vector(0.0, 1.0, 0.0));
    object->setVertexDiffuse(ZENTRGBA(0x11, 0x22, 0x33, 0x44));
    object->setVertexSpecular(ZENTRGBA(0xAA, 0xBB, 0xCC, 0xDD));
    // Set after both colours, so that a call which wrote anything over them would show in the
    // words checked below.
    object->setVertexTextureCoordinates(TexturePoint(0.25, 0.75));
    object->endVertex();
    object->unlockPoints();
    EXPECT_EQ(object->getVertexFormatCode(), 0xD2u);
    // Three floats of position, three of normal and two colour words: 12 + 12 + 8 = 32 bytes.
    EXPECT_EQ(object->getVertexStride(), 32u);
    const std::vector<VertexRecord> written = vertices(*object, 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].position[0], 1.5f);
    EXPECT_EQ(written[0].position[1], -2.0f);
    EXPECT_EQ(written[0].position[2], 3.25f);
    EXPECT_EQ(written[0].normal[1], 1.0f);
    // Alpha goes into the highest byte, then red, green and blue: (0x11, 0x22, 0x33, 0x44) becomes
    // 0x44112233.
    EXPECT_EQ(written[0].word[0], 0x44112233u);
    EXPECT_EQ(written[0].word[1], 0xDDAABBCCu);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, TheTexturedFormatWritesTextureCoordinatesAndIgnoresColours)
{
    const auto object = makeObject(1);
    object->addVertexBlock(1);
    ASSERT_TRUE(object->lockPoints());
    object->beginVertex();
    object->setVertexTextureCoordinates(TexturePoint(0.25, 0.75));
    // The colours come after the coordinates here, so that a colour written in their place would
    // spoil u and v.
    object->setVertexDiffuse(ZENTRGBA(0x11, 0x22, 0x33, 0x44));
    object->setVertexSpecular(ZENTRGBA(0x55, 0x66, 0x77, 0x88));
    object->endVertex();
    object->unlockPoints();
    EXPECT_EQ(object->getVertexFormatCode(), 0x112u);
    const std::vector<VertexRecord> written = vertices(*object, 0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].u(), 0.25f);
    EXPECT_EQ(written[0].v(), 0.75f);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, AnotherFormatHasNoCodeAndNoStride)
{
    // Format 2 has no record layout. The table of refusals below uses it to make a colour call
    // fail inside an open vertex.
    const auto object = makeObject(2);
    EXPECT_EQ(object->getVertexFormatCode(), 0u);
    EXPECT_EQ(object->getVertexStride(), 0u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, ResizingGivesAnEmptyBlockOfTheNewCapacity)
{
    const auto object = makeObject();
    object->addVertexBlock(3);
    writeVertices(*object, 3);
    object->selectVertexBlock(0);
    // Resizing replaces the contents: three written vertices become a count of 0 with room for 10.
    // The block keeps its number and is not counted as another one added.
    object->resizeVertexBlock(10);
    EXPECT_EQ(object->getVertexCapacity(0), 10u);
    EXPECT_EQ(object->getVertexCount(0), 0u);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 1u);
    EXPECT_EQ(object->getVertexBlocksAdded(), 1u);
    // No select is needed, because the resized block is still the current one.
    writeVertices(*object, 10);
    EXPECT_EQ(object->getVertexCount(0), 10u);

    object->addIndexBlock(1);
    // The index block is current from its add, as no unlock has come in between.
    object->resizeIndexBlock(6);
    EXPECT_EQ(object->getTriangleCapacity(0), 6u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, TrianglesAreWrittenAsTheirThreeIndices)
{
    const auto object = makeObject();
    object->addIndexBlock(2);
    ASSERT_TRUE(object->lockIndices());
    object->beginTriangle();
    object->setTriangle(ZENTIndexedTriangle(4, 5, 6));
    object->endTriangle();
    object->beginTriangle();
    // The largest 32-bit value has to come back whole, which an index narrowed to 16 bits would
    // not.
    object->setTriangle(ZENTIndexedTriangle(7, 8, 0xFFFFFFFFu));
    object->endTriangle();
    // Triangles past the capacity raise the same exception type as vertices past theirs.
    EXPECT_ZENT_THROW(object->beginTriangle(), ZENTExceptionRenderObject3DVertexOverflow);
    object->unlockIndices();
    EXPECT_EQ(triangles(*object, 0),
        (std::vector<ZENTIndexedTriangle> { ZENTIndexedTriangle(4, 5, 6), ZENTIndexedTriangle(7, 8, 0xFFFFFFFFu) }));
}

// Every refusal of the render object, from a state that provokes it.
TEST_F(ZENTIndexedTriangleRenderObjectD3D, EachRefusalRaisesItsException)
{
    // One case: setUp brings a new object into the state, call is the single step that must throw,
    // and expected is the class name looked for in the exception's description.
    struct Row {
        const char* what;
        std::function<void(::ZENTIndexedTriangleRenderObjectD3D&)> setUp;
        std::function<void(::ZENTIndexedTriangleRenderObjectD3D&)> call;
        const char* expected;
    };
    const auto nothing = [](::ZENTIndexedTriangleRenderObjectD3D&) {};
    // Both block helpers make block 0 with room for one record, so any other block number is
    // missing.
    const auto vertexBlock = [](::ZENTIndexedTriangleRenderObjectD3D& o) { o.addVertexBlock(1); };
    const auto indexBlock = [](::ZENTIndexedTriangleRenderObjectD3D& o) { o.addIndexBlock(1); };
    const std::vector<Row> rows {
        { "vertex buffer not made", [](auto&) { d3d::failNext(d3d::Call::CreateVertexBuffer); },
            [](auto& o) { o.addVertexBlock(4); }, "ZENTExceptionRenderObject3DLockPointsFail" },
        { "resize without a block", nothing, [](auto& o) { o.resizeVertexBlock(4); },
            "ZENTExceptionRenderObject3DLockPointsFail" },
        { "resize buffer not made",
            [](auto& o) {
                o.addVertexBlock(1);
                // Armed only after the first block exists, so that the failure strikes the resize
                // and not the add.
                d3d::failNext(d3d::Call::CreateVertexBuffer);
            },
            [](auto& o) { o.resizeVertexBlock(4); }, "ZENTExceptionRenderObject3DLockPointsFail" },
        { "vertex lock refused",
            [](auto& o) {
                o.addVertexBlock(1);
                // The buffer is already made; only its lock is refused, which throws instead of
                // returning false.
                d3d::failNext(d3d::Call::LockVertexBuffer);
            },
            [](auto& o) { o.lockPoints(); }, "ZENTExceptionRenderObject3DLockPointsFail" },
        { "select a missing vertex block", vertexBlock, [](auto& o) { o.selectVertexBlock(1); },
            "ZENTExceptionRenderObject3DInvalidVertexBlock" },
        { "begin a vertex unlocked", vertexBlock, [](auto& o) { o.beginVertex(); },
            "ZENTExceptionRenderObject3DPointsNotLocked" },
        { "set a position outside a vertex",
            [](auto& o) {
                // The block is locked but no vertex has been begun, so there is no record to write
                // to.
                o.addVertexBlock(1);
                o.lockPoints();
            },
            [](auto& o) { o.setVertexPosition(Point(0, 0, 0)); }, "ZENTExceptionRenderObject3DVertexNotLocked" },
        { "set a normal after endVertex",
            [](auto& o) {
                // Room for two, so that the refusal stems from the closed vertex and not from a
                // full block.
                o.addVertexBlock(2);
                o.lockPoints();
                o.beginVertex();
                o.endVertex();
            },
            [](auto& o) { o.setVertexNormal(Vector(0, 0, 1)); }, "ZENTExceptionRenderObject3DVertexNotLocked" },
        { "set a colour in a format without records",
            [](auto& o) {
                // The vertex is open, yet with a stride of 0 there is no place for a colour, and
                // the call answers as if no vertex were locked.
                o.setVertexFormat(2);
                o.addVertexBlock(1);
                o.lockPoints();
                o.beginVertex();
            },
            [](auto& o) { o.setVertexDiffuse(ZENTRGBA()); }, "ZENTExceptionRenderObject3DVertexNotLocked" },
        { "index buffer not made", [](auto&) { d3d::failNext(d3d::Call::CreateIndexBuffer); },
            [](auto& o) { o.addIndexBlock(4); }, "ZENTExceptionRenderObject3DLockIndicesFail" },
        { "resize indices without a block", nothing, [](auto& o) { o.resizeIndexBlock(4); },
            "ZENTExceptionRenderObject3DLockIndicesFail" },
        { "index lock refused",
            [](auto& o) {
                o.addIndexBlock(1);
                d3d::failNext(d3d::Call::LockIndexBuffer);
            },
            [](auto& o) { o.lockIndices(); }, "ZENTExceptionRenderObject3DLockIndicesFail" },
        { "select a missing index block", indexBlock, [](auto& o) { o.selectIndexBlock(3); },
            "ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock" },
        { "begin a triangle unlocked", indexBlock, [](auto& o) { o.beginTriangle(); },
            "ZENTExceptionRenderObject3DIndicesNotLocked" },
        { "set a triangle outside one",
            [](auto& o) {
                o.addIndexBlock(1);
                o.lockIndices();
            },
            [](auto& o) { o.setTriangle(ZENTIndexedTriangle()); }, "ZENTExceptionRenderObject3DIndicesNotLocked" },
        { "a triangle past the capacity",
            [](auto& o) {
                // Beginning and ending a triangle uses up its place even when no indices were set,
                // so capacity 1 is full after this.
                o.addIndexBlock(1);
                o.lockIndices();
                o.beginTriangle();
                o.endTriangle();
            },
            [](auto& o) { o.beginTriangle(); }, "ZENTExceptionRenderObject3DVertexOverflow" },
    };
    for (const Row& row : rows) {
        const auto object = makeObject();
        // Runs outside the try block, so an exception from the preparation is not mistaken for the
        // expected one.
        row.setUp(*object);
        // Stays as it is when the call does not throw; the search below then fails and the message
        // says so.
        std::string thrown = "nothing";
        try {
            row.call(*object);
        } catch (ZENTException* e) {
            // Exceptions are thrown as pointers, so the handler owns the object and deletes it
            // after taking its description.
            thrown = WinVQTest::describe(e);
            delete e;
        }
        // The quotation marks make the whole class name match, not merely a part of a longer one.
        EXPECT_NE(thrown.find(std::string("\"") + row.expected + "\""), std::string::npos)
            << row.what << ": " << thrown;
        // Drops a failure that was armed but not used, which would otherwise strike the next row.
        d3d::clearFailures();
    }
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, AFailedBufferLeavesTheListsUnchanged)
{
    const auto object = makeObject();
    object->addVertexBlock(2);
    d3d::failNext(d3d::Call::CreateVertexBuffer);
    // The buffer is made before the lists change: the block count, the number added and the
    // capacity of block 0 all stay as they were.
    EXPECT_ZENT_THROW(object->addVertexBlock(8), ZENTExceptionRenderObject3DLockPointsFail);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 1u);
    EXPECT_EQ(object->getVertexBlocksAdded(), 1u);
    EXPECT_EQ(object->getVertexCapacity(0), 2u);
    EXPECT_EQ(object->getVertexCapacity(1), 0u);
    // The earlier block stays current and usable.
    writeVertices(*object, 2);
    EXPECT_EQ(object->getVertexCount(0), 2u);

    // The write above unlocked the block, and a resize needs a current one.
    object->selectVertexBlock(0);
    d3d::failNext(d3d::Call::CreateVertexBuffer);
    EXPECT_ZENT_THROW(object->resizeVertexBlock(8), ZENTExceptionRenderObject3DLockPointsFail);
    // The old buffer is given up only once the new one exists, so capacity and contents outlast a
    // failed resize.
    EXPECT_EQ(object->getVertexCapacity(0), 2u);
    EXPECT_EQ(object->getVertexCount(0), 2u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, AMissingDeviceIsRaisedWhenABlockIsAdded)
{
    const auto object = makeObject();
    // Setting an adapter without a device is accepted. The device is looked up when a buffer has
    // to be made, so both kinds of add throw.
    object->setAdapterIndex(1);
    EXPECT_ZENT_THROW(object->addVertexBlock(1), ZENTRenderer3DExceptionMissingDevice);
    EXPECT_ZENT_THROW(object->addIndexBlock(1), ZENTRenderer3DExceptionMissingDevice);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 0u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, DynamicObjectsMakeDynamicBuffers)
{
    const auto object = makeObject();
    // Has to come before the adds, because the usage is given to a buffer when it is created.
    object->setIsDynamic(1);
    object->addVertexBlock(1);
    object->addIndexBlock(1);
    d3d::D3DVERTEXBUFFER_DESC vertices {};
    (*object->getVertexBuffersBegin())->GetDesc(&vertices);
    EXPECT_EQ(vertices.Usage, d3d::D3DUSAGE_DYNAMIC);
    EXPECT_EQ(vertices.FVF, 0xD2u);
    // One vertex of the coloured format at 32 bytes.
    EXPECT_EQ(vertices.Size, 32u);
    d3d::D3DINDEXBUFFER_DESC indices {};
    (*object->getIndexBuffersBegin())->GetDesc(&indices);
    EXPECT_EQ(indices.Usage, d3d::D3DUSAGE_DYNAMIC);
    EXPECT_EQ(indices.Format, d3d::D3DFMT_INDEX32);
    // One triangle of three 4-byte indices: 1 * 3 * 4 = 12.
    EXPECT_EQ(indices.Size, 12u);
}

TEST_F(ZENTIndexedTriangleRenderObjectD3D, AnEmptyBlockIsMadeForCapacityZero)
{
    const auto object = makeObject();
    // Capacity 0 is a valid request: the block gets a number and can be locked and unlocked, and
    // only beginning a vertex is refused.
    EXPECT_EQ(object->addVertexBlock(0), 0u);
    EXPECT_EQ(object->getVertexCapacity(0), 0u);
    ASSERT_TRUE(object->lockPoints());
    EXPECT_ZENT_THROW(object->beginVertex(), ZENTExceptionRenderObject3DVertexOverflow);
    object->unlockPoints();
    EXPECT_EQ(object->getVertexCount(0), 0u);
}

} // namespace renderobjectd3dtest
