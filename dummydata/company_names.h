#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dummydata/sample_records.h"

namespace tabrix {

class RandomSource;
class SampleDictionaries;

// A prefecture as a company name takes it: the trailing 都, 府 or 県 is dropped (東京都 → 東京,
// 京都府 → 京都, 神奈川県 → 神奈川) and 北海道 stays. Only the last character goes: 京都府 must
// not lose the 都 of its name.
std::string prefectureStem(std::string_view prefecture);

// Company names of the kinds 株式会社アトラス, アトラス株式会社, 株式会社山田商事, 東京電機有限会社.
class CompanyNames {
 public:
  // The base list, built when it is empty: one record per katakana word (Mode "1"), per family
  // name (Mode "2") and per address (Mode "3", the prefecture's stem), in that order. The name
  // and address lists must be loaded first.
  void build(const SampleDictionaries& lists);
  void clear() { base_.clear(); }
  const std::vector<ClsCompany>& base() const { return base_; }

  // One row's name: a legal form before or after a base name; family names and prefectures take
  // an industry word after them (katakana words stand alone).
  std::string next(RandomSource& random) const;

 private:
  std::vector<ClsCompany> base_;
};

}  // namespace tabrix
