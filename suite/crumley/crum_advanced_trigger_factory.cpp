/*
 * Reads an expression text into a tree owned here. A parse drops the previous tree, makes a new
 * root and hands it to the parser together with this factory; a failure clears everything again,
 * so no partial tree remains.
 */
#include "crum_advanced_trigger_factory.h"

#include <cstring>

#include "crum_advanced_trigger_parser.h"

CRUM_ADVANCED_TRIGGER_FACTORY::CRUM_ADVANCED_TRIGGER_FACTORY() = default;

CRUM_ADVANCED_TRIGGER_FACTORY::~CRUM_ADVANCED_TRIGGER_FACTORY() = default;

bool CRUM_ADVANCED_TRIGGER_FACTORY::parse(const char* text)
{
    clear();
    if (!text) {
        // Resets the offset and missing input left by an earlier parse.
        m_error = CRUM_ADVANCED_TRIGGER_ERROR();
        m_error.message = "no text";
        return false;
    }
    // Looks no further than one byte past the limit, however long the text is.
    const size_t length = strnlen(text, CRUM_ADVANCED_TRIGGER_PARSER::MAX_TEXT_LENGTH + 1);
    CRUM_ADVANCED_TRIGGER_OUTPUT* root = create_root();
    CRUM_ADVANCED_TRIGGER_PARSER parser(*this, text, length);
    if (!parser.parse(root, m_error)) {
        clear();
        return false;
    }
    return true;
}

void CRUM_ADVANCED_TRIGGER_FACTORY::clear()
{
    // The root is a plain pointer into the node list, so both go together.
    m_root = nullptr;
    m_nodes.clear();
}

CRUM_ADVANCED_TRIGGER_OUTPUT* CRUM_ADVANCED_TRIGGER_FACTORY::create_root()
{
    m_root = create<CRUM_ADVANCED_TRIGGER_OUTPUT>();
    return m_root;
}
