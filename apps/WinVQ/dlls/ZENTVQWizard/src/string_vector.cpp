/*
 * Defines a list of strings kept in one vector with its own allocator, which is instantiated
 * explicitly here. Copies duplicate the strings, and get() builds a separate vector that uses the
 * standard allocator.
 */
#include "string_vector.h"

template class std::vector<std::string, string_allocator>;

string_allocator::~string_allocator() = default;

string_vector::string_vector() = default;

string_vector::string_vector(unsigned int n)
    : strings(n)
{
}

string_vector::string_vector(const vector_type& other)
    : strings(other)
{
}

string_vector::string_vector(const string_vector& other)
    : strings(other.strings)
{
}

string_vector& string_vector::operator=(const string_vector& other)
{
    if (this != &other)
        strings = other.strings;
    return *this;
}

string_vector::~string_vector() = default;

std::vector<std::string> string_vector::get() const
{
    return std::vector<std::string>(strings.begin(), strings.end());
}
