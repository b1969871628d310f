// The instance sphere's exceptions: each is a ZENTException of its own
// class whose text is its class name, the irregular
// ZENTVQExceptionInstanceSphereUnsupportedSphereIndex included.
#include "ZENTTestThrow.h"

#include "ZENTVQInstanceSphereExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// Checks a table of exception classes, pairing for each a name, a factory and a test for its
// class. The factory makes a fresh object, whose text is compared with the name and whose class is
// tried against all entries of the table. A second test throws two of the classes and catches them
// by pointer.
struct Case {
    const char* name;
    // The object comes from new and belongs to the caller, who must delete it.
    std::function<ZENTException*()> make;
    // dynamic_cast also accepts derived classes, so one listed exception inheriting from another
    // would show up as a second match.
    std::function<bool(ZENTException*)> isOwnClass;
};

// The lambdas capture nothing but are compiled for E, which lets classes of different types share
// one table.
template <typename E> Case entry(const char* name)
{
    return Case { name, [] { return new E; }, [](ZENTException* e) { return dynamic_cast<E*>(e) != nullptr; } };
}

TEST(ZENTVQInstanceSphereExceptions, EachCarriesItsClassNameAsItsText)
{
    const Case cases[] = {
        entry<ZENTExceptionVQInstanceSphereMissingSpecifier>("ZENTExceptionVQInstanceSphereMissingSpecifier"),
        entry<ZENTExceptionVQInstanceSphereUnsupportedInstanceMode>(
            "ZENTExceptionVQInstanceSphereUnsupportedInstanceMode"),
        entry<ZENTExceptionVQInstanceSphereMissingBoardEnumerator>(
            "ZENTExceptionVQInstanceSphereMissingBoardEnumerator"),
        entry<ZENTExceptionVQInstanceSphereMissingCScanData>("ZENTExceptionVQInstanceSphereMissingCScanData"),
        entry<ZENTExceptionVQInstanceSphereMissingTScanData>("ZENTExceptionVQInstanceSphereMissingTScanData"),
        entry<ZENTVQExceptionInstanceSphereUnsupportedSphereIndex>(
            "ZENTVQExceptionInstanceSphereUnsupportedSphereIndex"),
        entry<ZENTExceptionVQInstanceSphereMissingSphereInstance>("ZENTExceptionVQInstanceSphereMissingSphereInstance"),
        entry<ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex>(
            "ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex"),
        entry<ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere>(
            "ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere"),
        entry<ZENTExceptionVQInstanceSphereIndexIsNotMessage>("ZENTExceptionVQInstanceSphereIndexIsNotMessage"),
        entry<ZENTExceptionVQInstanceSphereBadView>("ZENTExceptionVQInstanceSphereBadView"),
        entry<ZENTExceptionVQInstanceSphereUnsupportedTScanSubState>(
            "ZENTExceptionVQInstanceSphereUnsupportedTScanSubState"),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ZENTException* e = cases[i].make();
        const std::u16string text = e->getText();
        // The 16-bit text is narrowed character by character, which is exact because class names
        // are plain ASCII.
        EXPECT_EQ(std::string(text.begin(), text.end()), cases[i].name);
        // Each class is its own: no other entry's class matches it.
        for (std::size_t j = 0; j < std::size(cases); ++j) {
            // Twelve entries give 144 comparisons, of which the twelve with i equal to j must
            // match.
            EXPECT_EQ(cases[j].isOwnClass(e), i == j) << cases[j].name;
        }
        // The checks above are EXPECT, so a failed one still reaches this delete.
        delete e;
    }
}

TEST(ZENTVQInstanceSphereExceptions, TheyAreThrownAndCaughtAsHeapPointers)
{
    EXPECT_ZENT_THROW(throw new ZENTVQExceptionInstanceSphereUnsupportedSphereIndex,
        ZENTVQExceptionInstanceSphereUnsupportedSphereIndex);
    // Here the expected type is the base class: a handler for ZENTException pointers must catch
    // the derived exception as well.
    EXPECT_ZENT_THROW(throw new ZENTExceptionVQInstanceSphereBadView, ZENTException);
}

} // namespace
