/*
 * Keeps each generator alphabet as one fixed UTF-8 text and hands out a Pool split from it the
 * first time its accessor is called. A Pool keeps the split characters and, at the same index, a
 * four-byte packed copy of each, so operator[] and packed() describe the same character.
 * Construction throws std::invalid_argument for an entry longer than four bytes, and a static
 * whose initializer throws is tried again on the next call.
 */
#include "dummydata/alphabets.h"

#include <stdexcept>
#include <utility>

#include "dummydata/value_text.h"

namespace tabrix::alphabets {

const std::string_view kHiragana =
    "あかさたなはまやらわいきしちにひみりうくすつぬふむゆるをえけせてねへめれおこそとのほもよろん";
const std::string_view kKatakana =
    "アカサタナハマヤラワアカサタナハマヤラワイキシチニヒミリウクスツヌフムユルヲエケセテネヘメレオコソトノホモヨロン";
const std::string_view kHalfWidthKatakana = "ｱｶｻﾀﾅﾊﾏﾔﾗﾜｱｶｻﾀﾅﾊﾏﾔﾗﾜｲｷｼﾁﾆﾋﾐﾘｳｸｽﾂﾇﾌﾑﾕﾙｦｴｹｾﾃﾈﾍﾒﾚｵｺｿﾄﾉﾎﾓﾖﾛﾝ";
const std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The last entry is a space, so drawn alphanumeric text can contain spaces, one of the 63 entries.
const std::string_view kAlphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz ";
const std::string_view kDigits = "0123456789";
const std::string_view kSpecialCharacters = "&<>'\"@#$%^*()-=+|\\~!?/:;.,{}";

// The kanji of the elementary-school grade allocation table (1,006 characters, grades 1 to 6 in
// the table's order) with 揮 moved to the end, then one ideographic space, which therefore can
// appear inside generated kanji text.
const std::string_view kKanji =
    "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生青夕石赤千川先早草足村大男"
    "竹中虫"
    "町天田土二日入年白八百文木本名目立力林六引羽雲園遠何科夏家歌画回会海絵外角楽活間丸岩顔汽記帰弓牛魚京強教近兄形計元"
    "言原戸"
    "古午後語工公広交光考行高黄合谷国黒今才細作算止市矢姉思紙寺自時室社弱首秋週春書少場色食心新親図数西声星晴切雪船線前"
    "組走多"
    "太体台地池知茶昼長鳥朝直通弟店点電刀冬当東答頭同道読内南肉馬売買麦半番父風分聞米歩母方北毎妹万明鳴毛門夜野友用曜来"
    "里理話"
    "悪安暗医委意育員院飲運泳駅央横屋温化荷界開階寒感漢館岸起期客究急級宮球去橋業曲局銀区苦具君係軽血決研県庫湖向幸港号"
    "根祭皿"
    "仕死使始指歯詩次事持式実写者主守取酒受州拾終習集住重宿所暑助昭消商章勝乗植申身神真深進世整昔全相送想息速族他打対待"
    "代第題"
    "炭短談着注柱丁帳調追定庭笛鉄転都度投豆島湯登等動童農波配倍箱畑発反坂板皮悲美鼻筆氷表秒病品負部服福物平返勉放味命面"
    "問役薬"
    "由油有遊予羊洋葉陽様落流旅両緑礼列練路和愛案以衣位囲胃印英栄塩億加果貨課芽改械害街各覚完官管関観願希季紀喜旗器機議"
    "求泣救"
    "給挙漁共協鏡競極訓軍郡径型景芸欠結建健験固功好候航康告差菜最材昨札刷殺察参産散残士氏史司試児治辞失借種周祝順初松笑"
    "唱焼象"
    "照賞臣信成省清静席積折節説浅戦選然争倉巣束側続卒孫帯隊達単置仲貯兆腸低底停的典伝徒努灯堂働特得毒熱念敗梅博飯飛費必"
    "票標不"
    "夫付府副粉兵別辺変便包法望牧末満未脈民無約勇要養浴利陸良料量輪類令冷例歴連老労録圧移因永営衛易益液演応往桜恩可仮価"
    "河過賀"
    "快解格確額刊幹慣眼基寄規技義逆久旧居許境均禁句群経潔件券険検限現減故個護効厚耕鉱構興講混査再災妻採際在財罪雑酸賛支"
    "志枝師"
    "資飼示似識質舎謝授修述術準序招承証条状常情織職制性政勢精製税責績接設舌絶銭祖素総造像増則測属率損退貸態団断築張提程"
    "適敵統"
    "銅導徳独任燃能破犯判版比肥非備俵評貧布婦富武復複仏編弁保墓報豊防貿暴務夢迷綿輸余預容略留領異遺域宇映延沿我灰拡革閣"
    "割株干"
    "巻看簡危机貴疑吸供胸郷勤筋系敬警劇激穴絹権憲源厳己呼誤后孝皇紅降鋼刻穀骨困砂座済裁策冊蚕至私姿視詞誌磁射捨尺若樹収"
    "宗就衆"
    "従縦縮熟純処署諸除将傷障城蒸針仁垂推寸盛聖誠宣専泉洗染善奏窓創装層操蔵臓存尊宅担探誕段暖値宙忠著庁頂潮賃痛展討党糖"
    "届難乳"
    "認納脳派拝背肺俳班晩否批秘腹奮並陛閉片補暮宝訪亡忘棒枚幕密盟模訳郵優幼欲翌乱卵覧裏律臨朗論揮　";

// splitCharacters does the splitting; the vector constructor below then checks and packs each
// piece.
Pool::Pool(std::string_view text) : Pool(splitCharacters(text)) {}

Pool::Pool(std::vector<std::string> characters) : characters_(std::move(characters)) {
  packed_.reserve(characters_.size());
  for (const std::string& c : characters_) {
    // Value-initialized, so the bytes past length stay zero: an ASCII "A" packs as length 1
    // followed by three zero bytes.
    Packed packed{};
    // A pool holds single characters; a longer entry would not fit four bytes.
    if (c.size() > sizeof packed.bytes) throw std::invalid_argument("a pool entry longer than one character");
    // std::string::copy writes no terminator; length, not a zero byte, marks where the character
    // ends.
    c.copy(packed.bytes, c.size());
    packed.length = static_cast<uint32_t>(c.size());
    packed_.push_back(packed);
  }
}

namespace {
Pool split(std::string_view text) { return Pool(text); }
}  // namespace

// Each pool is split once, on the first call, and C++11 makes that first initialization run once
// even when several threads call together.
const Pool& hiragana() {
  static const Pool pool = split(kHiragana);
  return pool;
}
const Pool& katakana() {
  static const Pool pool = split(kKatakana);
  return pool;
}
const Pool& halfWidthKatakana() {
  static const Pool pool = split(kHalfWidthKatakana);
  return pool;
}
const Pool& letters() {
  static const Pool pool = split(kLetters);
  return pool;
}
const Pool& alphanumerics() {
  static const Pool pool = split(kAlphanumerics);
  return pool;
}
const Pool& digits() {
  static const Pool pool = split(kDigits);
  return pool;
}
const Pool& kanji() {
  static const Pool pool = split(kKanji);
  return pool;
}
const Pool& specialCharacters() {
  static const Pool pool = split(kSpecialCharacters);
  return pool;
}

}  // namespace tabrix::alphabets
