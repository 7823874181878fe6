#pragma once
// Where a line of text may end, by the Unicode line-breaking rules with the
// usual Chinese ones (ICU's line break iterator). Labels (wrapping by words or
// by characters alike), text views and the HTML engine wrap at these places,
// so that no line starts with closing punctuation ("、。，：；！？）」』") or ends
// with opening punctuation ("（「『"), a word or a number is not cut while it
// fits a line, and spaces stay at the end of the line they follow.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Code-point indexes, each the start of a possible next line, in order,
// neither 0 nor the text's length.
std::vector<std::size_t> lineBreakOpportunities(const std::u32string& text);

// Where a run wider than a whole line (a long word, number or address) may be
// cut: between any two characters, save that the punctuation rules hold all
// the same (no line starts with closing punctuation or a combining mark, none
// ends with opening punctuation).
std::vector<std::size_t> characterBreakOpportunities(const std::u32string& text);

}  // namespace platform
