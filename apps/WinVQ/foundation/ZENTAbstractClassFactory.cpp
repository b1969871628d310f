/*
 * Copies the factory's name into an owned buffer and frees it; a null name becomes an empty
 * string.
 */
#include "ZENTAbstractClassFactory.h"

#include <cstring>

ZENTAbstractClassFactory::ZENTAbstractClassFactory(const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    m_name = new char[length + 1];
    std::memcpy(m_name, name ? name : "", length);
    m_name[length] = 0;
}

ZENTAbstractClassFactory::~ZENTAbstractClassFactory()
{
    delete[] m_name;
}
