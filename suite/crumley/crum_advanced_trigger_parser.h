// Reads a trigger-expression text into nodes of a factory, below its output node.
// Recursive descent over the text as the trigger editor writes it; widths of literals
// are settled from their context once their consumer is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "crum_advanced_trigger_factory.h"

class CRUM_ADVANCED_TRIGGER_PARSER {
public:
    static const size_t MAX_TEXT_LENGTH = 1024 * 1024;
    // Guards the recursion over the text; names, parentheses and pipelines add levels of
    // text without adding nodes, so it sits above the nesting of nodes.
    static const int MAX_DEPTH = 4 * CRUM_ADVANCED_TRIGGER_FACTORY::MAX_NESTING;
    static const int MAX_WIDTH = 65536;

    CRUM_ADVANCED_TRIGGER_PARSER(CRUM_ADVANCED_TRIGGER_FACTORY& factory, const char* text, size_t length);

    // Makes the tree's nodes and connects the top expression to root; false with error
    // filled on the first fault (the nodes made so far stay with the factory).
    bool parse(CRUM_ADVANCED_TRIGGER_OUTPUT* root, CRUM_ADVANCED_TRIGGER_ERROR& error);

private:
    // One parsed expression and what its form allows around it.
    struct ITEM {
        CRUM_ADVANCED_TRIGGER_BASE* node = nullptr;
        size_t start = 0;
        bool named = false;      // carries a name: a node name or a name wrapper
        bool bare_node = false;  // a node name by itself, which a delay may follow
        bool pipelined = false;  // inside its pipeline wrapper
    };
    struct FAILURE {
        std::string message;
        size_t offset;
        std::string missing_input;
    };
    // The object whose inputs are being read, for the report of one left empty: its kind as
    // the user knows it ("counter") and the name its wrapper gives it (empty for none).
    struct OBJECT {
        const char* kind;
        std::string name;
    };

    [[noreturn]] void fail(const std::string& message, size_t offset) const;
    [[noreturn]] void fail(const std::string& message) const { fail(message, m_pos); }

    char peek() const { return m_pos < m_length ? m_text[m_pos] : '\0'; }
    bool at_end() const { return m_pos >= m_length; }
    bool accept(char c);
    bool accept_text(const char* text);
    void expect(char c);
    std::string parse_word();
    std::string parse_quoted();
    int parse_count();
    CRUM_ADVANCED_TRIGGER_BASE* parse_literal(bool variable);

    ITEM parse_expression(int depth, bool top);
    // An input of the object; an empty place there fails naming the object and the input.
    ITEM parse_input(int depth, const OBJECT& object, const char* input);
    // The object lacks the input (an empty place, or an object without any).
    [[noreturn]] void fail_missing(const std::string& message, const OBJECT& object, const char* input) const;
    // The object starting at start, with the name of a wrapper right around it.
    OBJECT object_at(size_t start, const char* kind) const;
    ITEM parse_name_wrapper(int depth, bool top);
    ITEM parse_parenthesis(int depth);
    ITEM parse_chain(const ITEM& first, int depth);
    ITEM parse_bus(int depth);
    ITEM parse_call(int depth);
    ITEM parse_compare(int depth, size_t start);
    ITEM parse_mbpm(int depth, size_t start);
    ITEM parse_imbpm(size_t start);
    ITEM parse_logical(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation, int depth, size_t start);
    ITEM parse_shift(int depth, size_t start);
    ITEM parse_counter(int depth, size_t start);
    ITEM parse_custom_hdl(int depth, size_t start);

    // Connects item as the next input of consumer; a consumer of single bits makes a
    // literal one bit wide.
    void attach(CRUM_ADVANCED_TRIGGER_BASE* consumer, const ITEM& item, bool bit_consumer);
    // Gives an expression whose width is still open (literals and the bitwise operators
    // and shifts over them) the width its context gives.
    void settle(CRUM_ADVANCED_TRIGGER_BASE* node, int width, size_t offset);
    int natural_width(const CRUM_ADVANCED_TRIGGER_BASE* node) const;
    // Nodes on the longest path from node down, node included.
    int height(const CRUM_ADVANCED_TRIGGER_BASE* node);

    CRUM_ADVANCED_TRIGGER_FACTORY& m_factory;
    const char* m_text;
    size_t m_length;
    size_t m_pos = 0;
    std::unordered_map<const CRUM_ADVANCED_TRIGGER_BASE*, int> m_height;
    // The text of the innermost name wrapper read, and where its content starts.
    std::string m_wrapper_name;
    size_t m_wrapper_content = SIZE_MAX;
};
