/*
 * Checks how access keys are given out across captions taken in order, and how the key of one
 * caption is read. In each case a key already claimed, compared without case, sends a later
 * caption first to a free word start, then to a free letter inside a word, then to a digit, or
 * else leaves it with no key; "&&" stays a shown ampersand.
 */
#include "forms/model/access_keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

TEST(AssignAccessKeys, TheFirstClaimKeepsItsKeyAndLaterOnesMoveToAFreeLetter) {
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::vector<std::string> assigned;
    };
    for (const Case& c : std::vector<Case>{
             {"no collision keeps every author's key",
              {"&File", "T&ransfer", "&Accept", "&Drill 118"},
              {"&File", "T&ransfer", "&Accept", "&Drill 118"}},
             {"a button after the menu takes the next free start of a word",
              {"&File", "&Help", "&Flat bottom"},
              {"&File", "&Help", "Flat &bottom"}},
             {"a word start is preferred to a letter inside a word",
              {"&File", "&Flat &&bottom"},
              {"&File", "Flat &&&bottom"}},
             {"the hidden transfer menu holds its key too",
              {"T&ransfer", "&r = K/2"},
              {"T&ransfer", "r = &K/2"}},
             {"letters compare without case", {"&a", "&Ab"}, {"&a", "A&b"}},
             {"a digit is taken when no letter is free",
              {"&a", "&b", "&ab1"},
              {"&a", "&b", "ab&1"}},
             {"no free character leaves no key", {"&a", "&b", "&ab"}, {"&a", "&b", "ab"}},
             {"a caption without a key gets none", {"&File", "Flat"}, {"&File", "Flat"}},
             {"an ampersand shown is not a key", {"&Save", "S&&P"}, {"&Save", "S&&P"}},
         }) {
        // Example from the third case: f is taken by File, so the b that starts "bottom" gets the
        // mark, giving "&&&b", that is, the shown "&&" followed by "&b".
        EXPECT_EQ(AssignAccessKeys(c.captions), c.assigned) << c.what;
    }
}

TEST(AccessKeyOf, IsTheMarkedCharacterInLowerCase) {
    EXPECT_EQ(AccessKeyOf("E&xit"), "x");
    EXPECT_EQ(AccessKeyOf("&Flat"), "f");
    EXPECT_EQ(AccessKeyOf("S&&P"), "");
    EXPECT_EQ(AccessKeyOf("Flat"), "");
    // A trailing ampersand marks no character, so no key comes back.
    EXPECT_EQ(AccessKeyOf("ends in &"), "");
}

} // namespace
} // namespace partcalc
