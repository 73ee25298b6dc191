/*
 * Holds the fixed tables the dummy-data settings grid is built from. kCreateTypes has one row per
 * generation type, giving its name, label, which of the value, digits and interval cells it
 * requires, allows or blocks, an example and a remark. Beside it sit the grid's headers, the
 * offered digits and interval forms with a regular expression for each, and the domains and
 * suffixes generated mail addresses and URLs end in. Everything is constant data with no
 * functions; the choice and pattern arrays pair by index, so reordering one means reordering its
 * partner.
 */
#include "dummydata/catalogue.h"

namespace tabrix::catalogue {

namespace {
// One-letter aliases used in the three pattern fields of each kCreateTypes row.
constexpr InputPattern R = InputPattern::Required;
constexpr InputPattern E = InputPattern::Editable;
constexpr InputPattern U = InputPattern::Unavalible;
using T = CreateTypes;

// Used only as the last field of rows where at least one input cell is R.
constexpr std::string_view kRequiredHint = "赤色のセルを必ず入力してください。";
// The bank, industry and occupation texts fill the example field of their rows, and each of those
// rows puts its example output in the last field instead.
constexpr std::string_view kBankRemark = "全国の銀行データから";
constexpr std::string_view kIndustryRemark = "日本標準産業分類で生成";
constexpr std::string_view kOccupationRemark = "日本標準職業分類で生成";
}  // namespace

// Each row gives the type, its name as text, its label, three InputPatterns for the value, digits
// and interval cells in kGridHeaders order, then an example and a remark. SERIAL_NUMBER, for one,
// is R, E, R: value and interval required, digits optional, as its example asks for a start value
// and an interval; ALPHANUMERIC_MIXED requires digits only. The array size is kCreateTypeCount, so
// a list longer than that fails to compile, while a shorter one leaves its trailing rows
// value-initialized.
const std::array<CreateTypeEntry, kCreateTypeCount> kCreateTypes = {{
    {T::SERIAL_NUMBER, "SERIAL_NUMBER", "数値連番", R, E, R, "開始値、間隔 例:[値=-10]、[間隔=2]", kRequiredHint},
    {T::RANDOM_NUMBER, "RANDOM_NUMBER", "乱数(整数・小数点数)", E, E, U,
     "値範囲、整数と小数の桁数 例:[値=0,100], [桁数=3,2]", "値または桁数のどちらを入力してください。"},
    {T::FROM_LIST_OF_VALUES, "FROM_LIST_OF_VALUES", "値リストから", R, U, U,
     "例1:[値=月,水,金];例2:[値=承認,却下,完了]", kRequiredHint},
    {T::STRING_SERIAL_NUMBER, "STRING_SERIAL_NUMBER", "文字列＋連番", R, E, R,
     "例:[値=Test]、[桁数=6]、[間隔=2]、出力:[Test01,Test03]", "XXX＋連番"},
    {T::ALPHANUMERIC_MIXED, "ALPHANUMERIC_MIXED", "英数混在", U, R, U,
     "例:[桁数=4]の場合、[ab1c]などのように生成される。", "ABC…Z1…90の中からRandom生成"},
    {T::DATES, "DATES", "日付", E, U, E, "例:[値=2013/01/01]、[間隔=2日]、出力:[2013/01/03]",
     "設置なしの場合、本日日付使う、間隔は日単位で増加/減少、設定なし場合、1日"},
    {T::TIMES, "TIMES", "時間", E, U, E, "例:[値=10:00:00]、[間隔=50秒]、出力:[11:00:50]",
     "設置なしの場合、現在時間使う、間隔は秒単位で増加/減少、設定なし場合、1秒"},
    {T::TIMESTAMPS, "TIMESTAMPS", "タイムスタンプ", E, U, E,
     "例:[値=2013/01/01 10:00:00]、[間隔=3600秒]、出力:[2013/01/01 11:00:00]",
     "設置なしの場合、現在時間使う、間隔は分単位で増加/減少、設定なし場合、1分"},
    {T::ZIP_CODE, "ZIP_CODE", "郵便番号", U, U, U, "例:出力:[260-0000]", "日本郵便データ参照"},
    {T::STATES, "STATES", "都道府県", U, U, U, "例:出力:[東京都]", "全日本の都道府県から"},
    {T::Addresses, "Addresses", "住所", U, U, U, "例:出力:[東京都足立区六町]", "例:出力:[東京都足立区六町]"},
    {T::ADDRESSES_HURIGANA, "ADDRESSES_HURIGANA", "住所ふりがな", U, U, U, "例:出力:[ﾄｳｷﾖｳﾄｱﾀﾞﾁｸﾛｸﾁﾖｳ]",
     "例:出力:[ﾄｳｷﾖｳﾄｱﾀﾞﾁｸﾛｸﾁﾖｳ]"},
    {T::COMPANY_NAME, "COMPANY_NAME", "企業名", U, U, U, "例:出力:[株式会社山田商事]", "サンプルから"},
    {T::CITIS, "CITIS", "市区", U, U, U, "例:出力:[東京都足立区]", "例:出力:[東京都足立区]"},
    {T::TOWNS, "TOWNS", "町村", U, U, U, "例:出力:[六町]", "例:出力:[六町]"},
    {T::STATIONS, "STATIONS", "最寄駅", U, U, U, "例:出力:[竹ノ塚]", "例:出力:[竹ノ塚]"},
    {T::STATIONS_HURIGANA, "STATIONS_HURIGANA", "最寄駅ふりがな", U, U, U, "例:出力:[たけのつか]",
     "例:出力:[たけのつか]"},
    {T::STATIONS_LINENAME, "STATIONS_LINENAME", "路線", U, U, U, "例:出力:[東武伊勢崎線]", "例:出力:[東武伊勢崎線]"},
    // The examples use reserved example domains only, so no real person's address is shown.
    {T::EMAILS, "EMAILS", "E-Mail", U, U, U, "例:出力:[yamada_k3@example.co.jp]",
     "[ABC…90-_.]@[ABC…90-_.][com/co.jp/jp]の中からRandom生成"},
    {T::URLS, "URLS", "URL", U, U, U, "例:出力:[http://www.example.co.jp]", "http://+[ABC…90-_.][com/co.jp/jp]"},
    {T::MOBILE, "MOBILE", "携帯", U, U, U, "例:出力:[070-5555-3333]", "[070][080][090]+…"},
    {T::TELEPHONE, "TELEPHONE", "固定電話", U, U, U, "例:出力:[03-5555-7777]", "リストから"},
    {T::FULL_NAME, "FULL_NAME", "氏名", U, U, U, "例:出力:[山田 健二]", ""},
    {T::Hurigana, "Hurigana", "ふりがな", U, U, U, "例:出力:[やまだ けんじ]", ""},
    {T::ONLY_LAST_NAME, "ONLY_LAST_NAME", "苗字のみ", U, U, U, "例:出力:[山田]", ""},
    {T::ONLY_FIRST_NAME, "ONLY_FIRST_NAME", "名のみ", U, U, U, "例:出力:[太郎]", ""},
    {T::Sex, "Sex", "性別", U, U, U, "例:出力:[男]", "男、女、－"},
    {T::AGE, "AGE", "年齢", E, U, U, "例:[値に最小,最大値指定]、[20]:20以上、[20,30]:20以上30まで", "01-120"},
    {T::BLOOD_TYPE, "BLOOD_TYPE", "血液型", U, U, U, "例:出力:[O]", "A,B,AB,O,-"},
    {T::MARRIAGE, "MARRIAGE", "婚姻", U, U, U, "例:出力:[既婚]", "既婚、未婚、-"},
    {T::Nationality, "Nationality", "国籍", U, U, U, "例:出力:[日本]", ""},
    {T::NATIONALITY_EN, "NATIONALITY_EN", "国籍英語", U, U, U, "例:出力:[Japan]", ""},
    {T::NATIONALITY_EN_ABBR, "NATIONALITY_EN_ABBR", "国籍英語略", U, U, U, "例:出力:[JP]", ""},
    {T::FIXED_VALUE, "FIXED_VALUE", "固定値", E, U, U, "例:[値=1]、出力:[1]、入力しない場合空で出力",
     "入力した値をそのまま出力する"},
    {T::STRING_DOUBLEBYTE_SERIAL_NUMBER, "STRING_DOUBLEBYTE_SERIAL_NUMBER", "文字列＋全角連番", R, R, R,
     "例:[値=あい]、[桁数=1]、[間隔=2]、出力:[あい０１]", "XXX＋連番（全角）"},
    {T::BYTE_KANJI_CHARACTERS, "BYTE_KANJI_CHARACTERS", "全角漢字", U, R, U,
     "例:[桁数=3]/[桁数= <3]、出力:[漢字好]/[漢字]", kRequiredHint},
    {T::HIRAGANA, "HIRAGANA", "ひらがな", U, R, U, "例:[桁数=3]/[桁数= <=3]、出力:[あいう]/[あい]", kRequiredHint},
    {T::FULLWIDTH_KATAKANA, "FULLWIDTH_KATAKANA", "全角カタカナ", U, R, U,
     "例:[桁数=3]/[桁数= <3]、出力:[カタカ]/[タカ]", kRequiredHint},
    {T::katakana, "katakana", "半角ｶﾀｶﾅ", U, R, U, "例:[桁数=3]/[桁数= <3]、出力:[ｶﾀｶ]/[ﾀｶ]", kRequiredHint},
    {T::LETTERS, "LETTERS", "半角英字", U, R, U, "例:出力:[AbcDefg]", "例:出力:[Abc Defg]"},
    {T::FULLWIDTH_ALPHANUMERIC, "FULLWIDTH_ALPHANUMERIC", "全角英数", U, R, U,
     "例:[桁数=3]/[桁数= <3]、出力:[Ａ１Ｂ]/[１Ｂ]", kRequiredHint},
    {T::FULLWIDTH_NUMBERS, "FULLWIDTH_NUMBERS", "全角数値", U, R, U, "例:[桁数=3]/[桁数= <3]、出力:[１２３]/[１]",
     kRequiredHint},
    {T::FULLWIDTH_LETTERS, "FULLWIDTH_LETTERS", "全角英字", U, R, U, "例:[桁数=3]/[桁数= <3]、出力:[ＡＢＣ]/[ＡＢ]",
     kRequiredHint},
    {T::ALL_SEMIMIXED, "ALL_SEMIMIXED", "全半混在", U, R, U, "例:[桁数<=3]、出力:[ＡＢc]、[Ａ]", kRequiredHint},
    {T::SPECIAL_CHARS, "SPECIAL_CHARS", "特殊文字", E, R, U, "例:[値=&<>'\"、[桁数=2]、出力:[<>]、[&\\\"]など",
     "値を指定しない場合、[&<>'\"]から"},
    {T::BANK_CODE, "BANK_CODE", "銀行コード", U, U, U, kBankRemark, "例:出力:[0001] （みずほ銀行）"},
    {T::BANK_NAME, "BANK_NAME", "銀行名", U, U, U, kBankRemark, "例:出力:[みずほ銀行]"},
    {T::BANK_KATAKANA, "BANK_KATAKANA", "銀行カタカナ", U, U, U, kBankRemark, "例:出力:[ﾐｽﾞﾎ]"},
    {T::BRANCH_CODE, "BRANCH_CODE", "支店コード", U, U, U, kBankRemark, "例:出力:[005]"},
    {T::BRANCH_NAME, "BRANCH_NAME", "支店名", U, U, U, kBankRemark, "例:出力:[丸之内支店]"},
    {T::BRANCH_KATAKANA, "BRANCH_KATAKANA", "支店カタカナ", U, U, U, kBankRemark, "例:出力:[ﾏﾙﾉｳﾁ]"},
    {T::UNIVERSITY_NAME, "UNIVERSITY_NAME", "大学名", U, U, U, "全国の大学", "例:出力:[東京大学]"},
    {T::INDUSTRY_DIVISION1, "INDUSTRY_DIVISION1", "業種大分類", U, U, U, kIndustryRemark, "例:出力:[H]"},
    {T::INDUSTRY_DIVISION_NAME1, "INDUSTRY_DIVISION_NAME1", "業種大分類名称", U, U, U, kIndustryRemark,
     "例:出力:[情報通信業]"},
    {T::INDUSTRY_DIVISION2, "INDUSTRY_DIVISION2", "業種中分類", U, U, U, kIndustryRemark, "例:出力:[39]"},
    {T::INDUSTRY_DIVISION_NAME2, "INDUSTRY_DIVISION_NAME2", "業種中分類名称", U, U, U, kIndustryRemark,
     "例:出力:[情報サービス業]"},
    {T::INDUSTRY_DIVISION3, "INDUSTRY_DIVISION3", "業種小分類", U, U, U, kIndustryRemark, "例:出力:[391]"},
    {T::INDUSTRY_DIVISION_NAME3, "INDUSTRY_DIVISION_NAME3", "業種小分類名称", U, U, U, kIndustryRemark,
     "例:出力:[ソフトウェア業]"},
    {T::OCCUPATION_DIVISION1, "OCCUPATION_DIVISION1", "職種大分類", U, U, U, kOccupationRemark, "例:出力:[B]"},
    {T::OCCUPATION_DIVISION_NAME1, "OCCUPATION_DIVISION_NAME1", "職種大分類名称", U, U, U, kOccupationRemark,
     "例:出力:[専門的・技術的職業従事者]"},
    {T::OCCUPATION_DIVISION2, "OCCUPATION_DIVISION2", "職種中分類", U, U, U, kOccupationRemark, "例:出力:[10]"},
    {T::OCCUPATION_DIVISION_NAME2, "OCCUPATION_DIVISION_NAME2", "職種中分類名称", U, U, U, kOccupationRemark,
     "例:出力:[情報処理・通信技術者]"},
    {T::OCCUPATION_DIVISION3, "OCCUPATION_DIVISION3", "職種小分類", U, U, U, kOccupationRemark, "例:出力:[101]"},
    {T::OCCUPATION_DIVISION_NAME3, "OCCUPATION_DIVISION_NAME3", "職種小分類名称", U, U, U, kOccupationRemark,
     "例:出力:[システムコンサルタント]"},
    {T::PERSONAL_HEIGHT, "PERSONAL_HEIGHT", "身長", E, U, U, "例:[値に範囲指定]：[145,189]、結果:[170.5]",
     "身長範囲を指定して、ランダムで生成"},
    {T::PERSONAL_WEIGHT, "PERSONAL_WEIGHT", "体重", E, U, U, "例:[値に範囲指定]：[38,80]、結果:[60.5]",
     "体重範囲を指定して、ランダムで生成"},
    {T::CREDIT_CARD_COMPANY, "CREDIT_CARD_COMPANY", "カード会社", U, U, U, "ダミークレジットカード番号の会社",
     "例:出力:[Visa]"},
    {T::CREDIT_CARD_NO, "CREDIT_CARD_NO", "クレジットカード番号", U, U, U, "ダミークレジットカード番号",
     "例:出力:[4032120161992316]"},
    {T::CREDIT_CARD_DUE_DATE, "CREDIT_CARD_DUE_DATE", "有効期限", U, U, U, "ダミーの有効期限", "例:出力:[12/08]"},
    {T::IP_ADDRESS, "IP_ADDRESS", "IPアドレス", E, U, U,
     "例:[値に範囲指定]：[192.168.0.1,192.168.0.5]、結果:[192.168.0.3]", "例:出力:[192.168.1.345]"},
}};

// Entries 2 to 4 are the value, digits and interval cells that the three pattern fields of each
// kCreateTypes row refer to.
const std::array<std::string_view, 6> kGridHeaders = {"対象列", "タイプ", "値", "桁数", "間隔", "備考"};

// The first four choices each match the kBitsPatterns entry at the same index: "3" pattern 0,
// "3,3" pattern 1, "<3" pattern 2, "<=3" pattern 3. The empty last choice matches none of them,
// and pattern 4 has no choice here.
const std::array<std::string_view, 5> kBitsChoices = {"3", "3,3", "<3", "<=3", ""};

// Choice i has the form kIntervalPatterns[i] accepts: "1" is a bare count, "3日" to "3秒" a count
// with a unit, and the "<" forms a limit in that unit. The unit forms end right at the unit, so
// "3日" followed by a space fails, while the "<" forms allow trailing space; no interval form takes
// "<=".
const std::array<std::string_view, 13> kIntervalChoices = {"1",    "3日",    "3ヶ月", "3年",    "3時間", "3分", "3秒",
                                                           "<3日", "<3ヶ月", "<3年",  "<3時間", "<3分",  "<3秒"};

// Pattern 1 allows spaces around the comma, as in " 3 , 3 ". Patterns 2 and 3 need the digits
// straight after "<", so "< 3" matches neither; pattern 3 allows space only after "<=", as in "<=
// 3", not between "<" and "=". Pattern 4, two dotted quads joined by a comma, allows no spaces at
// all and takes a digit run of any length in each part.
const std::array<std::string_view, 5> kBitsPatterns = {
    R"(^\s*\d+\s*$)",
    R"(^\s*\d+\s*,\s*\d+\s*$)",
    R"(^\s*[<]{1}\d+\s*$)",
    R"(^\s*[<]{1}\=\s*\d+\s*$)",
    R"(^\d+\.\d+\.\d+\.\d+,\d+\.\d+\.\d+\.\d+$)",
};

// Every interval form is anchored at both ends: text before the "<" is a typing mistake, not a
// limit, and must not pass as one.
const std::array<std::string_view, 13> kIntervalPatterns = {
    R"(^\s*\d+\s*$)",
    R"(^\s*\d+\s*日$)",
    R"(^\s*\d+\s*ヶ月$)",
    R"(^\s*\d+\s*年$)",
    R"(^\s*\d+\s*時間$)",
    R"(^\s*\d+\s*分$)",
    R"(^\s*\d+\s*秒$)",
    R"(^\s*[<]{1}\d+\s*日\s*$)",
    R"(^\s*[<]{1}\d+\s*ヶ月\s*$)",
    R"(^\s*[<]{1}\d+\s*年\s*$)",
    R"(^\s*[<]{1}\d+\s*時間\s*$)",
    R"(^\s*[<]{1}\d+\s*分\s*$)",
    R"(^\s*[<]{1}\d+\s*秒\s*$)",
};

// Reserved example domains only (no one's real mailbox can be written into test data). Entries 0
// and 4, and 1 and 8, repeat on purpose: those two domains come up twice as often.
const std::array<std::string_view, 18> kMailDomains = {
    "example.jp",    "example.com",      "example.co.jp", "example.ne.jp",   "example.jp",       "example.net",
    "example.or.jp", "example.org",      "example.com",   "mail.example.jp", "example.ac.jp",    "example.ad.jp",
    "example.ed.jp", "mail.example.com", "example.gr.jp", "example.lg.jp",   "mail.example.net", "mail.example.org",
};

// ".co.jp" at 0 and 1 and ".com" at 2 and 4 are each written twice, so a pick by uniform index
// lands on each of them two times in 11.
const std::array<std::string_view, 11> kUrlSuffixes = {".co.jp",  ".co.jp",  ".com", ".com.cn", ".com", ".co.kr",
                                                       ".com.tw", ".com.hk", ".jp",  ".ne.jp",  ".edu"};

}  // namespace tabrix::catalogue
