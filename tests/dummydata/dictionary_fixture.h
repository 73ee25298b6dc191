/*
 * Writes the seven sample dictionary files, under the names from sample_dictionaries.h, into a
 * TempFolder and loads them into a SampleDictionaries. The order matters: files are written first,
 * then the lists are built from the folder path, then every loader runs.
 */
#pragma once

// Small sample files written into a test's own folder: few records, so that columns drawing
// apart would contradict each other in almost every row.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "dummydata/sample_dictionaries.h"
#include "tests/support/temp_folder.h"

namespace tabrix::testing {

inline void writeSampleFile(const TempFolder& folder, const std::string& name, const std::string& text) {
  // Binary mode writes the text byte for byte, with no newline translation.
  std::ofstream(folder / name, std::ios::binary) << text;
}

inline void writeSmallSampleFiles(const TempFolder& folder) {
  writeSampleFile(folder, kAddressFile,
                  "zip,k1,k2,k3,a1,a2,a3,st,stk,line\n"
                  "1500013,ﾄｳｷﾖｳﾄ,ｼﾌﾞﾔｸ,ｴﾋﾞｽ,東京都,渋谷区,恵比寿,恵比寿,えびす,JR山手線\n"
                  "6008216,ｷﾖｳﾄﾌ,ｷﾖｳﾄｼｼﾓｷﾞﾖｳｸ,ﾋｶﾞｼｼｵｺｳｼﾞﾁﾖｳ,京都府,京都市下京区,東塩小路町,京都,きょうと,JR東海道本線\n"
                  "5300001,ｵｵｻｶﾌ,ｵｵｻｶｼｷﾀｸ,ｳﾒﾀﾞ,大阪府,大阪市北区,梅田,大阪,おおさか,JR大阪環状線\n"
                  "0600005,ﾎﾂｶｲﾄﾞｳ,ｻﾂﾎﾟﾛｼﾁﾕｳｵｳｸ,ｷﾀ5ｼﾞﾖｳﾆｼ,北海道,札幌市中央区,北五条西,札幌,さっぽろ,JR函館本線\n");
  // Given names of kind 1 and 2 split by sex: the make-data test expects 翔太 and 大翔 as 男, and 美咲
  // and 陽菜 as 女.
  writeSampleFile(folder, kNameFile,
                  "name,reading,kind\n佐藤,さとう,0\n鈴木,すずき,0\n高橋,たかはし,0\n"
                  "翔太,しょうた,1\n大翔,ひろと,1\n美咲,みさき,2\n陽菜,ひな,2\n");
  writeSampleFile(folder, kBankFile,
                  "code,kana,name,branch,bkana,bname\n1,ﾐｽﾞﾎ,みずほ,1,ﾄｳｷﾖｳｴｲｷﾞﾖｳﾌﾞ,東京営業部\n"
                  "5,ﾐﾂﾋﾞｼﾕ-ｴﾌｼﾞｴｲ,三菱ＵＦＪ,2,ﾏﾙﾉｳﾁ,丸の内\n9,ﾐﾂｲｽﾐﾄﾓ,三井住友,15,ｷﾞﾝｻﾞ,銀座\n");
  writeSampleFile(folder, kNationalityFile, "ja,en,code\n日本,Japan,JP\nフランス,France,FR\nブラジル,Brazil,BR\n");
  writeSampleFile(folder, kUniversityFile, "name\n東京大学\n京都大学\n");
  // The full-width comma in 農業，林業 is not the ASCII field separator, so the name stays one field.
  writeSampleFile(folder, kIndustryFile, "a,b,c,d,e,f\nA,農業，林業,1,農業,11,耕種農業\nG,情報通信業,39,情報サービス業,391,ソフトウェア業\n");
  writeSampleFile(folder, kOccupationFile,
                  "a,b,c,d,e,f\nB,専門的・技術的職業従事者,8,研究者,81,研究者\nC,事務従事者,25,一般事務従事者,251,総務事務員\n");
}

// Runs every loader; fails the test on any loader failure.
inline void constructAll(SampleDictionaries& lists) {
  for (auto load : {&SampleDictionaries::ConstructAddressList, &SampleDictionaries::ConstructNameList,
                    &SampleDictionaries::ConstructBankList, &SampleDictionaries::ConstructNationalityList,
                    &SampleDictionaries::ConstructUniversityList, &SampleDictionaries::ConstructIndustryList,
                    &SampleDictionaries::ConstructOccupationList}) {
    // Each loader returns an empty optional on success or a message. ADD_FAILURE does not stop the
    // test, so the remaining loaders still run and report their own failures.
    std::optional<std::string> failure = (lists.*load)();
    if (failure) ADD_FAILURE() << *failure;
  }
}

// Lists loaded from the small files.
inline SampleDictionaries loadSmallSampleFiles(const TempFolder& folder) {
  writeSmallSampleFiles(folder);
  // The lists are built from the folder's path, so the files must exist before constructAll runs.
  SampleDictionaries lists(folder.str());
  constructAll(lists);
  return lists;
}

}  // namespace tabrix::testing
