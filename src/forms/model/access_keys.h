#pragma once

#include <string>
#include <vector>

namespace partcalc {

// The access key of a caption: the character after its marking "&" ("&&" is
// an ampersand shown), in lower case; empty when it has none.
std::string AccessKeyOf(const std::string& caption);

// Gives the captions of one window (or of one menu) access keys that no two of
// them share, in the order given, which is their claim: each keeps its
// author's key while no caption before it holds that key, else takes the
// first free letter that starts one of its words, else its first free letter
// or digit, else none. Captions the author gave no key keep none.
std::vector<std::string> AssignAccessKeys(const std::vector<std::string>& captions);

} // namespace partcalc
