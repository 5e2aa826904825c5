#pragma once
// The steps of the edit history as a recovery journal writes them: one line of JSON that
// holds all of a step, so that it can be done again or taken back from it alone.
//
//   {"kind": "edit", "index": 3, "members": [{"key": "title", "before": "a", "after": "ab"}], …}
//   {"kind": "insert", "index": 7, "entries": [{…}, …], …}
//   {"kind": "remove", "index": 2, "entry": {…}, …}
//   {"kind": "reorder", "moves": [[5, 0], [0, 4]], …}
//
// and in each, "label" and "marks" (the song ids, integers). A member without "before"
// was added by the step, one without "after" removed.
#include <stdexcept>
#include <string>
#include <vector>

#include "editing/edit_steps.h"
#include "json/value.h"

namespace editing {

// A journal's text that is not what this program writes.
class JournalFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `step`, done, as one line of JSON. `entries`: the document with the step done and
// nothing after it, where an insertion's entries stand (a done step does not hold them).
std::string step_json(const EditStep& step, const std::vector<json::Value>& entries);

// The step that step_json() wrote, holding all it changes, so that it can be done
// (apply_step) or taken back (revert_step): an insertion holds its entries, a removal the
// entry it removes. Throws JournalFormatError when `value` is not such a step.
EditStep step_from_json(const json::Value& value);

}  // namespace editing
