#pragma once
// The text form of a stored value under its former name, editing::text_form, for the
// code that still calls it so; it lives in document/text_form.h, where the document
// check can name a song by it.
#include "document/text_form.h"

namespace editing {

using document::text_form;
using document::text_form_of_member;

}  // namespace editing
