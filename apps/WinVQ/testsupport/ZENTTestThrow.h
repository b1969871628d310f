#pragma once

// EXPECT_ZENT_THROW(statement, Type) / ASSERT_ZENT_THROW(statement, Type):
// the statement must throw a heap-allocated exception whose dynamic type is
// Type (or derives from it). Whatever heap-pointer exception is caught is
// deleted, so a passing or failing check leaks nothing (a plain
// EXPECT_THROW(..., Type*) would leak the object and fail LeakSanitizer).
//
// Exception families thrown as heap pointers each get one catch clause in
// WinVQTest::runExpectingThrow; add a family there when its library lands.

#include "ZENTException.h"
#include "ZENTUTF8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

namespace WinVQTest {

struct CaughtException {
    bool matches = false;
    std::string description = "nothing was thrown";
};

inline std::string demangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

inline std::string describe(const ZENTException* e)
{
    std::size_t length = 0;
    while (e->getText()[length] != 0) {
        ++length;
    }
    return demangledName(typeid(*e)) + " (\"" + ZENTUTF8::encode(e->getText(), length) + "\")";
}

template <typename Expected> CaughtException runExpectingThrow(const std::function<void()>& statement)
{
    CaughtException result;
    try {
        statement();
    } catch (ZENTException* e) {
        result.matches = dynamic_cast<Expected*>(e) != nullptr;
        result.description = describe(e);
        delete e;
    } catch (const std::exception& e) {
        result.description = demangledName(typeid(e)) + " (\"" + e.what() + "\") by value";
    } catch (...) {
        result.description = "an exception of an unknown family";
    }
    return result;
}

} // namespace WinVQTest

#define ZENT_TEST_THROW_(statement, Type, check)                                                                       \
    do {                                                                                                               \
        const ::WinVQTest::CaughtException zentCaught_ = ::WinVQTest::runExpectingThrow<Type>([&]() { statement; });   \
        check(zentCaught_.matches) << "Expected: " #statement " throws a " #Type "*\n  Actual: "                       \
                                   << zentCaught_.description;                                                         \
    } while (false)

#define EXPECT_ZENT_THROW(statement, Type) ZENT_TEST_THROW_(statement, Type, EXPECT_TRUE)
#define ASSERT_ZENT_THROW(statement, Type) ZENT_TEST_THROW_(statement, Type, ASSERT_TRUE)
