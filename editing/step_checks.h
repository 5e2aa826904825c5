#pragma once
// Whether a step read from a journal fits the document it is about to change: it finds
// there what it changes, so that doing or taking it back gives what it gave when it was
// recorded. A step that does not fit is never applied: the edit steps assume that theirs
// do, and a wrong index or a missing member would break the document.
#include <vector>

#include "editing/edit_steps.h"
#include "json/value.h"

namespace editing {

// Whether `step` can be done on `entries`: an edit finds each member's value before it
// (or no member, where the step adds it), a removal its entry at its place, an insertion
// its place, a reordering places that are all there, each moved once.
bool can_apply(const EditStep& step, const std::vector<json::Value>& entries);

// Whether `step` can be taken back from `entries`, which hold what it made: an edit's
// values after it, an insertion's entries at their places.
bool can_revert(const EditStep& step, const std::vector<json::Value>& entries);

// Whether `grown` can take the place of `newest`, the newest done step that made
// `entries`, as a run that grows its step does: both are edits of one entry, and `grown`
// finds each member as it was before `newest`.
bool can_replace_newest(const EditStep& newest, const EditStep& grown, const std::vector<json::Value>& entries);

}  // namespace editing
