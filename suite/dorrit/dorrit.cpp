/*
 * Keeps the caller's name pointer uncopied; null becomes an empty string.
 */
#include "dorrit.h"

MEM_INITIALIZER::MEM_INITIALIZER(const char* module_name)
    : m_module_name(module_name ? module_name : "")
{
}

MEM_INITIALIZER::~MEM_INITIALIZER() = default;
