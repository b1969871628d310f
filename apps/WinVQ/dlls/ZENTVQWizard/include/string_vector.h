#pragma once

// Lists of names (parts, regions, scans, tools, devices, stock objects, file
// names) as they cross between the main program, the mapping library and
// the wizard library: a vector of 8-bit strings over the wizard library's own
// allocator. The library holds the one compiled copy of the vector's members
// (explicitly instantiated there), so every deliverable runs the same code
// on a list; all share one heap, so a list made in one may be freed in another.
//
// Not thread-safe; a list belongs to whoever holds it.

#include "ZENTVQWizardExport.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The standard allocator of strings, with the members C++20 removed from it
// (address, max_size, construct, destroy, rebind) defined here with their old
// behaviour. It holds no state.
class ZENT_WIZARD_API string_allocator : public std::allocator<std::string> {
public:
    using base_type = std::allocator<std::string>;
    using value_type = std::string;
    using pointer = std::string*;
    using const_pointer = const std::string*;
    using reference = std::string&;
    using const_reference = const std::string&;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    template <class U> struct rebind {
        using other = std::conditional_t<std::is_same_v<U, std::string>, string_allocator, std::allocator<U>>;
    };

    string_allocator() noexcept = default;
    string_allocator(const base_type& other) noexcept
        : base_type(other)
    {
    }
    string_allocator(const string_allocator& other) noexcept
        : base_type(other)
    {
    }
    // Nothing to copy: the allocator is stateless.
    string_allocator& operator=(const string_allocator&) noexcept { return *this; }
    virtual ~string_allocator();

    pointer address(reference value) const noexcept { return std::addressof(value); }
    const_pointer address(const_reference value) const noexcept { return std::addressof(value); }
    size_type max_size() const noexcept { return static_cast<size_type>(-1) / sizeof(std::string); }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> void destroy(U* p) { p->~U(); }
};

inline bool operator==(const string_allocator&, const string_allocator&) noexcept
{
    return true;
}

// The vector's members are compiled once, in the wizard library.
extern template class ZENT_WIZARD_API std::vector<std::string, string_allocator>;

class ZENT_WIZARD_API string_vector {
public:
    using vector_type = std::vector<std::string, string_allocator>;

    string_vector();
    // n empty strings.
    explicit string_vector(unsigned int n);
    string_vector(const vector_type& other);
    string_vector(const string_vector& other);
    string_vector& operator=(const string_vector& other);
    virtual ~string_vector();

    // A copy of the strings, in order, over the standard allocator.
    std::vector<std::string> get() const;

    vector_type strings;
};
