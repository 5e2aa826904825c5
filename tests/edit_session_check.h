#pragma once
// A randomized check of the edit model and the form session, as the window drives them:
// songs chosen, fields typed into and left, charts imported, New, batch adds, Delete,
// Sort, undo and redo, saves and reloads, each checked right after it against a reference
// that keeps a full copy of the document at every step of its history: the entries, the
// unsaved marks, whether the document is modified, what can be undone and redone and the
// names of those steps, and what the form shows. The unit tests draw the operations from
// a seeded generator; the fuzz target from its input.
#include <cstddef>
#include <cstdint>
#include <string>

// Where the operations come from: each answer is a number below `n`.
class Choices {
public:
    virtual ~Choices() = default;
    virtual std::size_t pick(std::size_t n) = 0;
    // Whether the choices have run out (a fuzz input's bytes).
    virtual bool exhausted() const = 0;
};

struct SessionCheckResult {
    std::size_t operations = 0;
    // Empty when the model and the session agreed with the reference after every
    // operation; else what differed, and the operations up to it.
    std::string divergence;
};

// Runs up to `operations` operations.
SessionCheckResult check_edit_session(Choices& choices, std::size_t operations);
