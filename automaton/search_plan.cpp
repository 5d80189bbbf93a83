// The choice of a search plan; see search_plan.h.
#include "automaton/search_plan.h"

#include <algorithm>
#include <iterator>

namespace {

// Followers are worth testing only where they pass over some start byte: a
// run such as [0-9][0-9]... lets every start byte follow every other.
bool followersRule(const PatternSummary& summary) {
  return std::any_of(
      summary.followers.begin(), summary.followers.end(),
      [&](const PatternSummary::Followers& f) { return !summary.startBytes.isSubsetOf(f.next); });
}

}  // namespace

SearchPlan::SearchPlan(const PatternSummary& summary, char eos) {
  if (eos != '\0' || summary.bMatchesEmpty) {
    // Every position can begin a match of a pattern that matches the empty
    // text, and the plain skip rejects none; strlen finds the end of ".*".
    if (eos == '\0' && summary.bMatchesWholeText) kind_ = Kind::kWholeText;
    return;
  }
  std::unique_ptr<Skips> skips(new Skips);
  skips->followerRows.push_back(CharSet().complemented());
  bool bFollowersRule = followersRule(summary);
  if (bFollowersRule) {
    for (const PatternSummary::Followers& followers : summary.followers) {
      auto nRow = static_cast<uint8_t>(skips->followerRows.size());
      skips->followerRows.push_back(followers.next);
      followers.firstBytes.forEachMember(
          [&](unsigned nFirst) { skips->followerRowOf[nFirst] = nRow; });
    }
  }
  bChain_ = summary.chain.size() >= 2;
  if (bChain_) {
    std::fill(std::begin(skips->chainStepOf), std::end(skips->chainStepOf), uint8_t{255});
    for (size_t j = summary.chain.size(); j >= 2; --j) {
      summary.chain[j - 1].forEachMember([&](unsigned nByte) {
        skips->chainStepOf[nByte] = static_cast<uint8_t>(std::min<size_t>(j, 255));
      });
    }
  }

  int nStarts = summary.startBytes.count();
  if (nStarts <= 1) {
    kind_ = Kind::kOneStartByte;
    chStart_ = static_cast<char>(nStarts == 0 ? 0 : summary.startBytes.lowestMember());
    skips->startFollowers =
        skips->followerRows[skips->followerRowOf[static_cast<unsigned char>(chStart_)]];
  } else if (bFollowersRule && summary.followers.size() == 1 &&
             summary.followers.front().firstBytes == summary.startBytes) {
    // All start bytes share their followers (the two cases of a chain's
    // first letter): the block test takes them in, exactly where it can.
    skips->finder = ByteFinder(summary.startBytes, summary.followers.front().next);
    kind_ = skips->finder.followersExact() ? Kind::kStartBytes : Kind::kStartBytesSifted;
  } else {
    skips->finder = ByteFinder(summary.startBytes);
    kind_ = bFollowersRule ? Kind::kStartBytesSifted : Kind::kStartBytes;
  }
  skips_ = std::move(skips);
}
