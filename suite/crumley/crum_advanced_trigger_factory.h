// Owner of one advanced-trigger tree: read from a trigger-expression text, or built node
// by node. Its root is the output node.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crum_advanced_trigger_nodes.h"

// Why the last parse failed, and where.
struct CRUM_ADVANCED_TRIGGER_ERROR {
    std::string message;  // empty after a successful parse
    size_t offset = 0;    // byte offset into the text
    // When the text stops at an input of an object left empty, as the trigger editor writes
    // an object it has not given that input: which object lacks which input ("the counter
    // 'counter_0' lacks the input it counts"); else empty.
    std::string missing_input;
};

class CRUM_ADVANCED_TRIGGER_FACTORY {
public:
    // Most nodes on one path below the output node; the trigger editor's objects and its
    // session file keep the same limit, so every tree read here can be stored.
    static constexpr int MAX_NESTING = 256;

    CRUM_ADVANCED_TRIGGER_FACTORY();
    ~CRUM_ADVANCED_TRIGGER_FACTORY();

    CRUM_ADVANCED_TRIGGER_FACTORY(const CRUM_ADVANCED_TRIGGER_FACTORY&) = delete;
    CRUM_ADVANCED_TRIGGER_FACTORY& operator=(const CRUM_ADVANCED_TRIGGER_FACTORY&) = delete;

    // Replaces the tree by the one the text describes, under a new output node. On false
    // there is no tree and get_error says why; a null text is refused.
    bool parse(const char* text);
    const CRUM_ADVANCED_TRIGGER_ERROR& get_error() const { return m_error; }

    // The output node; null without a tree.
    CRUM_ADVANCED_TRIGGER_OUTPUT* get_root() const { return m_root; }
    // Every node the factory owns, the root included.
    size_t get_node_count() const { return m_nodes.size(); }

    // Drops the tree.
    void clear();
    // A new output node, which becomes the root; the nodes made so far stay with the factory.
    CRUM_ADVANCED_TRIGGER_OUTPUT* create_root();
    // A new node owned by the factory, not yet connected (see add_input).
    template <class NODE, class... ARGS>
    NODE* create(ARGS&&... args)
    {
        auto node = std::make_unique<NODE>(std::forward<ARGS>(args)...);
        NODE* result = node.get();
        m_nodes.push_back(std::move(node));
        return result;
    }

private:
    std::vector<std::unique_ptr<CRUM_ADVANCED_TRIGGER_BASE>> m_nodes;
    CRUM_ADVANCED_TRIGGER_OUTPUT* m_root = nullptr;
    CRUM_ADVANCED_TRIGGER_ERROR m_error;
};
